/*
 * Checks how the text of an init script is put together: AppendLine joins lines, and
 * CreateSettings turns the settings into a block of commands. The expected texts are compared byte
 * for byte, line ends included. Eight lines are present whatever the settings, and up to two more
 * follow from the friendly fire answer and the motd flag. The block also carries its first eight
 * lines separately and a flag for a message about the name, so the tests tie these to the full
 * script.
 */
#include "init_script.h"

#include "script_lines.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvane::script {
namespace {

using orvane::testing::Lines;

TEST(AppendLine, JoinsWithCrLfAndLeavesNothingAfterTheLastLine)
{
    EXPECT_EQ(AppendLine("a", "b"), "a\r\nb");
    // The line end goes in front of the new line, so appending an empty line leaves the script
    // ending in CR LF.
    EXPECT_EQ(AppendLine(AppendLine("a", "b"), ""), "a\r\nb\r\n");
}

TEST(AppendLine, OnAnEmptyScriptStartsWithAnEmptyLine)
{
    EXPECT_EQ(AppendLine("", "sv_mapcycle_begin"), "\r\nsv_mapcycle_begin");
}

TEST(CreateSettings, TheTenLineExampleByteForByte)
{
    ServerSettings settings;
    settings.maxPlayers = "16";
    settings.mapcycleTimeout = "5";
    settings.friendlyFire = YesNoChoice::Yes;
    settings.motdFlag = true;

    const SettingsBlock block = CreateSettings(settings);
    // All eight fixed lines plus both optional ones; a Yes to friendly fire is written as 3.
    EXPECT_EQ(block.script, "Sv_name \"\"\r\nSv_password \"\"\r\nSv_rcon_password \"\"\r\nsv_maxplayers 16\r\n"
                            "sv_mapcycle_timeout 5\r\nsv_public true\r\nsv_log_enabled 1\r\nsv_log_echo_chat 1\r\n"
                            "sv_friendly_fire 3\r\nsv_modt c:/motd");
    EXPECT_FALSE(block.nameMessageDue);
}

TEST(CreateSettings, EverythingEmptyGivesEightLinesEndingInTheirBlanksAndQuotes)
{
    const SettingsBlock block = CreateSettings({});
    // Lines with empty values are kept, down to the blank after sv_maxplayers. Only the friendly
    // fire and motd lines drop out, leaving eight of ten.
    EXPECT_EQ(block.script,
              Lines({"Sv_name \"\"", "Sv_password \"\"", "Sv_rcon_password \"\"", "sv_maxplayers ",
                     "sv_mapcycle_timeout ", "sv_public true", "sv_log_enabled 1", "sv_log_echo_chat 1"}));
    EXPECT_EQ(block.beforeNameCheck, block.script);
}

TEST(CreateSettings, TextsAreCopiedAsTypedQuotesAndBlanksIncluded)
{
    ServerSettings settings;
    // Quotes inside a value are not escaped, and numeric fields are not checked, so "sixteen" and
    // "-1" pass through.
    settings.name = "The \"Wolf\" Den ";
    settings.password = " p\"w";
    settings.rconPassword = "r c";
    settings.maxPlayers = "sixteen";
    settings.mapcycleTimeout = "-1";
    const std::string script = CreateSettings(settings).script;
    // Cuts before the sixth line, leaving the five that hold typed text.
    EXPECT_EQ(script.substr(0, script.find("\r\nsv_public")),
              Lines({"Sv_name \"The \"Wolf\" Den \"", "Sv_password \" p\"w\"", "Sv_rcon_password \"r c\"",
                     "sv_maxplayers sixteen", "sv_mapcycle_timeout -1"}));
}

struct TailCase {
    const char* label;
    YesNoChoice friendlyFire;
    bool motd;
    const char* tail;  // what follows line 8
};

// Named in the test's listing by its label, not by its bytes.
void PrintTo(const TailCase& c, std::ostream* out) { *out << c.label; }

class SettingsTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(SettingsTail, FollowsTheAnswers)
{
    ServerSettings settings;
    settings.friendlyFire = GetParam().friendlyFire;
    settings.motdFlag = GetParam().motd;
    const SettingsBlock block = CreateSettings(settings);
    EXPECT_EQ(block.script, block.beforeNameCheck + GetParam().tail);
    // The answers add lines only at the end; the first eight stay the same as for default
    // settings.
    EXPECT_EQ(block.beforeNameCheck, CreateSettings({}).script);
}

// The labels become part of the test names, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, SettingsTail,
                         ::testing::Values(TailCase{"none", YesNoChoice::None, false, ""},
                                           TailCase{"yes", YesNoChoice::Yes, false, "\r\nsv_friendly_fire 3"},
                                           TailCase{"no", YesNoChoice::No, false, "\r\nsv_friendly_fire 1"},
                                           TailCase{"motdOnly", YesNoChoice::None, true, "\r\nsv_modt c:/motd"},
                                           TailCase{"noAndMotd", YesNoChoice::No, true,
                                                    "\r\nsv_friendly_fire 1\r\nsv_modt c:/motd"}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(CreateSettings, NameCheckIsCaseSensitiveAndCoversTheWholeName)
{
    // Just two exact spellings count; other capitals or a blank at either end do not.
    const std::pair<const char*, bool> cases[] = {
        {"Pellwin", true},   {"pellwin", true},  {"PELLWIN", false}, {"Pellwin ", false},
        {" pellwin", false}, {"PellWin", false}, {"", false},
    };
    for (const auto& [name, due] : cases) {
        ServerSettings settings;
        settings.name = name;
        settings.friendlyFire = YesNoChoice::Yes;
        const SettingsBlock block = CreateSettings(settings);
        EXPECT_EQ(block.nameMessageDue, due) << '"' << name << '"';
        EXPECT_EQ(block.script.substr(0, block.script.find("\r\n")), std::string("Sv_name \"") + name + "\"");
        // A due message does not shorten the script: the lines after the check are still there.
        EXPECT_EQ(block.script, block.beforeNameCheck + "\r\nsv_friendly_fire 3") << name;
    }
}

}  // namespace
}  // namespace orvane::script
