#include "widgets/whole_lines.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace orvane::ui {
namespace {

// The height a line of the font needs in a row: its line, and as much
// again above and below as the most its letters reach beyond their line
// (DirectWrite gives Tahoma's an ascent lower than its f) plus the pixel a
// smoothed edge may take: a row sets its line in its middle.
int WholeLineHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect drawn = metrics.tightBoundingRect(QStringLiteral("\u00c5\u00c9bdfhklt|gjpqy"));
    const int beyond = std::max({0, -drawn.top() - metrics.ascent(), drawn.bottom() + 1 - metrics.descent()});
    return metrics.height() + 2 * (beyond + 1);
}

}  // namespace

void WholeLines::Give(QAbstractItemView* list) { list->setItemDelegate(new WholeLines(list)); }

WholeLines::WholeLines(QAbstractItemView* list) : QAbstractItemDelegate(list), drawn_(list->itemDelegate())
{
    connect(drawn_, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

void WholeLines::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    drawn_->paint(painter, option, index);
}

QSize WholeLines::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = drawn_->sizeHint(option, index);
    if (line_ == 0 || option.font != font_) {
        font_ = option.font;
        line_ = WholeLineHeight(font_);
    }
    // The row sets its line in its middle: as tall as the line needs is enough.
    size.setHeight(std::max(size.height(), line_));
    return size;
}

}  // namespace orvane::ui
