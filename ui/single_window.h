// The auxiliary windows exist once at most: created when first shown,
// destroyed when closed, and left as they are when shown while open.
#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

namespace orvane::ui {

template <typename Window, typename... Args>
Window* ShowSingle(QPointer<Window>& slot, Args&&... args)
{
    if (!slot) {
        slot = new Window(std::forward<Args>(args)...);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
    }
    return slot;
}

}  // namespace orvane::ui
