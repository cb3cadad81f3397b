/*
 * Brings paths to one absolute form and finds parents by cutting that text, without asking the
 * file system.
 */
#include "map_finder/paths.h"

#include "map_finder/file_system_names.h"

#include <QDir>

#include <filesystem>
#include <system_error>

namespace orvane::ui {

Result<QString> CurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return FailureOf(error);
    return CleanPath(FromFsPath(current));
}

QString CleanPath(const QString& path)
{
    // A relative path is resolved against the process's current directory, so the result depends
    // on when this is called.
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

QString ParentPath(const QString& cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == cleanPath.size() - 1)
        return cleanPath;  // "/" or "C:/"
    if (slash == 0)
        return QStringLiteral("/");
    // Cutting "C:/maps" leaves "C:", which on Windows means that drive's current directory, so the
    // slash is put back.
    QString parent = cleanPath.left(slash);
    if (parent.size() == 2 && parent.at(1) == QLatin1Char(':'))
        return parent + QLatin1Char('/');
    return parent;
}

bool IsRoot(const QString& cleanPath) { return ParentPath(cleanPath) == cleanPath; }

}  // namespace orvane::ui
