#!/bin/sh
# The installed program, away from the build tree, on the test X session:
#   program_test.sh BUILD_DIR APP_ID
# installs BUILD_DIR into a temporary folder and starts the program through
# the folder's desktop entry, as a desktop parses and launches it.
set -eu
build=$1 id=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/portable_folder.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/Orvane \$erver \"1\""
install_portable_folder "$build" "$folder"
"$here/run_program.sh" "$folder" gio launch "$folder/share/applications/$id.desktop"
