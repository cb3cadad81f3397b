#!/bin/sh
# A package made twice from the same build, in two folders of different
# names, at different times, under different umasks and time zones, gives
# the same bytes; its entries carry the time of the checkout's last commit.
#   reproducible_test.sh WORK_DIR SOURCE_DIR PACKAGE_FILE MAKE_COMMAND...
# MAKE_COMMAND DIR must write DIR/PACKAGE_FILE (a .tar.gz or a .zip). For a
# zip, the PE files in it that this project's toolchain linked (the program
# and Qt's DLLs) carry no link time either.
set -eu
work=$1 source=$2 package=$3
shift 3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

started=$(date +%s)
(umask 022 && TZ=UTC "$@" "$work/first") >"$work/first.log" 2>&1 || { cat "$work/first.log" >&2; fail "the first package failed"; }
# The second starts in a later second than the first, whatever the first took.
while [ "$(date +%s)" = "$started" ]; do sleep 0.1; done
(umask 077 && TZ=Pacific/Kiritimati "$@" "$work/second run, elsewhere") >"$work/second.log" 2>&1 ||
    { cat "$work/second.log" >&2; fail "the second package failed"; }
a="$work/first/$package"
b="$work/second run, elsewhere/$package"
[ -f "$a" ] && [ -f "$b" ] || fail "the command made no $package"

listing() {  # ARCHIVE: its entries with their times, modes and owners
    case $1 in
    *.zip) unzip -Z -l -T "$1" ;;
    *) tar -tv --full-time --numeric-owner -zf "$1" ;;
    esac
}
if ! cmp -s "$a" "$b"; then
    listing "$a" >"$work/a.list"
    listing "$b" >"$work/b.list"
    diff "$work/a.list" "$work/b.list" >&2 || true
    fail "two makes of $package differ ($(cmp -l "$a" "$b" | wc -l) bytes)"
fi

# The entries' times are the last commit's.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1 && [ -e "$source/.git" ]; then
    epoch=$(git -C "$source" log -1 --format=%ct)
    case $package in
    *.zip)
        # A zip keeps even seconds, with no time zone: written as UTC.
        want=$(date -u -d "@$((epoch - epoch % 2))" +%Y%m%d.%H%M%S)
        other=$(unzip -Z -T "$a" | grep '^-' | grep -v -F " $want " | head -n 3)
        ;;
    *)
        want=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
        other=$(TZ=UTC tar -tv --full-time --numeric-owner -zf "$a" | grep -v -F " $want " | head -n 3)
        owners=$(tar -tv --numeric-owner -zf "$a" | awk '$2 != "0/0"' | head -n 3)
        [ -z "$owners" ] || fail "entries not owned by root: $owners"
        ;;
    esac
    [ -z "$other" ] || fail "entries not stamped with the last commit's time ($want): $other"
fi

# No link times in what this project's toolchain linked.
case $package in
*.zip)
    objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
    mkdir "$work/unzipped"
    (cd "$work/unzipped" && unzip -q "$a")
    for f in OrvaneDED.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll; do
        # The header's time, and the export table's (DLLs).
        stamps=$("$objdump" -p "$work/unzipped/$f" | sed -n -e 's/^Time\/Date stamp[[:space:]]*//p' -e t -e 's/^Time\/Date\t*//p')
        printf '%s\n' "$stamps" | grep -v -x -e 'Thu Jan  1 00:00:00 1970' -e 0 >/dev/null &&
            fail "$f carries a link time: $(printf '%s' "$stamps" | tr '\n' ' ')"
    done
    ;;
esac
echo "ok: $package made twice, $(wc -c <"$a") bytes, sha256 $(sha256sum "$a" | cut -c1-64)"
