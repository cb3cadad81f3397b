#!/bin/sh
# Runs a command on the test X session started by xsession.sh.
#   in-xsession.sh STATE_DIR COMMAND [ARG...]
set -eu
state=$1
shift
DISPLAY=$(cat "$state/display")
export DISPLAY
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
exec "$@"
