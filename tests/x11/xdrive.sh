# Works real windows on an X display as an operator does: key presses and
# clicks go through the X server (XTest, by xdotool) to whichever window has
# the focus, and windows are closed through the window manager, so that the
# program sees a real close. Sourced by POSIX sh scripts; needs xdotool, and
# ImageMagick's import for screenshots.

# The id of the first visible window whose title matches the extended
# regular expression $1, waiting up to $2 seconds (default 20).
xd_window() {
    timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Runs the command $2... every tenth of a second until it succeeds, for up
# to $1 seconds by the clock (not by tries: on a busy machine each try may
# take long); false if it never did. The deadlines are generous: a wait ends
# as soon as its condition holds.
xd_until() {
    xd_limit=$1
    shift
    xd_begun=$(date +%s)
    until "$@"; do
        [ $(($(date +%s) - xd_begun)) -lt "$xd_limit" ] || return 1
        sleep 0.1
    done
}

# Whether no visible window's title matches $1.
xd_no_window() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# Waits up to $2 seconds (default 60) until no visible window's title
# matches $1; false if one still does.
xd_gone() {
    xd_until "${2:-60}" xd_no_window "$1"
}

# The process that owns window $1 (_NET_WM_PID).
xd_pid() {
    xdotool getwindowpid "$1"
}

# Brings window $1 forward and gives it the focus.
xd_activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    sleep 0.2
}

# Key presses into window $1, in xdotool's names (alt+f Down Return).
xd_keys() {
    xd_activate "$1"
    shift
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.25
    done
}

# A menu item of window $1 that opens a window titled $2 (an extended regular
# expression), reached by the keys that follow (alt+f Right Down Return);
# prints the new window's id. A key that comes before its menu is up is lost
# on a busy machine, so the keys are sent again (after Escapes) when no such
# window appears; false after three tries.
xd_menu() {
    win=$1 title=$2
    shift 2
    for try in 1 2 3; do
        xd_keys "$win" "$@"
        opened=$(xd_window "$title" 10)
        if [ -n "$opened" ]; then
            echo "$opened"
            return 0
        fi
        xd_keys "$win" Escape Escape
    done
    return 1
}

# Text typed into the focused control of window $1.
xd_type() {
    xd_activate "$1"
    xdotool type --clearmodifiers --delay 8 "$2"
}

# Twips $1 in pixels, rounded to the nearest, as the windows place their
# controls (ui/form/twips.h): 15 twips to a pixel.
xd_px() {
    echo $(( ($1 + 7) / 15 ))
}

# A click at the centre of a control of window $1 laid out in twips (left,
# top, width, height), $6 pixels below the window's top (the menu bar's
# height, or a frame's top in pixels), $7 pixels from its left.
xd_click_twips() {
    x=$(( ${7:-0} + $(xd_px "$2") + $(xd_px "$4") / 2 ))
    y=$(( ${6:-0} + $(xd_px "$3") + $(xd_px "$5") / 2 ))
    xd_activate "$1"
    xdotool mousemove --window "$1" "$x" "$y" click 1
    sleep 0.2
}

# Where the main window's control named $2 lies in its client area, in
# pixels ("LEFT TOP WIDTH HEIGHT"), as the layout file $1 says (what
# orvane_layout_dump printed); nothing and false where it names none.
xd_control_px() {
    awk -v name="$2" '$1 == name { print $3, $4, $5, $6; found = 1 } END { exit !found }' "$1"
}

# A click at the middle of the main window $1's control named $3, as the
# layout file $2 places it, $4 pixels below the window's top (the menu bar's
# height).
xd_click_control() {
    place=$(xd_control_px "$2" "$3") || { echo "xd_click_control: $2 has no control $3" >&2; return 1; }
    set -- "$1" "$2" "$3" "${4:-0}" $place
    x=$(( $5 + $7 / 2 ))
    y=$(( $4 + $6 + $8 / 2 ))
    xd_activate "$1"
    xdotool mousemove --window "$1" "$x" "$y" click 1
    sleep 0.2
}

# How far the client area of window $1 lies below its top: the window's
# height less the form's height in twips $2 (a menu bar's height).
xd_menu_offset() {
    height=$(xwininfo -id "$1" | sed -n 's/^ *Height: *//p')
    echo $(( height - $(xd_px "$2") ))
}

# Closes window $1 as its close box would (Alt+F4 under openbox).
xd_close() {
    xd_keys "$1" alt+F4
}

# Whether process $1 has ended (gone, or a zombie not yet reaped).
xd_ended() {
    [ ! -d "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# Waits up to $2 seconds (default 60) for process $1 to end; false if it
# does not.
xd_wait_exit() {
    xd_until "${2:-60}" xd_ended "$1"
}

# Waits up to $2 seconds (default 60) for file $1 to exist.
xd_wait_file() {
    xd_until "${2:-60}" test -e "$1"
}

# A screenshot of window $1 with its window-manager frame, into $2.
xd_shot() {
    xd_activate "$1"
    sleep 0.4
    import -frame -window "$1" "$2"
}
