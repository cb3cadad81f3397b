#!/bin/sh
# Runs a Qt Test program of the Windows build under Wine, on the windows
# platform: Qt for Windows and the compiler's runtime DLLs are found through
# WINEPATH, Qt's plugins through QT_PLUGIN_PATH, with no copies beside it.
#   qt-test-under-wine.sh WINE64 QT_PREFIX RUNTIME_DIR[:RUNTIME_DIR...] TEST_EXE
# Qt Test writes to a console, and a program under Wine from here has none:
# the log goes to a file, shown once the test is done.
set -eu
wine=$1
qt=$2
runtime=$3
test=$4
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

path=$(windows_path "$qt/bin")
old_ifs=$IFS
IFS=:
for dir in $runtime; do
    path="$path;$(windows_path "$dir")"
done
IFS=$old_ifs
WINEPATH=$path
QT_PLUGIN_PATH=$(windows_path "$qt/plugins")
export WINEPATH QT_PLUGIN_PATH

log=$(mktemp)
trap 'rm -f "$log"' EXIT
cd "$(dirname "$test")"
status=0
"$wine" "$test" -o "$(windows_path "$log"),txt" || status=$?
cat "$log"
exit $status
