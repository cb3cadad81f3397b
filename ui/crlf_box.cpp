#include "crlf_box.h"

#include "controls.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace orvane::ui {

QPlainTextEdit* AddCrLfBox(QWidget* parent, const char* name, const QRect& twips)
{
    auto* box = Place(new QPlainTextEdit(parent), name, twips);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    return box;
}

void SetCrLfText(QPlainTextEdit* box, std::string_view text)
{
    // The document turns CR LF (and a lone CR or LF) into one block break.
    box->setPlainText(Text(text));
}

std::string CrLfText(const QPlainTextEdit* box)
{
    // The raw text, not toPlainText(): that one would also turn a typed
    // no-break space into a plain blank.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text.toStdString();
}

}  // namespace orvane::ui
