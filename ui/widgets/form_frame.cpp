#include "widgets/form_frame.h"

#include "form/controls.h"
#include "form/twips.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvane::ui {

void FormFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect line = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(line.adjusted(0, 0, -1, -1));
    painter.setPen(White);
    painter.drawRect(line.adjusted(1, 1, 0, 0));

    const QRect caption(Px(120), 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
}

}  // namespace orvane::ui
