// The multi-line boxes (the init script, the message of the day) hold text
// whose lines are joined by CR LF. In the box each CR LF is a line break of
// its own, so the operator edits lines, and reading the box gives CR LF back.
#pragma once

#include <QRect>

#include <string>
#include <string_view>

class QPlainTextEdit;
class QWidget;

namespace orvane::ui {

// A multi-line box without scroll bars whose lines wrap at its width. Tab
// moves on to the next control, as on the form.
QPlainTextEdit* AddCrLfBox(QWidget* parent, const char* name, const QRect& twips);

// Shows text (UTF-8) with its CR LF as line breaks. A lone CR or LF breaks
// the line too; it reads back as CR LF.
void SetCrLfText(QPlainTextEdit* box, std::string_view text);

// The box's text (UTF-8) with CR LF between its lines, nothing after the last.
std::string CrLfText(const QPlainTextEdit* box);

}  // namespace orvane::ui
