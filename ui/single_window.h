// The auxiliary windows exist once at most: created when first shown,
// destroyed when closed, and left as they are when shown while open, except
// that they come forward: a button that seems to do nothing because its
// window is hidden behind another is no help.
#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane::ui {

// Shows the window in slot, made by create() when none is open; an open one
// is raised and activated, restored first when minimised (a maximised one
// stays maximised).
template <typename Window, typename Create>
Window* ShowSingle(QPointer<Window>& slot, Create create)
{
    if (!slot) {
        slot = create();
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
        return slot;
    }
    if (slot->isMinimized())
        slot->setWindowState(slot->windowState() & ~Qt::WindowMinimized);
    slot->raise();
    slot->activateWindow();
    return slot;
}

}  // namespace orvane::ui
