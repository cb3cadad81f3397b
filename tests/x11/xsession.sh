#!/bin/sh
# A private X session for the tests that need real windows: Xvfb on a free
# display and openbox as its window manager.
#   xsession.sh start STATE_DIR   starts both, writes STATE_DIR/display
#   xsession.sh stop STATE_DIR    stops them
set -eu
cmd=$1
state=$2
# How long each step may take: generous, for a machine busy with other work;
# the waits end as soon as their condition holds.
patience=180
# Whether the step begun at $1 (seconds since the epoch) still has time.
in_time() { [ $(($(date +%s) - $1)) -lt "$patience" ]; }
case "$cmd" in
start)
    mkdir -p "$state"
    "$0" stop "$state" 2>/dev/null || true
    rm -f "$state/display"
    exec 3>"$state/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    exec 3>&-
    begun=$(date +%s)
    while [ ! -s "$state/displayfd" ]; do
        kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || {
            echo "Xvfb ended without naming its display:" >&2; cat "$state/xvfb.log" >&2; exit 1; }
        in_time "$begun" || {
            echo "Xvfb named no display within $patience s:" >&2; cat "$state/xvfb.log" >&2; exit 1; }
        sleep 0.05
    done
    display=":$(head -n1 "$state/displayfd")"
    DISPLAY=$display openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    # openbox names itself on the root window as soon as it owns the screen,
    # but reads its configuration and theme after that, before it deals with
    # any window: on a busy machine, seconds. It is ready once it has framed
    # a window of this script's, which is then closed and gone before any
    # test's window comes.
    probe=orvane-xsession-probe-$$
    DISPLAY=$display xlogo -title "$probe" >/dev/null 2>&1 &
    probe_pid=$!
    begun=$(date +%s)
    until DISPLAY=$display xprop -name "$probe" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; do
        problem=
        kill -0 "$(cat "$state/openbox.pid")" 2>/dev/null || problem="openbox ended before it managed a window"
        kill -0 "$probe_pid" 2>/dev/null || problem="xlogo, the window openbox was to manage, ended"
        in_time "$begun" || problem="openbox did not manage a window within $patience s"
        if [ -n "$problem" ]; then
            kill "$probe_pid" 2>/dev/null || true
            echo "$problem:" >&2
            cat "$state/openbox.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    begun=$(date +%s)
    while DISPLAY=$display xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x'; do
        in_time "$begun" || {
            echo "openbox still lists a window $patience s after its client ended:" >&2
            DISPLAY=$display xprop -root _NET_CLIENT_LIST >&2 || true
            exit 1
        }
        sleep 0.05
    done
    echo "$display" >"$state/display"
    echo "X session on $display"
    ;;
stop)
    for p in openbox xvfb; do
        if [ -f "$state/$p.pid" ]; then
            kill "$(cat "$state/$p.pid")" 2>/dev/null || true
            rm -f "$state/$p.pid"
        fi
    done
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
