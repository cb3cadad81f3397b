// The row delegate of the lists: a row at least as tall as its font's letters
// need, so that no letter is cut at a row's edge.
#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

class QAbstractItemView;

namespace orvane::ui {

// A list's rows drawn by its own delegate, but each at least as tall as its
// font's letters need. Every row has the same height for one font, so a
// list of a million keeps laying out without measuring each.
class WholeLines : public QAbstractItemDelegate {
public:
    // Takes the list's place as its delegate; the list's own stays its child.
    static void Give(QAbstractItemView* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    explicit WholeLines(QAbstractItemView* list);

    QAbstractItemDelegate* drawn_;
    mutable QFont font_;
    mutable int line_ = 0;
};

}  // namespace orvane::ui
