// Prints where each control of the main window lies, as the window places
// it, for the scripts that click the real program (the Wine operator test,
// the guide's screenshots): one line per control,
//   NAME PARENT LEFT TOP WIDTH HEIGHT TWIPS_LEFT TWIPS_TOP TWIPS_WIDTH TWIPS_HEIGHT
// in pixels of the form's client area (below the menu bar), then in twips
// of the parent. The first line is the form itself, its parent "-".
#include "form/twips.h"
#include "windows/main_window_layout.h"

#include <cstdio>

using namespace orvane::ui;

namespace {

void Print(const char* name, const char* parent, int left, int top, const TwipsBox& twips)
{
    std::printf("%s %s %d %d %d %d %d %d %d %d\n", name, parent, left, top, Px(twips.width), Px(twips.height),
                twips.left, twips.top, twips.width, twips.height);
}

}  // namespace

int main()
{
    Print(MainFormName, "-", 0, 0, {0, 0, MainFormWidthTwips, MainFormHeightTwips});
    for (const ControlLayout& control : MainWindowLayout()) {
        // Each parent is placed in pixels, and the control in pixels inside it.
        int left = Px(control.twips.left);
        int top = Px(control.twips.top);
        for (const ControlLayout* parent = MainWindowControl(control.parent); parent;
             parent = MainWindowControl(parent->parent)) {
            left += Px(parent->twips.left);
            top += Px(parent->twips.top);
        }
        Print(control.name, control.parent, left, top, control.twips);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
