// The drives the map finder offers: drive letters on Windows, mount points
// elsewhere.
#pragma once

#include <QList>
#include <QString>

namespace orvane::ui {

struct Drive {
    QString root;  // as Qt writes it: "/", "/media/usb", "C:/"
    QString text;  // as the operator knows it: "/media/usb [MAPS]", "c: [SYSTEM]"
};

// "c: [LABEL]" for a drive letter, "/media/usb [LABEL]" for a mount point;
// without a label just the letter or the mount point. Control characters
// are made visible.
QString DriveText(const QString& root, const QString& label);

// The drives: on Windows the drive letters; elsewhere the mounted file
// systems an operator can keep files on, the root first.
QList<Drive> MountedDrives();

}  // namespace orvane::ui
