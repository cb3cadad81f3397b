#include "widgets/option_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>

namespace orvane::ui {
namespace {

class ArrowSelects : public QObject {
public:
    explicit ArrowSelects(QButtonGroup* group) : QObject(group), group_(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: break;
        default: return false;
        }
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        if (QAbstractButton* next = Next(static_cast<QAbstractButton*>(watched), back)) {
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (!next->isChecked())
                next->click();
        }
        return true;
    }

private:
    // The option after (or before) this one in the group's order, round
    // from the last to the first, passing over those the operator cannot
    // reach; none when no other can be.
    QAbstractButton* Next(QAbstractButton* from, bool back) const
    {
        const QList<QAbstractButton*> options = group_->buttons();
        const qsizetype count = options.size();
        const qsizetype at = options.indexOf(from);
        if (at < 0)
            return nullptr;
        for (qsizetype step = 1; step < count; ++step) {
            QAbstractButton* option = options[(at + (back ? count - step : step)) % count];
            if (option->isVisibleTo(option->window()) && option->isEnabled())
                return option;
        }
        return nullptr;
    }

    QButtonGroup* group_;
};

}  // namespace

void SelectOnArrowKeys(QButtonGroup* group)
{
    auto* filter = new ArrowSelects(group);
    for (QAbstractButton* option : group->buttons())
        option->installEventFilter(filter);
}

}  // namespace orvane::ui
