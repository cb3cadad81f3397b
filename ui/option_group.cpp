#include "option_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>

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
        case Qt::Key_Right:
            break;
        default:
            return false;
        }
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The button moves the focus itself (and selects only when the
        // option it leaves was selected); the option it reached is then
        // selected here.
        auto* from = static_cast<QAbstractButton*>(watched);
        watched->event(event);
        QPointer<QAbstractButton> reached = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (reached && reached != from && group_->buttons().contains(reached) && !reached->isChecked())
            reached->click();
        return true;
    }

private:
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
