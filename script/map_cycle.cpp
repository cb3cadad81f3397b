/*
 * Forms the game-type text and appends the chosen map's line to the script through AppendLine.
 */
#include "map_cycle.h"

namespace orvane::script {

CurrentGameType SetGameType(std::string_view text) { return CurrentGameType(text); }

CurrentGameType SetPickedGameType(std::string_view text) { return Quoted(text); }

MapLine CreateMap(InitScript script, MapChoice choice, std::string_view customMapName, std::string_view gameType)
{
    std::string line;
    if (choice.option >= 1 && choice.option <= static_cast<int>(MapTable.size())) {
        // Options count from 1, the table from 0: option 2 with CTF gives "Sv_mapcycle_add
        // BloodGulch CTF".
        line = MapTable[static_cast<std::size_t>(choice.option - 1)].lineStart;
        line += gameType;
        return {AppendLine(std::move(script), line), false};
    }
    if (choice.option == MapChoice::CustomOption) {
        line = CustomMap.lineStart;
        line += customMapName;
        line += ' ';
        line += gameType;
        return {AppendLine(std::move(script), line), true};
    }
    // Option 0 or one out of range, such as 21, adds nothing.
    return {std::move(script), false};
}

}  // namespace orvane::script
