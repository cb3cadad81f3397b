/*
 * Tells mounts that are system plumbing from drives, first by file system type and then by mount
 * point.
 */
#include "map_finder/pseudo_file_systems.h"

#include <QSet>

namespace orvane::ui {

#ifndef _WIN32
bool IsPseudoFileSystem(const QByteArray& type, const QString& root)
{
    static const QSet<QByteArray> pseudoTypes{
        "proc",        "sysfs",    "devtmpfs",   "devpts",  "cgroup",    "cgroup2",   "securityfs", "pstore",
        "debugfs",     "tracefs",  "configfs",   "fusectl", "mqueue",    "hugetlbfs", "bpf",        "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",    "selinuxfs", "rootfs"};
    // A listed type is enough wherever it is mounted. tmpfs is not listed, so one on /dev/shm is
    // caught by its place below.
    if (pseudoTypes.contains(type))
        return true;
    // The added slash keeps "/devices" from counting as under "/dev".
    const auto under = [&root](const char* top) {
        const QString prefix = QString::fromLatin1(top);
        return root == prefix || root.startsWith(prefix + QLatin1Char('/'));
    };
    // Removable media are mounted under /run/media on some systems.
    if (under("/run"))
        return !under("/run/media");
    return under("/proc") || under("/sys") || under("/dev") || under("/snap");
}
#endif

}  // namespace orvane::ui
