#!/bin/sh
# `cmake --install` makes the portable folder:
#   folder_test.sh BUILD_DIR APP_ID
# installs BUILD_DIR into temporary folders and checks what they hold and that
# the desktop entry names the program there; then installs it once more
# staged under DESTDIR, where the entry must name the prefix, not the stage.
set -eu
build=$1 id=$2
. "$(dirname "$0")/portable_folder.sh"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder="$stage/Orvane \$erver \"1\""
install_portable_folder "$build" "$folder"
check_portable_folder "$folder" "$id"

# A desktop entry quotes the program's path whole, with ", `, $ and \ escaped
# and then the backslashes doubled, and % doubled. (Launching through the
# entry, as a desktop parses it, is the installed-program test's.)
install_portable_folder "$build" "$stage/100% sure"
for prefix in "$folder" "$stage/100% sure"; do
    quoted=$(printf '%s' "$prefix/OrvaneDED" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
    exec_value=$(desktop_exec "$prefix/share/applications/$id.desktop")
    [ "$exec_value" = "\"$quoted\"" ] || {
        echo "FAIL: Exec=$exec_value does not start $prefix/OrvaneDED" >&2
        exit 1
    }
done
DESTDIR=$stage/root cmake --install "$build" --prefix /opt/orvane-server >/dev/null
check_portable_folder "$stage/root/opt/orvane-server" "$id"
exec_value=$(desktop_exec "$stage/root/opt/orvane-server/share/applications/$id.desktop")
[ "$exec_value" = '"/opt/orvane-server/OrvaneDED"' ] || {
    echo "FAIL: staged under DESTDIR, Exec=$exec_value; expected the prefix, \"/opt/orvane-server/OrvaneDED\"" >&2
    exit 1
}
# Without --prefix, CMake's default /usr/local would be the folder, where the
# program cannot write: refused, with the command that names one, and nothing
# installed (staged under DESTDIR, so that a fault cannot reach the system).
if [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")" = /usr/local ]; then
    if DESTDIR=$stage/default cmake --install "$build" >"$stage/default.log" 2>&1; then
        echo "FAIL: cmake --install without --prefix installed into /usr/local:" >&2
        cat "$stage/default.log" >&2
        exit 1
    fi
    grep -q -- "--prefix" "$stage/default.log" && grep -q "portable folder" "$stage/default.log" || {
        echo "FAIL: the refusal does not name the portable folder and --prefix:" >&2
        cat "$stage/default.log" >&2
        exit 1
    }
    [ ! -e "$stage/default" ] || {
        echo "FAIL: the refused install wrote $(cd "$stage/default" && find . ! -type d | head -n 3)" >&2
        exit 1
    }
fi
echo "OK: portable folders at $folder, $stage/100% sure and, staged, /opt/orvane-server"
