// The program icon. main sets it for the whole application; each window
// sets it too, so that it carries the icon wherever it is made.
#pragma once

#include <QIcon>

namespace orvane::ui {

QIcon ProgramIcon();

}  // namespace orvane::ui
