#include "crlf_box.h"

#include "controls.h"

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

bool IsBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A text as the box's document holds it, and what the box must know of it.
struct DocumentText {
    QString text;
    qsizetype firstLine = 0;    // characters before the first line break
    qsizetype lastLine = 0;     // characters after the last one
    qsizetype longestLine = 0;
    bool longRun = false;       // a run of LongRun characters without a blank
};

// CR LF, a lone CR or LF, and the Unicode line and paragraph separators are
// each one line break: a block break, or within a block of many lines a
// line separator.
DocumentText ForDocument(QStringView text)
{
    DocumentText result;
    qsizetype breaks = 0;
    qsizetype line = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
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
    if (breaks == 0)
        result.firstLine = line;

    const bool grouped = breaks >= GroupedFrom;
    result.text.reserve(text.size());
    qsizetype lineNumber = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsBreak(text[i]))
            continue;
        result.text.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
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

// The characters that stay on the cursor's line on either side of what is
// inserted there. A block of many lines counts whole: a little too much.
qsizetype AroundCursor(const QTextCursor& cursor)
{
    return cursor.block().length() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
}

// The longest line the text makes where the cursor is.
qsizetype LongestLineAt(const QTextCursor& cursor, const DocumentText& text)
{
    const qsizetype around = AroundCursor(cursor);
    return std::max({text.longestLine, text.firstLine + around, text.lastLine + around});
}

}  // namespace

CrLfBox::CrLfBox(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &CrLfBox::watchForLongRuns);
}

void CrLfBox::insertFromMimeData(const QMimeData* source)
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

void CrLfBox::watchForLongRuns(int position, int, int added)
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

CrLfBox* AddCrLfBox(QWidget* parent, const char* name, const QRect& twips)
{
    auto* box = Place(new CrLfBox(parent), name, twips);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setTabChangesFocus(true);
    return box;
}

Status SetCrLfText(QPlainTextEdit* box, std::string_view text, UndoStep step)
{
    const DocumentText converted = ForDocument(Text(text));
    if (converted.longestLine > CrLfBox::LongestLine)
        return Fail(LineTooLongMessage(converted.longestLine).toStdString());
    // The whole text is new: it alone decides how the box wraps.
    box->setWordWrapMode(converted.longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    Insert(box, cursor, converted, step);
    return {};
}

Status AppendCrLfText(QPlainTextEdit* box, std::string_view text, UndoStep step)
{
    const DocumentText converted = ForDocument(Text(text));
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    if (const qsizetype longest = LongestLineAt(cursor, converted); longest > CrLfBox::LongestLine)
        return Fail(LineTooLongMessage(longest).toStdString());
    Insert(box, cursor, converted, step);
    return {};
}

std::string CrLfText(const QPlainTextEdit* box)
{
    // The raw text, not toPlainText(): that one would also turn a typed
    // no-break space into a plain blank. Block breaks and line separators
    // (Shift+Enter types one) both end a line.
    const QString raw = box->document()->toRawText();
    QString text;
    text.reserve(raw.size() + raw.size() / 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            continue;
        text.append(QStringView(raw).mid(start, i - start));
        text.append(u"\r\n");
        start = i + 1;
    }
    text.append(QStringView(raw).mid(start));
    return text.toStdString();
}

QString LineTooLongMessage(qsizetype characters)
{
    const QLocale locale;
    return QStringLiteral("A line of this text is %1 characters long; the box shows lines of at most %2 characters")
        .arg(locale.toString(characters), locale.toString(CrLfBox::LongestLine));
}

}  // namespace orvane::ui
