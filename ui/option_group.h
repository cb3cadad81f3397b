// An option group as Windows has it: the arrow keys move to the next option
// of the group and select it at once.
#pragma once

class QButtonGroup;

namespace orvane::ui {

// Up, Down, Left and Right on an option of the group move the focus as the
// style moves it (to the nearest option that way, within the group) and
// select the option they reach, with a click as the mouse gives one. Tab
// still makes the group one stop.
void SelectOnArrowKeys(QButtonGroup* group);

}  // namespace orvane::ui
