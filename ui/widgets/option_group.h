// An option group as Windows has it: the arrow keys move to the next option
// of the group and select it at once.
#pragma once

class QButtonGroup;

namespace orvane::ui {

// Down and Right on an option of the group move the focus to the next option
// in the group's order, Up and Left to the one before, round from the last
// to the first; the option reached is selected with a click, as the mouse
// gives one. Tab still makes the group one stop.
void SelectOnArrowKeys(QButtonGroup* group);

}  // namespace orvane::ui
