#include "widgets/words_label.h"

#include <QPainter>
#include <QStyle>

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
    // QLabel's own drawing of plain text: inside its margin and indent, in its colour.
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int m = margin();
    QRect area = contentsRect().adjusted(m, m, -m, -m);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // As QLabel: with no indent set, a framed label keeps half an x from its frame.
    int in = indent();
    if (in < 0 && frameWidth() > 0)
        in = fontMetrics().horizontalAdvance(u'x') / 2 - m;
    if (in > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + in);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - in);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + in);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - in);
    }
    const int wrap = wordWrap() ? Qt::TextWordWrap : 0;
    painter.drawText(area, static_cast<int>(align) | wrap, drawnText());
}

}  // namespace orvane::ui
