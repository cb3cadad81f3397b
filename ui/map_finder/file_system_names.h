// Names between Qt and the file system. On Windows both use UTF-16. Elsewhere
// a name is bytes, UTF-8 in practice; a byte that is not part of well-formed
// UTF-8 becomes the lone surrogate U+DC00 + its value (always U+DC80 to
// U+DCFF, which well-formed UTF-8 never decodes to), so the name goes back to
// the file system as the bytes it came from.
#pragma once

#include "result.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace orvane::ui {

std::filesystem::path ToFsPath(const QString& path);
QString FromFsPath(const std::filesystem::path& path);

// The system's words for the error, as a failure's clause.
Failure FailureOf(const std::error_code& error);

}  // namespace orvane::ui
