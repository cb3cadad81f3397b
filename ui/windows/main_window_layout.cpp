#include "windows/main_window_layout.h"

#include "map_cycle.h"

#include <algorithm>
#include <array>

namespace orvane::ui {
namespace {

using enum ControlKind;
using enum Face;

// clang-format off
constexpr std::array Layout{
    //            name            kind            caption                    left  top   width height  parent    face         points
    ControlLayout{"Label1",       Label,          "Init File",               {1080,  120, 1455,  375}, "form",   Trebuchet,   18},
    ControlLayout{"txt1",         ScriptBox,      "",                        { 120,  600, 3975, 5655}, "form",   Inherited,    0},
    ControlLayout{"Label2",       Label,          "Name",                    {4320,  120,  855,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"txt1a",        LineEdit,       "",                        {7320,  120, 2655,  375}, "form",   Inherited,    0},
    ControlLayout{"Label3",       Label,          "Password",                {4320,  600, 1215,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"txt2",         Password,       "",                        {7320,  600, 2655,  375}, "form",   Inherited,    0},
    ControlLayout{"Label4",       Label,          "Rcon",                    {4320, 1080,  855,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"txt3",         Password,       "",                        {7320, 1080, 2655,  375}, "form",   Inherited,    0},
    ControlLayout{"Label5",       Label,          "Max Players",             {4320, 1560, 1695,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"txt4",         LineEdit,       "",                        {7320, 1560, 2655,  375}, "form",   Inherited,    0},
    ControlLayout{"Label6",       Label,          "Mapcycle Timeout",        {4320, 2040, 2415,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"txt5",         LineEdit,       "",                        {7320, 2040, 2655,  375}, "form",   Inherited,    0},
    ControlLayout{"Label9",       Label,          "Friendly Fire",           {4320, 2640, 1695,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"optyes2",      Option,         "Yes",                     {7320, 2640,  975,  390}, "form",   Trebuchet,   14.25},
    ControlLayout{"optno2",       Option,         "No",                      {8400, 2595, 1455,  450}, "form",   Trebuchet,   14.25},
    ControlLayout{"Label7",       Label,          "MOTD",                    {4320, 3120,  855,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"Command8",     Button,         "Set Motd",                {7320, 3120, 2655,  375}, "form",   Trebuchet,    9.75},
    ControlLayout{"Command6",     Button,         "Create Settings",         {6000, 3720, 2055,  495}, "form",   Trebuchet,    8.25},
    ControlLayout{"lblmotd",      Value,          "",                        {3000, 3840, 1215,  255}, "form",   Inherited,    0},
    ControlLayout{"lbltype",      Value,          "",                        {1680, 2760, 2295,  255}, "form",   Inherited,    0},
    ControlLayout{"Frame1",       Frame,          "MapCycle",                {4320, 4200, 6255, 4215}, "form",   Trebuchet,    8.25},
    ControlLayout{"opt1",         MapOption,      "",                        { 120,  240, 1335,  375}, "Frame1", Inherited,    0},
    ControlLayout{"opt2",         MapOption,      "",                        { 120,  600, 1335,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt3",         MapOption,      "",                        { 120,  840, 1575,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt4",         MapOption,      "",                        { 120, 1080, 1335,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt5",         MapOption,      "",                        { 120, 1320, 1215,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt6",         MapOption,      "",                        { 120, 1560, 1335,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt7",         MapOption,      "",                        {1680,  240, 1455,  315}, "Frame1", Inherited,    0},
    ControlLayout{"opt8",         MapOption,      "",                        {1680,  600, 1335,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt9",         MapOption,      "",                        {1680,  840, 1335,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt10",        MapOption,      "",                        {1680, 1080, 1455,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt11",        MapOption,      "",                        {1680, 1320, 1455,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt12",        MapOption,      "",                        {1680, 1560, 1455,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt13",        MapOption,      "",                        {3240,  240, 1215,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt14",        MapOption,      "",                        {3240,  600,  975,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt15",        MapOption,      "",                        {3240,  840,  975,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt16",        MapOption,      "",                        {3240, 1080,  975,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt17",        MapOption,      "",                        {3240, 1320, 1215,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt18",        MapOption,      "",                        {3240, 1560, 1215,  195}, "Frame1", Inherited,    0},
    ControlLayout{"opt19",        MapOption,      "",                        {4440,  240, 1455,  255}, "Frame1", Inherited,    0},
    ControlLayout{"opt20",        MapOption,      "",                        {4440,  600, 1575,  255}, "Frame1", Inherited,    0},
    ControlLayout{"Command9",     Button,         "Find Maps",               {4560,  960, 1335,  195}, "Frame1", Application,  0},
    ControlLayout{"txtc",         LineEdit,       "",                        {4440, 1320, 1695,  285}, "Frame1", Application,  0},
    ControlLayout{"cmd1",         GameTypeButton, "",                        { 240, 2040, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"cmd2",         GameTypeButton, "",                        {1560, 2040, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"Command1",     GameTypeButton, "",                        {3000, 2040, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"Command2",     GameTypeButton, "",                        {4440, 2040, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"Command3",     GameTypeButton, "",                        { 240, 2520, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"Command4",     GameTypeButton, "",                        {1560, 2520, 1095,  255}, "Frame1", Inherited,    0},
    ControlLayout{"cmdGametype",  Button,         "Submit Gametype",         {3000, 2520, 2535,  255}, "Frame1", Inherited,    0},
    ControlLayout{"txtgametypes", LineEdit,       "",                        {1560, 3000, 2535,  285}, "Frame1", Application,  0},
    ControlLayout{"Command5",     Button,         "Create Map",              {1560, 3600, 2655,  495}, "Frame1", Inherited,    0},
    ControlLayout{"Label8",       Label,          "Start Server right away?",{ 120, 6360, 4215,  495}, "form",   Trebuchet,   18},
    ControlLayout{"opty2",        Option,         "Yes",                     { 960, 6960,  855,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"Option1",      Option,         "No",                      {2280, 6960, 1095,  375}, "form",   Trebuchet,   14.25},
    ControlLayout{"Command7",     Button,         "Save",                    { 240, 7560, 3615,  855}, "form",   MsSansSerif, 18},
};
// clang-format on

}  // namespace

std::span<const ControlLayout> MainWindowLayout() { return Layout; }

const ControlLayout* MainWindowControl(std::string_view name)
{
    const auto found = std::ranges::find_if(Layout, [name](const ControlLayout& row) { return row.name == name; });
    return found == Layout.end() ? nullptr : &*found;
}

std::string_view CaptionOf(const ControlLayout& control)
{
    if (control.kind == MapOption) {
        if (control.name == script::CustomMap.option)
            return script::CustomMap.caption;
        for (const script::MapEntry& map : script::MapTable)
            if (control.name == map.option)
                return map.caption;
    }
    if (control.kind == GameTypeButton)
        for (const script::QuickGameType& type : script::QuickGameTypes)
            if (control.name == type.button)
                return type.caption;
    return control.caption;
}

}  // namespace orvane::ui
