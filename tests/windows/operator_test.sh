#!/usr/bin/env bash
# The Windows package as an operator meets it: the zip unzipped into a folder
# of its own, OrvaneDED.exe started from there under Wine (run through
# in-wine-xsession.sh, on the test X session with openbox) and driven with the
# mouse and keyboard through xdotool. Windows are closed the way an operator
# closes them, through the window manager (Alt+F4). The main window's
# controls are found where the Windows build's orvane_layout_dump.exe says.
#   operator_test.sh WINE64 ZIP WORK_DIR ARTIFACT_DIR LAYOUT_DUMP_EXE
# WINEPREFIX names the prefix; its .txt files open with the test's recorder,
# which writes what it was given to the file ORVANE_OPEN_RECORD names.
set -euo pipefail
wine=$1
zip=$2
work=$3
artifacts=$4
layout_dump=$5
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"

caption='Orvane Dedicated Server Ver 1.5'
server=$work/server
record=$work/opened.txt
motd=$WINEPREFIX/drive_c/motd
clipboard_pid=
# Started from elsewhere, in a folder whose path holds nothing of the build's:
# the map finder shows it, and the operator's guide shows the finder.
elsewhere=$(mktemp -d /tmp/OrvaneDED.XXXXXX)

cleanup() {
    [ -z "$clipboard_pid" ] || kill "$clipboard_pid" 2>/dev/null || true
    rm -rf "$elsewhere"
}
trap cleanup EXIT

shot() {  # NAME: the whole screen, as the operator sees it
    mkdir -p "$artifacts"
    import -window root "$artifacts/windows-$1.png" 2>/dev/null || true
}
fail() {
    echo "FAIL: $*" >&2
    shot failure
    exit 1
}
step() { echo "-- $*"; }

# As a Windows program names a file of this host: the Z: drive is /.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

. "$(dirname "${BASH_SOURCE[0]}")/../x11/xdrive.sh"

window() {  # CAPTION: the visible window with exactly this caption, waiting up to 30 s for it
    local id
    id=$(xd_window "^$1\$" 30) || true
    [ -n "$id" ] || fail "no window \"$1\" appeared"
    echo "$id"
}
gone() {  # CAPTION: waits up to 60 s until no such window is shown
    xd_gone "^$1\$" || fail "window \"$1\" is still open"
}
click() {  # WINDOW LEFT TOP WIDTH HEIGHT [BAR]: the middle of a control laid out in twips
    xd_click_twips "$1" "$2" "$3" "$4" "$5" "${6:-0}"
}
press() {  # NAME: the middle of the main window's control so named
    xd_click_control "$main" "$layout" "$1" "$bar" || fail "the layout names no control $1"
}
type_text() {
    xdotool type --delay 20 "$1"
}
# Characters beyond the US keyboard come the way an operator often brings
# them, pasted from elsewhere.
paste() {
    [ -z "$clipboard_pid" ] || kill "$clipboard_pid" 2>/dev/null || true
    printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    clipboard_pid=$!
    xd_until 60 clipboard_holds "$1" || fail "xclip did not take the clipboard"
    # Time for Wine to learn of the clipboard's new owner.
    sleep 0.3
    xdotool key ctrl+v
    sleep 0.3
}
clipboard_holds() {  # TEXT
    [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]
}
# Chooses from the main window's menu bar: clicks the menu at X pixels from
# the left, presses the KEYS and prints the id of the window titled TITLE
# that opens. A key that comes before its menu is up is lost on a busy
# machine, so the keys are sent again (after Escapes) when no such window
# appears.
from_menu() {  # X TITLE KEYS...
    local x=$1 title=$2 try id
    shift 2
    for try in 1 2 3; do
        xdotool windowactivate --sync "$main"
        xdotool mousemove --window "$main" "$x" $((bar / 2)) click 1
        sleep 0.3
        xdotool key "$@"
        id=$(xd_window "^$title\$" 20) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        xdotool key Escape Escape
    done
    fail "no window \"$title\" appeared from the menu"
}
close_window() {  # CAPTION
    xd_close "$(window "$1")"
    gone "$1"
}
answer_message() {  # CAPTION of a message box: reads it, then OK
    local box
    box=$(window "$1")
    sleep 0.3
    shot "$2"
    xdotool windowactivate --sync "$box" key Return
    gone "$1"
}
expect_file() {  # FILE PRINTF-FORMAT WHAT
    printf "$2" >"$work/expected"
    cmp "$work/expected" "$1" || {
        echo "expected:" >&2; od -c "$work/expected" | head -n 20 >&2
        echo "got:" >&2; od -c "$1" | head -n 20 >&2 || true
        fail "$3"
    }
}

# ---- A folder of its own, in a prefix with no other copy of any DLL ---------

rm -rf "$work"
rm -f "$artifacts/windows-failure.png"
mkdir -p "$server"
(cd "$server" && unzip -q "$zip")
others=$(find "$WINEPREFIX/drive_c" \( -iname 'qt6*.dll' -o -iname 'libstdc++-6.dll' -o -iname 'libgcc_s_seh-1.dll' \
    -o -iname 'libwinpthread-1.dll' -o -iname 'qwindows*.dll' \) -print)
[ -z "$others" ] || fail "the prefix holds other copies of the program's DLLs: $others"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH
rm -f "$motd" "$record"
# Where the main window's controls lie, printed by the Windows build with
# the package's own DLLs.
layout=$work/layout.txt
WINEPATH=$(windows_path "$server") "$wine" "$layout_dump" 2>/dev/null | tr -d '\r' >"$layout"
read -r form_width form_height < <(xd_control_px "$layout" form | awk '{ print $3, $4 }') \
    || fail "orvane_layout_dump.exe printed no layout"
export ORVANE_OPEN_RECORD
ORVANE_OPEN_RECORD=$(windows_path "$record")

# Started from elsewhere: Init.TXT belongs beside the program, not in the
# working directory.
step "start"
cd "$elsewhere"
"$wine" "$server/OrvaneDED.exe" >"$work/program.log" 2>&1 &
program=$!
main=$(window "$caption")
[ "$(xdotool getwindowname "$main")" = "$caption" ] || fail "the main window's caption is not \"$caption\""
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry:/ { split($2, s, "x"); print s[1], s[2] }')
# The menu bar sits above the form.
bar=$((height - form_height))
[ "$width" -eq "$form_width" ] && [ "$bar" -gt 10 ] && [ "$bar" -lt 40 ] \
    || fail "the main window is ${width}x${height}, not $form_width wide with the $form_height-pixel form below a menu bar"

# ---- The settings, the message of the day, Save ------------------------------

step "fill in the settings"
press txt1a       # Name
type_text "R"
paste "é"
type_text " Arena"
press txt2        # Password
type_text "pw"
press txt3        # Rcon
type_text "rc"
press txt4        # Max Players
type_text "16"
press txt5        # Mapcycle Timeout
type_text "5"
press optyes2     # Friendly Fire: Yes

step "Set Motd, then Save there"
press Command8    # Set Motd
motd_window=$(window "Message of the Day")
type_text "Welcome to Orvane"
click "$motd_window" 3960 3360 3015 375  # Save
answer_message "Saved" motd_saved
gone "Message of the Day"
[ -f "$motd" ] || fail "Save in the Message of the Day window wrote no drive_c/motd"
expect_file "$motd" 'Welcome to Orvane\r\n' "C:\\motd does not hold the message followed by CR LF"
# The keyboard goes on in the main window, at Set Motd: Space there opens
# the window again.
main_has_focus() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]
}
xd_until 60 main_has_focus || true
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || { shot motd_closed; fail "no keyboard focus in the main window after the Message of the Day window closed itself"; }
xdotool key space
window "Message of the Day" >/dev/null
close_window "Message of the Day"

step "Create Settings, start right away, Save"
press Command6    # Create Settings
press opty2       # Start Server right away?: Yes
sleep 0.3
shot main_window
press Command7    # Save
xd_until 60 test -f "$record" || true
[ -f "$server/Init.TXT" ] || fail "Save wrote no Init.TXT beside OrvaneDED.exe"
[ ! -e "$elsewhere/Init.TXT" ] || fail "Save wrote Init.TXT into the working directory"
script='Sv_name "R\351 Arena"\r\nSv_password "pw"\r\nSv_rcon_password "rc"\r\nsv_maxplayers 16\r\nsv_mapcycle_timeout 5\r\nsv_public true\r\nsv_log_enabled 1\r\nsv_log_echo_chat 1\r\nsv_friendly_fire 3\r\nsv_modt c:/motd\r\nsv_mapcycle_begin'
expect_file "$server/Init.TXT" "$script" "Init.TXT does not hold the script in the ANSI code page, CR LF between lines, no final line end"
[ -f "$record" ] || fail "the shell did not hand Init.TXT to the application associated with .txt files"
expect_file "$record" "$(windows_path "$server/Init.TXT" | sed 's/\\/\\\\/g')\n" \
    "the associated application was not given the path of the Init.TXT beside OrvaneDED.exe"

# ---- The finder and the Updates window, with the script as saved --------------

step "the map finder and the Updates window"
press Command9    # Find Maps
window "Orvane CE Maps" >/dev/null
sleep 0.5
shot map_finder
close_window "Orvane CE Maps"
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 110 $((bar / 2)) click 1  # the Updates menu
window "OrvaneDED Updates" >/dev/null
sleep 0.5
shot updates_window
close_window "OrvaneDED Updates"

# ---- A character the code page cannot hold -----------------------------------

step "an unencodable character in the script is refused"
rm -f "$record"
press txt1        # the script box
xdotool key ctrl+End
paste "Ω"
press Command7    # Save
answer_message "OrvaneDED" refused_init_file
expect_file "$server/Init.TXT" "$script" "the refused save changed Init.TXT"
sleep 1
[ ! -e "$record" ] || fail "a refused save still opened Init.TXT"

step "an unencodable character in the message of the day is refused"
press Command8    # Set Motd
motd_window=$(window "Message of the Day")
paste "Ω"
click "$motd_window" 3960 3360 3015 375  # Save
answer_message "OrvaneDED" refused_motd
window "Message of the Day" >/dev/null
expect_file "$motd" 'Welcome to Orvane\r\n' "the refused save changed C:\\motd"
close_window "Message of the Day"

# ---- The other windows --------------------------------------------------------


# Both pictures are PNG files inside the program, which Qt reads without a
# plugin: the package has no image format plugin at all.
step "the About and Credits pictures"
colours() {  # WINDOW GEOMETRY: the number of colours in that part of the window
    import -window "$1" -crop "$2" +repage -format '%k' info: 2>/dev/null
}
about=$(from_menu 57 About Down Down Return)  # the About menu: Help, About
sleep 0.5
shot about_window
[ "$(colours "$about" 388x128+8+184)" -gt 100 ] || fail "the About window shows no picture"
close_window "About"
credits=$(from_menu 57 Credits Down Down Down Return)  # Help, About, Credits
sleep 0.5
shot credits_window
[ "$(colours "$credits" 180x180+340+300)" -gt 100 ] || fail "the Credits window shows no background picture"
close_window "Credits"

step "an open window shown again comes forward"
# Under Wine as on Windows, a process may bring its own window forward while
# it is the one the operator is using.
active_and_on_top() {  # WINDOW
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] \
        && [ "$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }')" = "$(printf '0x%x' "$1")" ]
}
active_is() {  # WINDOW: waits up to 60 s until the window manager has it active and on top
    xd_until 60 active_and_on_top "$1"
}
press cmdGametype # Submit Gametype
picker=$(window "GameTypes")
active_is "$picker" || fail "the game type picker did not open in front"
placed=$(xdotool getwindowgeometry "$picker")
xdotool windowactivate --sync "$main"
active_is "$main" || fail "the main window could not be brought forward"
press cmdGametype # Submit Gametype again
active_is "$picker" || { shot picker_behind; fail "the open game type picker stayed behind the main window"; }
[ "$(xdotool search --onlyvisible --name '^GameTypes$' | wc -l)" -eq 1 ] || fail "a second picker opened"
[ "$(xdotool getwindowgeometry "$picker")" = "$placed" ] || fail "the picker moved when it came forward"
xdotool windowminimize --sync "$picker"
xdotool windowactivate --sync "$main"
press cmdGametype # Submit Gametype with the picker minimised
active_is "$picker" || { shot picker_minimised; fail "the minimised game type picker was not restored in front"; }
close_window "GameTypes"

step "Exit with the game type picker open"
press cmdGametype # Submit Gametype
picker=$(window "GameTypes")
sleep 0.5
shot game_type_picker
# File > New, Save, Exit; sent again when the main window stays (see from_menu).
for try in 1 2 3; do
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+f
    sleep 0.3
    xdotool key Down Down Return
    ! xd_gone "^$caption\$" 20 || break
    xdotool key Escape Escape
done
gone "$caption"
sleep 1
kill -0 "$program" 2>/dev/null || fail "closing the main window ended the program while the picker was open"
[ -n "$(xdotool search --onlyvisible --name '^GameTypes$' 2>/dev/null)" ] || fail "the picker closed with the main window"
xdotool windowactivate --sync "$picker" key --clearmodifiers alt+F4
xd_until 60 xd_ended "$program" || fail "the program kept running after its last window closed"
wait "$program" || fail "the program ended with status $?"
echo "ok"
