// The multi-line boxes (the init script, the message of the day) hold text
// whose lines are joined by CR LF. In the box each line break (line_breaks.h)
// is a line of its own, so the operator edits lines, and the box's script()
// gives them back joined by CR LF.
//
// The box owns how its document holds the lines: a text of many lines is
// held in blocks of a hundred lines joined by line separators, since Qt's
// document takes several microseconds for every block it inserts. Read the
// box through script(), never through toPlainText(), which would give those
// separators as LF and a typed no-break space as a blank.
//
// The changes go as the operator's would, one step at a time that Ctrl+Z
// undoes, and leave the box showing its newest line. Large texts stay quick:
// every conversion is linear, an append reads nothing of what the box holds,
// and a line too long to wrap at word boundaries quickly makes the box wrap
// anywhere.
#pragma once

#include "result.h"

#include <QPlainTextEdit>
#include <QRect>
#include <QTextBlock>

#include <cstddef>
#include <string>
#include <string_view>

class QInputMethodEvent;
class QMimeData;
class QWidget;

namespace orvane::ui {

// How a change is undone: as a step of its own, or together with the step
// just before it (an operation that changes the box twice).
enum class UndoStep { Own, WithPrevious };

class ScriptBox : public QPlainTextEdit {
    Q_OBJECT

public:
    // The longest line a box shows, in characters. Qt lays out a line as a
    // whole; far longer ones take it many seconds and much memory, and
    // crash it in the end.
    static constexpr qsizetype LongestLine = qsizetype{2} * 1024 * 1024;

    explicit ScriptBox(QWidget* parent = nullptr);

    // The box's text (UTF-8) with CR LF between its lines, nothing after the last.
    std::string script() const;
    // The same in pieces of about a mebibyte, each ending at a line's end,
    // so that a long script need not be held whole. The box must not change
    // while its pieces are read.
    class Pieces {
    public:
        explicit Pieces(const ScriptBox& box);
        // Puts the next piece into piece, in place of what it held (its
        // storage is used again); false once the whole script has been given.
        bool next(std::string& piece);

    private:
        QTextBlock block_;
        std::size_t capacity_;
        bool first_ = true;
    };

    // Replaces the box's text with text (UTF-8), each of its line breaks (CR
    // LF counting as one) a line of its own. When a line is longer than the
    // box shows, the box is left as it was, and the failure says so.
    Status setScript(std::string_view text, UndoStep step = UndoStep::Own);

    // Appends text (UTF-8) to the box's text, as setScript() would show it;
    // an empty text changes nothing.
    Status appendScript(std::string_view text, UndoStep step = UndoStep::Own);

    // Shows the script an operation made: the box is left alone when it holds
    // it already, gains what follows when it holds its start, and is replaced
    // otherwise. A box that holds more than the script is not read at all.
    Status showScript(std::string_view script, UndoStep step = UndoStep::Own);

signals:
    // Pasted or dropped text that the box did not take, and why.
    void refused(const QString& reason);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void watchForLongRuns(int position, int removed, int added);
};

// A multi-line box without scroll bars whose lines wrap at its width. Tab
// moves on to the next control, as on the form.
ScriptBox* AddScriptBox(QWidget* parent, const char* name, const QRect& twips);

// Why a text with a line of this many characters cannot be shown.
QString LineTooLongMessage(qsizetype characters);

}  // namespace orvane::ui
