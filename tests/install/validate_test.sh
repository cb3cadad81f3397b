#!/bin/sh
# The installed desktop entry or AppStream metadata, as its validator sees it:
#   validate_test.sh BUILD_DIR APP_ID desktop|metainfo
# Either validator must have nothing to say (desktop-file-validate exits 0
# on warnings, so its report must also be empty). appstreamcli, pedantic,
# may only say that it does not know the id's top-level domain: the
# project's domain is under the reserved .example.
set -eu
build=$1 id=$2 what=$3
. "$(dirname "$0")/portable_folder.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
install_portable_folder "$build" "$work/Orvane Server"
case $what in
desktop) report=$(desktop-file-validate "$work/Orvane Server/share/applications/$id.desktop" 2>&1) ;;
metainfo) report=$(appstreamcli validate --pedantic --no-net "$work/Orvane Server/share/metainfo/$id.metainfo.xml" 2>&1) ;;
*) echo "usage: $0 BUILD_DIR APP_ID desktop|metainfo" >&2; exit 2 ;;
esac || { printf '%s\n' "$report" >&2; exit 1; }
printf '%s\n' "$report"
case $what in
desktop) [ -z "$report" ] ;;
metainfo) ! printf '%s\n' "$report" | grep -E '^[EWP]:|^I:' | grep -v '^I: [^ ]* cid-maybe-not-rdns ' ;;
esac
