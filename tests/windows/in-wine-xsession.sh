#!/bin/sh
# Runs a command that starts Windows programs under Wine on the test X
# session that tests/x11/xsession.sh started.
#   in-wine-xsession.sh STATE_DIR WINESERVER COMMAND [ARG...]
#
# A Wine prefix's programs all draw through the display its first program
# found: a wineserver that the display-less Windows tests started would give
# these programs no windows. So the prefix's server is stopped before (the
# tests that share the prefix hold a lock on it) and again after, which also
# ends anything the command left running there.
set -eu
state=$1
wineserver=$2
shift 2
DISPLAY=$(cat "$state/display")
export DISPLAY
# Qt for Windows has only its own platform plugin; a Linux choice must not
# reach it through the environment.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
stop_server() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}
stop_server
status=0
"$@" || status=$?
stop_server
exit $status
