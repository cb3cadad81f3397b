#!/bin/sh
# The Linux archive, as an operator meets it, on the test X session:
#   archive_test.sh CPACK_CONFIG PACKAGE_NAME APP_ID
# makes the archive with cpack, unpacks it into an empty folder, puts it into
# a menu of the test's own with install-desktop-entry, and starts the program
# there and through that menu entry: Save writes Init.TXT into the unpacked
# folder.
set -eu
config=$1 name=$2 id=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/portable_folder.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
archive="$work/out/$name.tar.gz"
[ -f "$archive" ] || fail "cpack made no $name.tar.gz: $(ls "$work/out")"

# One folder at the top, named like the archive.
top=$(tar -tzf "$archive" | sed 's|/.*||' | sort -u)
[ "$top" = "$name" ] || fail "the archive's top level is '$top', not the one folder $name"
unpacked="$work/server's folder"
mkdir "$unpacked"
tar -xzf "$archive" -C "$unpacked"
folder="$unpacked/$name"
check_portable_folder "$folder" "$id"
for binary in OrvaneDED orvane_browser.so; do
    file "$folder/$binary" | grep -q ', stripped' || fail "$binary is not stripped"
done

# As unpacked, the entry names no folder (it cannot know it) and is valid.
entry="$folder/share/applications/$id.desktop"
[ "$(desktop_exec "$entry")" = OrvaneDED ] || fail "the archive's entry already names a folder: $(desktop_exec "$entry")"
report=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate on the archive's entry: $report"

# install-desktop-entry completes it and puts a copy into the user's menu,
# and the icon in each size into the user's icon theme, which the entry
# names; --remove takes both out again. xdg-utils also keeps files of its own
# in the home, which is the test's.
menu="$work/data/applications/$id.desktop"
as_user() {
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config" "$@"
}
# Where gtk-update-icon-cache is missing, as on a bare system, xdg-utils
# also writes for old GNOME into ~/.icons: a PATH that has everything but it.
bare_path="$work/bin-without-icon-cache"
mkdir "$bare_path"
old_ifs=$IFS
IFS=:
for dir in $PATH; do
    # A name found twice on PATH keeps its first place's program.
    [ -n "$(ls -A "$dir" 2>/dev/null)" ] && ln -s "$dir"/* "$bare_path/" 2>/dev/null || true
done
IFS=$old_ifs
rm -f "$bare_path/gtk-update-icon-cache"
# PATH, and a ~/.icons folder the user had before ("own") or none ("none").
menu_round_trip() {
    rm -rf "$work/home" "$work/data"
    mkdir "$work/home"
    [ "$2" = none ] || mkdir "$work/home/.icons"
    PATH=$1 as_user "$folder/install-desktop-entry" >/dev/null
    for written in "$entry" "$menu"; do
        report=$(desktop-file-validate "$written" 2>&1) || true
        [ -z "$report" ] || fail "desktop-file-validate on $written: $report"
        [ "$(desktop_exec "$written")" = "\"$folder/OrvaneDED\"" ] ||
            fail "$written starts $(desktop_exec "$written"), not $folder/OrvaneDED"
    done
    grep -qxF "Icon=$id" "$menu" || fail "the menu entry does not name the icon $id: $(grep '^Icon=' "$menu")"
    for size in 16 32 48 64 256; do
        cmp -s "$folder/share/icons/hicolor/${size}x$size/apps/$id.png" \
            "$work/data/icons/hicolor/${size}x$size/apps/$id.png" || fail "the ${size}x$size icon is not in the user's theme"
    done
    PATH=$1 as_user "$folder/install-desktop-entry" --remove >/dev/null
    [ ! -e "$menu" ] || fail "--remove left $menu"
    left=$(find "$work/data/icons" "$work/home/.icons" -name "$id.png" 2>/dev/null || true)
    [ -z "$left" ] || fail "--remove left the icons $left"
    # Nor anything of xdg-utils' own: its menu file, the folders and links it
    # made (but the configuration folder itself, which a real home always
    # has, and the user's own ~/.icons).
    keep=$work/home/.config
    [ "$2" = none ] || keep=$work/home/.icons
    left=$(find "$work/data" "$work/home" -mindepth 1 ! -path "$work/home/.config" ! -path "$keep")
    [ -z "$left" ] || fail "--remove left $left (PATH $1, ~/.icons: $2)"
}
menu_round_trip "$PATH" none
menu_round_trip "$bare_path" none
menu_round_trip "$bare_path" own

# Started in the folder as ./OrvaneDED, as an operator does from a terminal,
# and from the menu of a desktop of its own, as a desktop launches it.
"$here/run_program.sh" "$folder" sh -c 'cd "$1" && exec ./OrvaneDED' sh "$folder"
"$here/run_program.sh" "$folder" sh -c \
    '"$1/install-desktop-entry" >/dev/null && exec gio launch "$XDG_DATA_HOME/applications/$2.desktop"' \
    sh "$folder" "$id"
