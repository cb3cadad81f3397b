/*
 * Pins down, byte for byte, the lines added to a map cycle script and the quoting of game type
 * names. CreateMap takes the script so far and returns it with CR LF, the command, the map and the
 * game type appended, plus a flag that asks the caller to empty the custom map box. The option
 * number selects a row of MapTable or the text of that box; other numbers leave the script alone.
 * The game type goes in as given, so its quotes must already be there, which is what
 * SetPickedGameType adds.
 */
#include "map_cycle.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane::script {
namespace {

TEST(MapTable, NineteenMapsEachWritingItsIdentifierThenABlank)
{
    // Caption and identifier are listed separately because one cannot be derived from the other:
    // "Battle Creek" writes BeaverCreek and "SideWinder" writes Sidewinder.
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"Battle Creek", "BeaverCreek"},
        {"Blood Gulch", "BloodGulch"},
        {"Boarding Action", "BoardingAction"},
        {"Chill Out", "ChillOut"},
        {"Chiron TL34", "Chiron"},
        {"Damnation", "Damnation"},
        {"Danger Canyon", "DangerCanyon"},
        {"Death Island", "DeathIsland"},
        {"Derelict", "Derelict"},
        {"Gephyrophobia", "Gephyrophobia"},
        {"Hang 'Em High", "HangemHigh"},
        {"Ice Fields", "IceFields"},
        {"Infinity", "Infinity"},
        {"Longest", "Longest"},
        {"Prisoner", "Prisoner"},
        {"RatRace", "RatRace"},
        {"SideWinder", "Sidewinder"},
        {"Timberland", "Timberland"},
        {"Wizard", "Wizard"},
    };
    ASSERT_EQ(std::size(expected), MapTable.size());
    for (std::size_t i = 0; i < MapTable.size(); ++i) {
        // Options count from 1 and the table from 0, so row 0 is "opt1".
        const int option = static_cast<int>(i) + 1;
        EXPECT_EQ(MapTable[i].option, "opt" + std::to_string(option));
        EXPECT_EQ(MapTable[i].caption, expected[i].first);
        // The box text "custom" is passed along to show that a map from the table ignores it.
        const MapLine line = CreateMap("x", MapChoice{option}, "custom", "CTF");
        EXPECT_EQ(line.script, "x\r\nSv_mapcycle_add " + std::string(expected[i].second) + " CTF") << expected[i].first;
        EXPECT_FALSE(line.clearCustomMap);
    }
}

TEST(CreateMap, WithoutAGameTypeTheLineEndsInTheBlank)
{
    EXPECT_EQ(CreateMap("", MapChoice{2}, "", "").script, "\r\nSv_mapcycle_add BloodGulch ");
}

TEST(CreateMap, CustomMapWritesTheBoxTextAndEmptiesTheBox)
{
    const MapLine line = CreateMap("s", MapChoice{MapChoice::CustomOption}, "bloodgulch2", "\"Team King\"");
    EXPECT_EQ(line.script, "s\r\nSv_mapcycle_add bloodgulch2 \"Team King\"");
    EXPECT_TRUE(line.clearCustomMap);
}

TEST(CreateMap, CustomMapWithAnEmptyBoxHasTwoBlanksInARow)
{
    // One blank follows the command and one precedes the game type; with no map name between them
    // they meet.
    EXPECT_EQ(CreateMap("s", MapChoice{MapChoice::CustomOption}, "", "Race").script, "s\r\nSv_mapcycle_add  Race");
}

TEST(CreateMap, NoMapChosenChangesNothing)
{
    // Besides None, a number below and one above the valid options must be harmless, not index
    // outside the table.
    for (const int option : {MapChoice::None, -1, 21}) {
        const MapLine line = CreateMap("a\r\nb", MapChoice{option}, "custom", "CTF");
        EXPECT_EQ(line.script, "a\r\nb");
        EXPECT_FALSE(line.clearCustomMap);
    }
}

TEST(CreateMap, RepeatingAppendsTheSameLineAgain)
{
    const std::string once = CreateMap("", MapChoice{19}, "", "King").script;
    EXPECT_EQ(CreateMap(once, MapChoice{19}, "", "King").script,
              "\r\nSv_mapcycle_add Wizard King\r\nSv_mapcycle_add Wizard King");
}

TEST(GameTypes, QuickButtonsAreUnquotedButTeamSlayer)
{
    std::set<std::string_view> buttons;
    for (const QuickGameType& quick : QuickGameTypes) {
        buttons.insert(quick.button);
        const bool twoWords = quick.caption.find(' ') != std::string_view::npos;
        // For "Team Slayer" the button's value already carries the quotes that SetPickedGameType
        // would add; a one-word caption is written bare.
        EXPECT_EQ(SetGameType(quick.value), twoWords ? SetPickedGameType(quick.caption) : std::string(quick.caption));
    }
    EXPECT_EQ(buttons, (std::set<std::string_view>{"cmd1", "cmd2", "Command1", "Command2", "Command3", "Command4"}));
    EXPECT_EQ(QuickGameTypes[2].value, "\"Team Slayer\"");
}

TEST(GameTypes, PickedNamesAreAlwaysQuoted)
{
    EXPECT_EQ(SetPickedGameType("CTF"), "\"CTF\"");
    EXPECT_EQ(SetPickedGameType(""), "\"\"");
    // Quotes inside a name are neither escaped nor removed.
    EXPECT_EQ(SetPickedGameType("My \"Own\" Type"), "\"My \"Own\" Type\"");
    EXPECT_NE(SetPickedGameType("CTF"), SetGameType("CTF"));
}

TEST(GameTypes, CatalogueHoldsThirtyEightDistinctNamesInOrder)
{
    EXPECT_EQ(GameTypeCatalogue.front(), "CTF");
    EXPECT_EQ(GameTypeCatalogue[5], "Team King");
    EXPECT_EQ(GameTypeCatalogue[12], "Classic Slayer");
    EXPECT_EQ(GameTypeCatalogue.back(), "Classic Team Slayer");
    // A set drops repeats, so a size of 38 shows that the names are distinct.
    EXPECT_EQ(std::set<std::string_view>(GameTypeCatalogue.begin(), GameTypeCatalogue.end()).size(), 38u);
}

}  // namespace
}  // namespace orvane::script
