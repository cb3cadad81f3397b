// The name rules the map finder's lists share: which files are maps, the name
// the main window is given, and how a name reads to the operator.
#pragma once

#include <QString>
#include <QStringView>

namespace orvane::ui {

// The file list's pattern "*.map*": the name contains ".map" followed by
// anything or nothing, in any case (maps copied from Windows are often
// upper case).
bool IsMapFileName(QStringView name);

// The name less its last four characters, counted as characters (a character
// outside the BMP is one, not two); shorter names give the empty text.
QString WithoutLastFourCharacters(const QString& name);

// The name as the operator reads it: a byte of a name that is not UTF-8
// (kept whole, see file_system_names.h) or any lone surrogate shows as
// U+FFFD, control characters as visible symbols.
QString ShownName(const QString& name);

// A UTF-16 code folded to lower case where it is an ASCII capital.
constexpr char16_t AsciiFolded(char16_t code)
{
    return code >= u'A' && code <= u'Z' ? static_cast<char16_t>(code + (u'a' - u'A')) : code;
}

}  // namespace orvane::ui
