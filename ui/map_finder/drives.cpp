/*
 * Builds the drives offered to the operator, pairing each root path with the text shown for it. On
 * Windows the drive letters are taken as they come. Elsewhere the mounted volumes are filtered,
 * the current directory's volume and "/" are added even if the filter dropped them, and the result
 * is sorted.
 */
#include "map_finder/drives.h"

#include "form/line_breaks.h"
#include "map_finder/paths.h"
#ifndef _WIN32
#include "map_finder/pseudo_file_systems.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace orvane::ui {

QString DriveText(const QString& root, const QString& label)
{
    QString name;
    // "C:/" with the label SYSTEM becomes "c: [SYSTEM]"; "/media/usb/" loses its last slash, while
    // "/" is too short for that branch and stays whole.
    if (root.size() >= 2 && root.at(1) == QLatin1Char(':'))
        name = root.left(2).toLower();
    else if (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        name = QDir::toNativeSeparators(root.chopped(1));
    else
        name = QDir::toNativeSeparators(root);
    if (label.isEmpty())
        return VisibleName(name);
    return VisibleName(name + QStringLiteral(" [") + label + QLatin1Char(']'));
}

QList<Drive> MountedDrives()
{
    QList<Drive> drives;
#ifdef _WIN32
    // Every letter, ready or not: a drive that is not ready says so when chosen.
    for (const QFileInfo& letter : QDir::drives()) {
        const QString root = letter.absoluteFilePath();
        const QStorageInfo volume(root);
        drives.append({root, DriveText(root, volume.isReady() ? volume.name() : QString())});
    }
#else
    // Roots already listed. The first volume to bring a root keeps its label, so the additions
    // after the loop never make a second entry.
    QSet<QString> seen;
    const auto add = [&](const QString& root, const QString& label) {
        if (seen.contains(root))
            return;
        seen.insert(root);
        drives.append({root, DriveText(root, label)});
    };
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = CleanPath(volume.rootPath());
        // A bind-mounted file (containers have several) is no drive.
        if (IsPseudoFileSystem(volume.fileSystemType(), root) || !QFileInfo(root).isDir())
            continue;
        add(root, volume.name());
    }
    // The drive the lists start on is always there, plumbing or not.
    const QStorageInfo current(QDir::currentPath());
    if (current.isValid())
        add(CleanPath(current.rootPath()), current.name());
    add(QStringLiteral("/"), QString());
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        // Taken only when exactly one of the two is "/". Two equal roots compare false both ways,
        // as std::sort requires.
        if ((a.root == QLatin1String("/")) != (b.root == QLatin1String("/")))
            return a.root == QLatin1String("/");
        return a.root < b.root;
    });
#endif
    return drives;
}

}  // namespace orvane::ui
