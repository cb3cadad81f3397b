#!/bin/sh
# A private X session for the tests that need real windows: Xvfb on a free
# display and openbox as its window manager.
#   xsession.sh start STATE_DIR   starts both, writes STATE_DIR/display
#   xsession.sh stop STATE_DIR    stops them
set -eu
cmd=$1
state=$2
case "$cmd" in
start)
    mkdir -p "$state"
    "$0" stop "$state" 2>/dev/null || true
    rm -f "$state/display"
    exec 3>"$state/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    exec 3>&-
    i=0
    while [ ! -s "$state/displayfd" ]; do
        i=$((i + 1))
        [ $i -lt 200 ] || { echo "Xvfb did not start:" >&2; cat "$state/xvfb.log" >&2; exit 1; }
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
    i=0
    until DISPLAY=$display xprop -name "$probe" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; do
        i=$((i + 1))
        [ $i -lt 1200 ] && kill -0 "$(cat "$state/openbox.pid")" 2>/dev/null || {
            kill "$probe_pid" 2>/dev/null || true
            echo "openbox did not start managing windows:" >&2
            cat "$state/openbox.log" >&2
            exit 1
        }
        sleep 0.05
    done
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    i=0
    while DISPLAY=$display xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x'; do
        i=$((i + 1))
        [ $i -lt 1200 ] || { echo "openbox still lists a window after its client ended" >&2; exit 1; }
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
