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
    # openbox is managing once it owns the WM_S0 selection.
    i=0
    until DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        i=$((i + 1))
        [ $i -lt 200 ] || { echo "openbox did not start:" >&2; cat "$state/openbox.log" >&2; exit 1; }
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
