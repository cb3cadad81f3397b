#include "widgets/words_label.h"

#include <QPainter>

namespace orvane::ui {

QString WordsLabel::drawnText() const
{
    const QString source = text();
    QString joined;
    joined.reserve(source.size() * 2);
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (i > 0 && !source[i - 1].isSpace() && !source[i].isSpace() && !source[i].isLowSurrogate())
            joined += QChar(0x2060);
        joined += source[i];
    }
    return joined;
}

void WordsLabel::paintEvent(QPaintEvent*)
{
    // QLabel's own drawing of plain text: inside its margin, in its colour.
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int m = margin();
    const int wrap = wordWrap() ? Qt::TextWordWrap : 0;
    painter.drawText(contentsRect().adjusted(m, m, -m, -m), static_cast<int>(alignment()) | wrap, drawnText());
}

}  // namespace orvane::ui
