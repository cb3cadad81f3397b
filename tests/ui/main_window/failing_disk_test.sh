#!/bin/sh
# Save on a disk whose every fsync fails (EIO, after 3 s: injected by
# strace), with the main window closed while the Save waits for the disk,
# once by Alt+F4 and once by File > Exit. The program tells the operator that
# Init.TXT could not be written, the old Init.TXT stays, and the window keeps
# its script until the operator closes it again.
#   failing_disk_test.sh PROGRAM LAYOUT_DUMP
# (LAYOUT_DUMP: orvane_layout_dump, which says where the controls lie)
# Runs on the test X session.
set -eu
program=$1
layout_dump=$2
. "$(dirname "$0")/../../x11/xdrive.sh"

work=$(mktemp -d)
tracer=""
pid=""
cleanup() {
    status=$?
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    [ -z "$tracer" ] || kill "$tracer" 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT INT TERM
fail() {
    echo "FAIL: $*" >&2
    [ -z "${close:-}" ] || shot failure
    exit 1
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$work/server"
cp "$program" "$work/server/OrvaneDED"
init="$work/server/Init.TXT"
layout="$work/layout.txt"
"$layout_dump" >"$layout"

# Whether a thread of process $1 is held by the tracer: only fsync and
# fdatasync stop there (the tracer's filter lets every other call through).
in_fsync() {
    grep -qx ptrace_stop /proc/"$1"/task/*/wchan 2>/dev/null
}
shot() {
    mkdir -p "${ORVANE_TEST_ARTIFACTS:-$work}"
    import -window root "${ORVANE_TEST_ARTIFACTS:-$work}/failing-disk-$1.png" 2>/dev/null || true
}

for close in alt+F4 "File > Exit"; do
    echo "-- Save on a failing disk, then $close"
    printf 'the old script' >"$init"
    # A session bus of the test's own, outside the tracer: without one the
    # program's libraries start one for the display (dbus-launch), which
    # strace -f would follow and wait for after the program ended. Whether
    # the display already had one depended on the tests that ran before.
    dbus-run-session -- strace -f -qq --seccomp-bpf -o "$work/strace.log" -e trace=fsync,fdatasync -e inject=fsync:error=EIO:delay_enter=3000000 \
        "$work/server/OrvaneDED" >"$work/program.log" 2>&1 &
    tracer=$!
    main=$(xd_window '^Orvane Dedicated Server Ver 1\.5$' 30) || true
    [ -n "$main" ] || { cat "$work/program.log" >&2; fail "no main window appeared"; }
    pid=$(xd_pid "$main")
    bar=$(xd_menu_offset "$main" "$(awk '$1 == "form" { print $10 }' "$layout")")

    # Focus starts in the script box.
    xd_type "$main" 'Sv_name "Kept"'
    xd_click_control "$main" "$layout" Command7 "$bar"  # Save
    xd_until 60 in_fsync "$pid" || fail "Save did not reach fsync within 60 s"
    if [ "$close" = alt+F4 ]; then
        xdotool key --clearmodifiers alt+F4
    else
        xdotool key --clearmodifiers alt+f Down Down Return
    fi

    box=$(xd_window '^OrvaneDED$' 20) || true
    [ -n "$box" ] || fail "after $close, no message said that Init.TXT was not written"
    # Its text is shown in the picture; that it is the failed write's, by
    # the only call that failed.
    sleep 0.5
    shot "$(echo "$close" | tr -c 'a-zA-Z0-9\n' -)"
    grep -q 'fsync(.*EIO.*INJECTED' "$work/strace.log" || fail "no fsync failed"
    [ "$(cat "$init")" = 'the old script' ] || fail "the failed Save changed Init.TXT"
    xdotool key --clearmodifiers Return
    xd_gone '^OrvaneDED$' || fail "the message box did not close"

    # The window and its script are still there.
    xd_window '^Orvane Dedicated Server Ver 1\.5$' 5 >/dev/null || fail "the main window is gone after $close"
    xd_click_control "$main" "$layout" txt1 "$bar"  # the script box
    xd_keys "$main" ctrl+a ctrl+c
    kept=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$kept" = 'Sv_name "Kept"' ] || fail "the script box holds '$kept'"

    xd_close "$main"
    xd_wait_exit "$pid" || fail "the program still runs after its window was closed"
    wait "$tracer" || true
    pid="" tracer=""
done
echo "OK: a failed Save is reported whatever closes the window meanwhile"
