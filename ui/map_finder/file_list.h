// The map finder's file list.
#pragma once

#include "map_finder/directory_reading.h"

#include <QListView>
#include <QString>

#include <memory>

namespace orvane::ui {

class MapFileModel;

// The files of one directory that match the map pattern, sorted by name.
// One model row per file, every row one line high: a list of a million
// files is laid out without measuring each.
class FileList : public QListView {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const;

    // Shows the map files of the reading's directory, as it hands them out.
    void show(std::shared_ptr<DirectoryReading> reading);

signals:
    // A file was clicked or chosen with the keyboard; its name alone, as the
    // file system has it (the list shows it with its control characters
    // made visible).
    void fileClicked(const QString& name);

private:
    MapFileModel* files_ = nullptr;
};

}  // namespace orvane::ui
