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
# Stops what start_session started, and waits until it has ended: an X
# server that ends removes its display's socket file, which would rob a
# server started meanwhile on that number of its socket.
stop_session() {
    for p in openbox xvfb; do
        if [ -f "$state/$p.pid" ]; then
            pid=$(cat "$state/$p.pid")
            kill "$pid" 2>/dev/null || true
            # (Reaped here when it is this shell's own, from a failed attempt.)
            wait "$pid" 2>/dev/null || true
            begun=$(date +%s)
            while kill -0 "$pid" 2>/dev/null && in_time "$begun"; do
                sleep 0.05
            done
            rm -f "$state/$p.pid"
        fi
    done
}

# Starts Xvfb on a free display and openbox on it, and waits until openbox
# manages windows. False, with the reason in $why, when a step fails.
start_session() {
    rm -f "$state/display" "$state/displayfd"
    exec 3>"$state/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    exec 3>&-
    begun=$(date +%s)
    while [ ! -s "$state/displayfd" ]; do
        kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || { why="Xvfb ended without naming its display"; return 1; }
        in_time "$begun" || { why="Xvfb named no display within $patience s"; return 1; }
        sleep 0.05
    done
    display=":$(head -n1 "$state/displayfd")"
    # Another X server of this number that was ending as this one started
    # (another test run's) may have removed the socket file: such a display
    # never answers, and another server is started.
    DISPLAY=$display xprop -root >/dev/null 2>&1 || { why="Xvfb named $display, which does not answer"; return 1; }
    DISPLAY=$display openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    # openbox names itself on the root window as soon as it owns the screen,
    # but reads its configuration and theme after that, before it deals with
    # any window: on a busy machine, seconds. It is ready once it has framed
    # a window of this script's, which is then closed and gone before any
    # test's window comes.
    probe=orvane-xsession-probe-$$
    DISPLAY=$display xlogo -title "$probe" >"$state/probe.log" 2>&1 &
    probe_pid=$!
    begun=$(date +%s)
    until DISPLAY=$display xprop -name "$probe" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; do
        why=
        kill -0 "$(cat "$state/openbox.pid")" 2>/dev/null || why="openbox ended before it managed a window"
        kill -0 "$probe_pid" 2>/dev/null || why="xlogo, the window openbox was to manage, ended ($(cat "$state/probe.log"))"
        in_time "$begun" || why="openbox did not manage a window within $patience s"
        if [ -n "$why" ]; then
            kill "$probe_pid" 2>/dev/null || true
            why="$why; openbox said: $(cat "$state/openbox.log")"
            return 1
        fi
        sleep 0.05
    done
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    begun=$(date +%s)
    while DISPLAY=$display xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x'; do
        in_time "$begun" || {
            why="openbox still lists a window $patience s after its client ended: $(DISPLAY=$display xprop -root _NET_CLIENT_LIST 2>&1)"
            return 1
        }
        sleep 0.05
    done
}

case "$cmd" in
start)
    mkdir -p "$state"
    stop_session
    for attempt in 1 2 3; do
        if start_session; then
            echo "$display" >"$state/display"
            echo "X session on $display"
            exit 0
        fi
        echo "X session, attempt $attempt: $why" >&2
        [ ! -s "$state/xvfb.log" ] || { echo "Xvfb said:" >&2; cat "$state/xvfb.log" >&2; }
        stop_session
    done
    exit 1
    ;;
stop)
    stop_session
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
