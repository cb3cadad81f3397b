// The program icon. main sets it for the whole application, and every window
// shows it; a window made where the application has none sets it itself.
#pragma once

#include <QIcon>

namespace orvane::ui {

QIcon ProgramIcon();

}  // namespace orvane::ui
