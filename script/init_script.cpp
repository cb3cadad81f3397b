/*
 * Builds the script as text whose lines are joined by CR LF. The string is passed by value and
 * moved from step to step, so one buffer grows instead of being copied for each line.
 * CreateSettings begins with a plain string, because AppendLine on an empty script would put an
 * empty line first.
 */
#include "init_script.h"

namespace orvane::script {
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

InitScript AppendLine(InitScript script, std::string_view line)
{
    script.reserve(script.size() + LineBreak.size() + line.size());
    script += LineBreak;
    script += line;
    return script;
}

SettingsBlock CreateSettings(const ServerSettings& settings)
{
    InitScript script = "Sv_name " + Quoted(settings.name);
    script = AppendLine(std::move(script), "Sv_password " + Quoted(settings.password));
    script = AppendLine(std::move(script), "Sv_rcon_password " + Quoted(settings.rconPassword));
    script = AppendLine(std::move(script), "sv_maxplayers " + settings.maxPlayers);
    script = AppendLine(std::move(script), "sv_mapcycle_timeout " + settings.mapcycleTimeout);
    script = AppendLine(std::move(script), "sv_public true");
    script = AppendLine(std::move(script), "sv_log_enabled 1");
    script = AppendLine(std::move(script), "sv_log_echo_chat 1");

    SettingsBlock block;
    // Copied, not moved: the lines below still extend script.
    block.beforeNameCheck = script;
    // Only these two spellings match; "PELLWIN" or a trailing blank leaves it false.
    block.nameMessageDue = settings.name == "Pellwin" || settings.name == "pellwin";

    // None adds no line, so an unanswered question leaves the setting out.
    if (settings.friendlyFire == YesNoChoice::Yes)
        script = AppendLine(std::move(script), "sv_friendly_fire 3");
    else if (settings.friendlyFire == YesNoChoice::No)
        script = AppendLine(std::move(script), "sv_friendly_fire 1");
    if (settings.motdFlag)
        script = AppendLine(std::move(script), "sv_modt c:/motd");
    block.script = std::move(script);
    return block;
}

}  // namespace orvane::script
