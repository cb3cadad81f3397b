// Paths as the map finder keeps them: absolute and clean, with '/'
// separators as Qt keeps them.
#pragma once

#include "result.h"

#include <QString>

namespace orvane::ui {

// The process's current directory, or the system's reason why it has none
// (it was removed, say).
Result<QString> CurrentDirectory();

// The path made absolute and clean.
QString CleanPath(const QString& path);
// The directory above; the root is its own parent.
QString ParentPath(const QString& cleanPath);
bool IsRoot(const QString& cleanPath);

}  // namespace orvane::ui
