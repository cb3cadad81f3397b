#include "widgets/script_box.h"

#include "form/controls.h"
#include "form/line_breaks.h"
#include "utf8.h"

#include <QInputMethodEvent>
#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace orvane::ui {
namespace {

// A text of more lines than this is held in blocks of LinesPerBlock lines:
// Qt's document takes several microseconds for every block it inserts, so a
// million lines as a million blocks take seconds to paste.
constexpr qsizetype GroupedFrom = 1000;
constexpr qsizetype LinesPerBlock = 100;

// Word-boundary wrapping searches a run without a break opportunity to its
// end for every line it lays out; a run this long makes the box wrap anywhere.
constexpr qsizetype LongRun = 4096;

// A text as the box's document holds it, and what the box must know of it.
struct DocumentText {
    QString text;
    qsizetype firstLine = 0;  // characters before the first line break
    qsizetype lastLine = 0;   // characters after the last one
    qsizetype longestLine = 0;
    bool longRun = false;  // a run of LongRun characters without a blank
    bool oneLine = true;   // no line break in it
};

// Each line break (CR LF counting as one) becomes a block break, or within a
// block of many lines a line separator: the only two the document holds.
DocumentText ForDocument(QStringView text)
{
    DocumentText result;
    qsizetype breaks = 0;
    qsizetype line = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (const qsizetype breakLength = LineBreakAt(text, i)) {
            i += breakLength - 1;
            if (breaks == 0)
                result.firstLine = line;
            result.longestLine = std::max(result.longestLine, line);
            ++breaks;
            line = 0;
            run = 0;
            continue;
        }
        ++line;
        run = c.isSpace() ? 0 : run + 1;
        result.longRun = result.longRun || run >= LongRun;
    }
    result.longestLine = std::max(result.longestLine, line);
    result.lastLine = line;
    result.oneLine = breaks == 0;
    if (breaks == 0)
        result.firstLine = line;

    const bool grouped = breaks >= GroupedFrom;
    result.text.reserve(text.size());
    qsizetype lineNumber = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype breakLength = LineBreakAt(text, i);
        if (breakLength == 0)
            continue;
        result.text.append(text.mid(start, i - start));
        i += breakLength - 1;
        ++lineNumber;
        result.text.append(!grouped || lineNumber % LinesPerBlock == 0 ? QChar(u'\n') : QChar::LineSeparator);
        start = i + 1;
    }
    result.text.append(text.mid(start));
    return result;
}

bool HasLongRun(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= LongRun)
            return true;
    }
    return false;
}

// Inserts at the cursor as one undo step (or as part of the one before) and
// leaves the box showing the cursor at the end of what was inserted.
void Insert(QPlainTextEdit* box, QTextCursor cursor, const DocumentText& text, UndoStep step)
{
    if (text.longRun)
        box->setWordWrapMode(QTextOption::WrapAnywhere);
    if (step == UndoStep::WithPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    if (text.text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text.text);
    cursor.endEditBlock();
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

// The longest line the text makes where the cursor is: the characters kept
// before the cursor's selection join the text's first line, those kept after
// it its last, and a text without a line break joins both. A block of many
// lines counts whole: a little too much.
qsizetype LongestLineAt(const QTextCursor& cursor, const DocumentText& text)
{
    const QTextDocument* document = cursor.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    const qsizetype before = cursor.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    if (text.oneLine)
        return before + text.firstLine + after;
    return std::max({text.longestLine, before + text.firstLine, text.lastLine + after});
}

// Each unit of the document's text gives at most this many bytes of the
// script, and a line separator no more than its CR LF.
constexpr std::size_t MostBytesPerUnit = platform::utf8::MostBytesPerUtf16Unit;

// Writes text at to as UTF-8, each line separator as CR LF, and returns the
// bytes written: at most MostBytesPerUnit for each unit. A surrogate without
// its other half becomes '?', as QString::toStdString() makes it.
std::size_t WriteUtf8(QStringView text, char* const to)
{
    static constexpr platform::utf8::Utf16StandIns standIns{"\r\n", "?"};
    return platform::utf8::FromUtf16({text.utf16(), static_cast<std::size_t>(text.size())}, to, standIns);
}

}  // namespace

ScriptBox::ScriptBox(QWidget* parent) : QPlainTextEdit(parent)
{
    DrawLettersWhole(this);
    connect(document(), &QTextDocument::contentsChange, this, &ScriptBox::watchForLongRuns);
}

void ScriptBox::insertFromMimeData(const QMimeData* source)
{
    // Qt's own paste makes a block of every line, which takes it seconds for
    // a long script; the box's text keeps its line breaks all the same.
    if (!source || !source->hasText() || isReadOnly())
        return;
    const DocumentText text = ForDocument(source->text());
    const QTextCursor cursor = textCursor();
    if (const qsizetype longest = LongestLineAt(cursor, text); longest > LongestLine) {
        emit refused(LineTooLongMessage(longest) + QStringLiteral(". Nothing was pasted."));
        return;
    }
    Insert(this, cursor, text, UndoStep::Own);
}

void ScriptBox::watchForLongRuns(int position, int, int added)
{
    if (wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    for (QTextBlock block = document()->findBlock(position); block.isValid() && block.position() <= position + added;
         block = block.next()) {
        if (block.length() > LongRun && HasLongRun(block.text())) {
            setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
    }
}

void ScriptBox::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method commits goes in with the box's own line breaks,
    // as a paste does: Qt would keep a VT, FF or NEL inside the line.
    const QString committed = event->commitString();
    if (std::none_of(committed.cbegin(), committed.cend(), IsLineBreak)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    converted.setCommitString(ForDocument(committed).text, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
}

ScriptBox* AddScriptBox(QWidget* parent, const char* name, const QRect& twips)
{
    auto* box = Place(new ScriptBox(parent), name, twips);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setTabChangesFocus(true);
    return box;
}

Status ScriptBox::setScript(std::string_view text, UndoStep step)
{
    const DocumentText converted = ForDocument(Text(text));
    if (converted.longestLine > LongestLine)
        return Fail(LineTooLongMessage(converted.longestLine).toStdString());
    // The whole text is new: it alone decides how the box wraps. A new mode
    // makes the document lay out at once all it holds, so the box goes back
    // to wrapping at word boundaries only once the old text is gone: a long
    // run laid out so would take time that grows with the square of its length.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    Insert(this, cursor, converted, step);
    if (!converted.longRun)
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return {};
}

Status ScriptBox::appendScript(std::string_view text, UndoStep step)
{
    if (text.empty())
        return {};
    const DocumentText converted = ForDocument(Text(text));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (const qsizetype longest = LongestLineAt(cursor, converted); longest > LongestLine)
        return Fail(LineTooLongMessage(longest).toStdString());
    Insert(this, cursor, converted, step);
    return {};
}

Status ScriptBox::showScript(std::string_view script, UndoStep step)
{
    // Every character of the document but its last block break gives at
    // least one byte of the script: a box of more characters holds more.
    if (static_cast<qsizetype>(script.size()) < document()->characterCount() - 1)
        return setScript(script, step);
    const std::string current = this->script();
    if (script == current)
        return {};
    if (script.size() > current.size() && script.compare(0, current.size(), current) == 0)
        return appendScript(script.substr(current.size()), step);
    return setScript(script, step);
}

std::string ScriptBox::script() const
{
    std::string script;
    const qsizetype characters = document()->characterCount();
    script.reserve(static_cast<std::size_t>(characters + characters / 16 + 64));
    Pieces pieces(*this);
    std::string piece;
    while (pieces.next(piece))
        script += piece;
    return script;
}

namespace {

// A piece ends once it holds this many bytes; the space it is given beyond
// that is for the block that takes it past, so that the piece's storage is
// seldom made larger.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;
constexpr std::size_t PieceSlack = std::size_t{64} << 10;

}  // namespace

// No more space than the whole script could take: a short script is not
// given a mebibyte to fill (each unit of the document, its block breaks
// included, takes at most MostBytesPerUnit).
ScriptBox::Pieces::Pieces(const ScriptBox& box)
    : block_(box.document()->begin()),
      capacity_(std::min(PieceBytes + PieceSlack,
                         MostBytesPerUnit * static_cast<std::size_t>(box.document()->characterCount())))
{}

bool ScriptBox::Pieces::next(std::string& piece)
{
    // Block by block from the document's own text, not toPlainText(): that
    // one would also turn a typed no-break space into a plain blank. Block
    // breaks and line separators (Shift+Enter types one) both end a line.
    // Each block is written straight into the piece, which is given space for
    // the most its units can take.
    if (!block_.isValid())
        return false;
    piece.resize(std::max(piece.size(), capacity_));
    std::size_t used = 0;
    for (; block_.isValid() && used < PieceBytes; block_ = block_.next()) {
        const QString text = block_.text();
        const std::size_t most = 2 + MostBytesPerUnit * static_cast<std::size_t>(text.size());
        if (used + most > piece.size())
            piece.resize(used + most);
        if (!first_) {
            piece[used++] = '\r';
            piece[used++] = '\n';
        }
        first_ = false;
        used += WriteUtf8(text, piece.data() + used);
    }
    piece.resize(used);
    return true;
}

QString LineTooLongMessage(qsizetype characters)
{
    const QLocale locale;
    return QStringLiteral("A line of this text is %1 characters long; the box shows lines of at most %2 characters")
        .arg(locale.toString(characters), locale.toString(ScriptBox::LongestLine));
}

}  // namespace orvane::ui
