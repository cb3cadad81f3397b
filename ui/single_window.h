// The auxiliary windows exist once at most: created when first shown,
// destroyed when closed, and left as they are when shown while open.
#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane::ui {

// Shows the window in slot, made by create() when none is open.
template <typename Window, typename Create>
Window* ShowSingle(QPointer<Window>& slot, Create create)
{
    if (!slot) {
        slot = create();
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
    }
    return slot;
}

}  // namespace orvane::ui
