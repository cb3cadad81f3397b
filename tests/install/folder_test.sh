#!/bin/sh
# `cmake --install` makes the portable folder:
#   folder_test.sh BUILD_DIR FOLDER APP_ID
# installs BUILD_DIR into FOLDER (afresh) and checks what it holds and that
# the desktop entry starts the program there; then installs it once more
# staged under DESTDIR, where the entry must name the prefix, not the stage.
set -eu
build=$1 folder=$2 id=$3
. "$(dirname "$0")/portable_folder.sh"

rm -rf "$folder"
cmake --install "$build" --prefix "$folder" >/dev/null
check_portable_folder "$folder" "$id"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# A desktop entry quotes the program's path whole, with ", `, $ and \ escaped
# and then the backslashes doubled, and % doubled. (Launching through the
# entry, as a desktop parses it, is the installed-program test's.)
cmake --install "$build" --prefix "$stage/100% sure" >/dev/null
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
echo "OK: $folder"
