// The model behind the map finder's file list.
#pragma once

#include "map_finder/directory_reading.h"
#include "map_finder/map_names.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace orvane::ui {

// The map files of one reading as it hands them out, a row each.
class MapFileModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::shared_ptr<DirectoryReading>& reading() const { return reading_; }

    void show(std::shared_ptr<DirectoryReading> reading)
    {
        disconnect(growing_);
        beginResetModel();
        reading_ = std::move(reading);
        rows_ = 0;
        endResetModel();
        add();
        growing_ = connect(reading_.get(), &DirectoryReading::grew, this, &MapFileModel::add);
    }

    // The name as the file system has it.
    QString name(int row) const { return row >= 0 && row < rows_ ? reading_->mapFile(row).toString() : QString(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return ShownName(name(index.row()));
    }

private:
    // The map files handed out since the last time.
    void add()
    {
        const int count = static_cast<int>(reading_->mapFileCount());
        if (count == rows_)
            return;
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }

    std::shared_ptr<DirectoryReading> reading_;
    QMetaObject::Connection growing_;
    int rows_ = 0;  // the reading's map files shown so far
};

}  // namespace orvane::ui
