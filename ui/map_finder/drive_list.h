// The map finder's drive list.
#pragma once

#include "map_finder/drives.h"

#include <QComboBox>
#include <QList>
#include <QString>

namespace orvane::ui {

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the drives without a change; nothing is selected until
    // showDriveOf().
    void setDrives(const QList<Drive>& drives);
    const QList<Drive>& drives() const { return drives_; }

    // The selected drive's root, empty when none is selected.
    QString drive() const;

    // Selects, without a change, the drive that holds the path: the one
    // whose root is the longest leading part of it; none for an empty path.
    void showDriveOf(const QString& path);

signals:
    // The operator (or the program) selected another drive.
    void changed();

private:
    QList<Drive> drives_;
};

}  // namespace orvane::ui
