// What ends a line of text, in one place for every box and name the tool
// shows: the single-line boxes keep what comes before the first, the script
// and message boxes make each one a line of their own (CR LF in the file),
// and the finder shows each one in a name as a visible symbol.
#pragma once

#include <QString>
#include <QStringView>

namespace orvane::ui {

// Whether the character ends a line: CR, LF, VT, FF, NEL, the line and
// paragraph separators (the characters whose bytes a code page's reader
// takes for a line end), and U+FDD0 and U+FDD1, which Qt's text boxes take
// for a frame's start and end and so turn into a line break when the text
// is inserted.
inline bool IsLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    // Most text is letters of ASCII: one comparison for them.
    if (code > u'\r' && code < 0x85)
        return false;
    return (code >= u'\n' && code <= u'\r') || code == 0x85 || code == 0x2028 || code == 0x2029 || code == 0xFDD0
           || code == 0xFDD1;
}

// The length of the line break that starts at text[i]: 2 for CR LF, 1 for
// any other, 0 where no line break starts.
inline qsizetype LineBreakAt(QStringView text, qsizetype i)
{
    if (!IsLineBreak(text[i]))
        return 0;
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// The text up to its first line break.
QString FirstLine(const QString& text);

// A name with its control characters made visible: C0 controls and DEL as
// their control pictures (U+240A for LF), the other line breaks (NEL, LS, PS,
// U+FDD0, U+FDD1) as U+2424, other C1 controls as U+FFFD. One character for
// one, so positions in the name stay where they were.
QString VisibleName(const QString& name);

}  // namespace orvane::ui
