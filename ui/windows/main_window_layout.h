// The main window's controls as its form lays them out, one row each: the
// window is built from this table, and the tools that need a control's
// place (the layout dump, the benchmark's plain form) read it here. Free of
// Qt, so that a tool can print it without a display.
#pragma once

#include <span>
#include <string_view>

namespace orvane::ui {

enum class ControlKind {
    Label,           // white text on the form's grey
    ScriptBox,       // the init script
    LineEdit,        // a single-line box
    Password,        // a single-line box that hides what is typed
    Option,          // an option button with its caption beside the mark
    MapOption,       // an option of the map table, captioned there
    Button,          // a command button
    GameTypeButton,  // a quick game-type button, captioned by its game type
    Frame,           // the MapCycle frame, which holds controls of its own
    Value,           // a hidden label that keeps one of the form's variables
};

enum class Face {
    Inherited,    // none of its own: the parent's
    Application,  // the application's, kept even inside the frame
    Trebuchet,    // Trebuchet MS, or the face that stands in for it
    MsSansSerif,  // MS Sans Serif, or the face that stands in for it
};

struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlLayout {
    const char* name;  // the control's objectName
    ControlKind kind;
    const char* caption;  // empty where it has none or the core's tables give it (CaptionOf)
    TwipsBox twips;       // relative to the parent
    const char* parent;   // "form" (the client area) or the frame's name
    Face face;
    double points;  // the face's size; 0 for Inherited and Application
};

// The form: its client area, below the menu bar, in twips.
inline constexpr int MainFormWidthTwips = 10725;
inline constexpr int MainFormHeightTwips = 8565;
inline constexpr const char* MainFormName = "form";

// Every control, in the order it is made (which is the order a reader meets
// them in the accessibility tree); a frame comes before what it holds.
std::span<const ControlLayout> MainWindowLayout();

// The row of the control so named; null where there is none.
const ControlLayout* MainWindowControl(std::string_view name);

// The control's caption, UTF-8: a map option's and a quick game-type
// button's are those of the core's tables, which the script is written from.
std::string_view CaptionOf(const ControlLayout& control);

}  // namespace orvane::ui
