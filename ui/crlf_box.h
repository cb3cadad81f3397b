// The multi-line boxes (the init script, the message of the day) hold text
// whose lines are joined by CR LF. In the box each CR LF is a line break of
// its own, so the operator edits lines, and reading the box gives CR LF back.
//
// The operations change the box as the operator would, one step at a time
// that Ctrl+Z undoes, and leave it showing its newest line. Large texts stay
// quick: every conversion is linear, a text of many lines is held in blocks
// of a hundred lines joined by line separators (which read back as CR LF,
// like any line break), and a line too long to wrap at word boundaries
// quickly makes the box wrap anywhere.
#pragma once

#include "result.h"

#include <QPlainTextEdit>
#include <QRect>

#include <string>
#include <string_view>

class QMimeData;
class QWidget;

namespace orvane::ui {

class CrLfBox : public QPlainTextEdit {
    Q_OBJECT

public:
    // The longest line a box shows, in characters. Qt lays out a line as a
    // whole; far longer ones take it many seconds and much memory, and
    // crash it in the end.
    static constexpr qsizetype LongestLine = qsizetype{2} * 1024 * 1024;

    explicit CrLfBox(QWidget* parent = nullptr);

signals:
    // Pasted or dropped text that the box did not take, and why.
    void refused(const QString& reason);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void watchForLongRuns(int position, int removed, int added);
};

// A multi-line box without scroll bars whose lines wrap at its width. Tab
// moves on to the next control, as on the form.
CrLfBox* AddCrLfBox(QWidget* parent, const char* name, const QRect& twips);

// How an operation's change is undone: as a step of its own, or together
// with the step just before it (an operation that changes the box twice).
enum class UndoStep { Own, WithPrevious };

// Replaces the box's text with text (UTF-8), its CR LF (and a lone CR or LF)
// as line breaks. When a line is longer than the box shows, the box is left
// as it was, and the failure says so.
Status SetCrLfText(QPlainTextEdit* box, std::string_view text, UndoStep step = UndoStep::Own);

// Appends text (UTF-8) to the box's text, as SetCrLfText() would show it.
Status AppendCrLfText(QPlainTextEdit* box, std::string_view text, UndoStep step = UndoStep::Own);

// The box's text (UTF-8) with CR LF between its lines, nothing after the last.
std::string CrLfText(const QPlainTextEdit* box);

// Why a text with a line of this many characters cannot be shown.
QString LineTooLongMessage(qsizetype characters);

}  // namespace orvane::ui
