// The auxiliary windows exist once at most: created when first shown,
// destroyed when closed, and left as they are when shown while open, except
// that they come forward: a button that seems to do nothing because its
// window is hidden behind another is no help.
#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane::ui {

// Raises and activates the window, restored first when minimised (a
// maximised one stays maximised).
void BringForward(QWidget* window);

// Shows the window in slot, made by create() when none is open; an open one
// is brought forward.
template <typename Window, typename Create>
Window* ShowSingle(QPointer<Window>& slot, Create create)
{
    if (!slot) {
        slot = create();
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
        return slot;
    }
    BringForward(slot);
    return slot;
}

}  // namespace orvane::ui
