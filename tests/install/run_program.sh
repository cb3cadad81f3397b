#!/bin/sh
# Starts OrvaneDED from a portable folder on the test X session and works it
# as an operator would, through real key presses:
#   run_program.sh FOLDER [LAUNCH-COMMAND...]
# (default command: FOLDER/OrvaneDED). Checks that the process that shows the
# main window is FOLDER's program; that Save writes Init.TXT into FOLDER and
# hands exactly that path to the desktop's opener; that the Updates window
# loads the browser module from FOLDER; that a killed Save's leftover is gone
# once it has started; that closing both windows ends the
# program; and that the program wrote nothing else into FOLDER.
set -eu

folder=$(cd "$1" && pwd -P)
shift
[ $# -gt 0 ] || set -- "$folder/OrvaneDED"
. "$(dirname "$0")/../x11/xdrive.sh"

work=$(mktemp -d)
pid=""
cleanup() {
    status=$?
    if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$folder/Init.TXT" "$folder/.Init.TXT.saving"
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A desktop of the test's own: a home of its own, and plain text opens with a
# recorder that writes down the path it was given.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The system's data stays readable: Qt finds the MIME database there, without
# which the browser shows the bundled page as a blank.
export XDG_DATA_DIRS="$work/system:/usr/local/share:/usr/share" XDG_CONFIG_DIRS="$work/system"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS"
cat >"$work/record.sh" <<EOF
#!/bin/sh
printf '%s' "\$1" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
EOF
chmod +x "$work/record.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=text/plain;\n' \
    "$work/record.sh" >"$XDG_DATA_HOME/applications/orvane-test-recorder.desktop"
printf '[Default Applications]\ntext/plain=orvane-test-recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

before=$(cd "$folder" && find . | sort)
rm -f "$folder/Init.TXT"
# What a Save killed on FAT leaves: a copy of the script, which the program
# removes as it starts.
printf 'sv_rcon_password "secret"' >"$folder/.Init.TXT.saving"

"$@" >"$work/program.log" 2>&1 &
main=$(xd_window '^Orvane Dedicated Server Ver 1\.5$' 30) || true
[ -n "$main" ] || { cat "$work/program.log" >&2; fail "no main window appeared"; }
pid=$(xd_pid "$main")
exe=$(readlink "/proc/$pid/exe")
[ "$exe" = "$folder/OrvaneDED" ] || fail "the main window belongs to $exe, not to $folder/OrvaneDED"
[ ! -e "$folder/.Init.TXT.saving" ] || fail "the program started and left a killed Save's copy of the script"

# Focus starts in the script box: two lines, then File > Save.
xd_type "$main" 'Sv_name "Installed"'
xd_keys "$main" Return
xd_type "$main" 'sv_maxplayers 8'
# (Sent again when no file comes: a key that comes before its menu is up is
# lost on a busy machine.)
for try in 1 2 3; do
    xd_keys "$main" alt+f Down Return
    ! xd_wait_file "$folder/Init.TXT" 5 || break
    xd_keys "$main" Escape Escape
done
[ -e "$folder/Init.TXT" ] || fail "Save wrote no $folder/Init.TXT"
expected=$(printf 'Sv_name "Installed"\r\nsv_maxplayers 8' | od -An -c)
actual=$(od -An -c "$folder/Init.TXT")
[ "$actual" = "$expected" ] || fail "Init.TXT holds$actual instead of$expected"
xd_wait_file "$work/opened" || fail "Save did not hand Init.TXT to the opener"
opened=$(cat "$work/opened")
[ "$opened" = "$folder/Init.TXT" ] || fail "the opener was given '$opened', not '$folder/Init.TXT'"

# Updates is a menu of its own, right of File and About.
updates=$(xd_menu "$main" '^OrvaneDED Updates$' alt+f Right Right Return) || fail "no Updates window appeared"
# A mapping's path is the rest of its line from the first slash.
module=$(grep -F '/orvane_browser.so' "/proc/$pid/maps" | head -n 1 | sed 's|^[^/]*||')
[ "$module" = "$folder/orvane_browser.so" ] || fail "the Updates window loaded '$module', not $folder/orvane_browser.so"

xd_close "$updates"
xd_close "$main"
xd_wait_exit "$pid" || fail "the program still runs after both windows were closed"
pid=""

after=$(cd "$folder" && find . | sort)
wrote=$(printf '%s\n' "$after" | grep -vxF "$before" || true)
[ "$wrote" = "./Init.TXT" ] || fail "the program wrote into its folder: $wrote"
echo "OK: $folder/OrvaneDED saved $folder/Init.TXT and loaded $module"
