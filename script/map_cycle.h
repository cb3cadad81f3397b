// Map-cycle lines: the built-in maps, the custom map and the game types.
#pragma once

#include "init_script.h"

#include <array>
#include <string>
#include <string_view>

namespace orvane::script {

struct MapEntry {
    std::string_view option;     // the option button in the MapCycle frame
    std::string_view caption;    // what the operator reads
    std::string_view lineStart;  // what the line begins with; the game type follows directly
};

// The 19 built-in maps. Several write another identifier than their caption.
inline constexpr std::array<MapEntry, 19> MapTable{{
    {"opt1", "Battle Creek", "Sv_mapcycle_add BeaverCreek "},
    {"opt2", "Blood Gulch", "Sv_mapcycle_add BloodGulch "},
    {"opt3", "Boarding Action", "Sv_mapcycle_add BoardingAction "},
    {"opt4", "Chill Out", "Sv_mapcycle_add ChillOut "},
    {"opt5", "Chiron TL34", "Sv_mapcycle_add Chiron "},
    {"opt6", "Damnation", "Sv_mapcycle_add Damnation "},
    {"opt7", "Danger Canyon", "Sv_mapcycle_add DangerCanyon "},
    {"opt8", "Death Island", "Sv_mapcycle_add DeathIsland "},
    {"opt9", "Derelict", "Sv_mapcycle_add Derelict "},
    {"opt10", "Gephyrophobia", "Sv_mapcycle_add Gephyrophobia "},
    {"opt11", "Hang 'Em High", "Sv_mapcycle_add HangemHigh "},
    {"opt12", "Ice Fields", "Sv_mapcycle_add IceFields "},
    {"opt13", "Infinity", "Sv_mapcycle_add Infinity "},
    {"opt14", "Longest", "Sv_mapcycle_add Longest "},
    {"opt15", "Prisoner", "Sv_mapcycle_add Prisoner "},
    {"opt16", "RatRace", "Sv_mapcycle_add RatRace "},
    {"opt17", "SideWinder", "Sv_mapcycle_add Sidewinder "},
    {"opt18", "Timberland", "Sv_mapcycle_add Timberland "},
    {"opt19", "Wizard", "Sv_mapcycle_add Wizard "},
}};

// The twentieth option: the map named in the custom map box. Its line is
// lineStart + the custom name + a blank + the game type.
inline constexpr MapEntry CustomMap{"opt20", "Custom Map", "Sv_mapcycle_add "};

// Which map option is selected: 0 for none, 1 to 19 for MapTable[option - 1],
// CustomOption for the custom map.
struct MapChoice {
    static constexpr int None = 0;
    static constexpr int CustomOption = 20;
    int option = None;
};

// The text written after the map; may carry its own double quotes.
using CurrentGameType = std::string;

// The six quick game-type buttons of the MapCycle frame.
struct QuickGameType {
    std::string_view button;
    std::string_view caption;
    std::string_view value;
};

inline constexpr std::array<QuickGameType, 6> QuickGameTypes{{
    {"cmd1", "CTF", "CTF"},
    {"cmd2", "Slayer", "Slayer"},
    {"Command1", "Team Slayer", "\"Team Slayer\""},
    {"Command2", "Race", "Race"},
    {"Command3", "King", "King"},
    {"Command4", "Oddball", "Oddball"},
}};

// The 38 names of the game type picker, in its order.
inline constexpr std::array<std::string_view, 38> GameTypeCatalogue{
    "CTF",
    "Assault",
    "Slayer",
    "Team Slayer",
    "King",
    "Team King",
    "Crazy King",
    "Oddball",
    "Team Oddball",
    "Juggernaut",
    "Race",
    "Team Race",
    "Classic Slayer",
    "Classic Elimination",
    "Classic Endurance",
    "Classic Snipers",
    "Classic Reverse Tag",
    "Classic Juggernaut",
    "Classic King",
    "Classic Crazy King",
    "Classic Rally",
    "Classic Invasion",
    "Classic CTF Pro",
    "Classic Team Rally",
    "Classic Team King",
    "Classic Slayer Pro",
    "Classic Phantoms",
    "Classic Rockets",
    "Classic Oddball",
    "Classic Accumulate",
    "Classic Stalker",
    "Classic King Pro",
    "Classic Race",
    "Classic CTF",
    "Classic Iron CTF",
    "Classic Team Race",
    "Classic Team Ball",
    "Classic Team Slayer",
};

// The game type exactly as given (the quick buttons).
CurrentGameType SetGameType(std::string_view text);

// The game type between double quotes (the picker), even for one word.
CurrentGameType SetPickedGameType(std::string_view text);

struct MapLine {
    InitScript script;
    bool clearCustomMap = false;  // the custom map box is emptied after a custom line
};

// Appends one map-cycle line for the chosen map; with no map chosen the
// script is returned unchanged.
MapLine CreateMap(InitScript script, MapChoice choice, std::string_view customMapName, std::string_view gameType);

}  // namespace orvane::script
