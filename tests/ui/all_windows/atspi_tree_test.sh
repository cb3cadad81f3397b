#!/bin/sh
# Runs atspi_tree_test.py against the program as a screen reader meets it: a
# session bus and an accessibility bus of the test's own (dbus-run-session,
# at-spi-bus-launcher), the program started with Qt's accessibility on, in a
# home of its own. Run on the test X session (in-xsession.sh).
#   atspi_tree_test.sh PROGRAM TEST_SCRIPT
set -eu
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${ORVANE_ATSPI_INSIDE:-}" ]; then
    ORVANE_ATSPI_INSIDE=1 exec dbus-run-session -- "$0" "$@"
fi
program=$1
test=$2
home=$(mktemp -d)
launcher= app=
cleanup() {
    for pid in $app $launcher; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    XDG_CACHE_HOME=$home/cache
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
# Qt joins the accessibility bus only when told to, or when a reader runs.
QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
app=$!
/usr/bin/python3 "$test"
