// The map finder's directory list.
#pragma once

#include "map_finder/directory_reading.h"
#include "result.h"

#include <QMetaObject>
#include <QString>
#include <QTreeWidget>

#include <memory>

namespace orvane::ui {

// The classic directory list: the current directory's ancestors from the
// root down, each a level further in, then its subdirectories. Opening an
// entry (double-click or Enter) makes it the current directory.
class DirectoryList : public QTreeWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The current directory with the platform's separators; empty before
    // the first successful setPath().
    QString path() const;

    // Reads the directory and shows it, its subdirectories as the reading
    // hands them out; changed() follows when it differs from the current
    // one. A directory that cannot be opened leaves the list as it was and
    // returns why.
    Status setPath(const QString& path);

    // The reading of the current directory, for the file list to show too.
    std::shared_ptr<DirectoryReading> reading() const { return reading_; }

signals:
    void changed();
    void openFailed(const QString& path, const QString& reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The levels show by their indent alone: no expand arrows, as nothing folds.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    // Opens the entry as the operator does; openFailed() when it cannot be read.
    void open(QTreeWidgetItem* item);
    void addSubdirectories(qsizetype from);

    std::shared_ptr<DirectoryReading> reading_;  // of the current directory
    QMetaObject::Connection growing_;
    QTreeWidgetItem* current_ = nullptr;
};

}  // namespace orvane::ui
