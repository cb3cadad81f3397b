#!/usr/bin/env bash
# tools/qt-for-windows around its long build, with the download, the unpacking
# and the build's tools standing in (each a small script that logs its call)
# and the real script, shell and file system:
# - a build that fails, or is stopped, leaves no prefix that looks complete,
#   keeps the log of a failure and nothing of its temporary trees;
# - a completed build is stamped, and the next call names it without running
#   anything; a build with other settings (an older prefix) is left alone;
# - the build records each DLL's third-party code (tools/qt-attributions);
# - missing mingw-w64 is named with the package that brings it.
#   qt_for_windows_test.sh SCRIPT WORK_DIR
set -euo pipefail
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/stubs" "$work/system"
calls=$work/calls

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The few system programs the script uses, and nothing else: a PATH without
# the real mingw-w64, cmake, apt-get or dpkg-source.
for tool in bash sh env cat cut head tail sha256sum mkdir rm mv cp chmod chown id du awk sed grep tee ls \
            nproc date sleep flock gcc dirname basename setsid touch; do
    ln -s "$(command -v "$tool")" "$work/system/$tool"
done
stub() {  # NAME BODY
    printf '#!/bin/bash\necho "%s $*" >>"%s"\n%s\n' "$1" "$calls" "$2" >"$work/stubs/$1"
    chmod +x "$work/stubs/$1"
}
stub dpkg-query 'echo -n "6.4.2+dfsg-10"'
stub x86_64-w64-mingw32-g++-posix 'case $1 in -dumpversion) echo 12-posix ;; *) echo "x86_64-w64-mingw32-g++-posix (GCC) 12-posix" ;; esac'
stub x86_64-w64-mingw32-gcc-posix ':'
stub x86_64-w64-mingw32-windres ':'
stub ninja ':'
# tools/qt-attributions SOURCE BUILD PREFIX ...: its record in the prefix.
stub python3 'mkdir -p "$4/share/orvaneded" && echo "{}" >"$4/share/orvaneded/qt-attributions.json"'
stub dpkg-source 'mkdir -p "${@: -1}"'
# apt-get update, apt-get source --download-only: a .dsc in the working directory.
stub apt-get 'case " $* " in *" source "*) touch qt6-base_6.4.2+dfsg-10.dsc ;; esac'
# cmake: configure; --build as STUB_BUILD says (ok, fail, hang); --install
# puts the files the script looks for into the prefix it was configured with.
stub cmake '
case $1 in
--build)
    echo "[1/2] Building CXX object a.obj"
    case ${STUB_BUILD:-ok} in
    fail) echo "FAILED: a.obj"; echo "a.cpp:1: error: broken"; exit 1 ;;
    hang) touch "$STUB_WORK/building"; sleep 60 ;;
    esac
    echo "[2/2] Linking CXX shared library Qt6Core.dll" ;;
--install)
    prefix=$(cat "$STUB_WORK/prefix")
    for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll plugins/platforms/qwindows.dll \
             plugins/styles/qwindowsvistastyle.dll lib/cmake/Qt6/qt.toolchain.cmake; do
        mkdir -p "$(dirname "$prefix/$f")" && echo x >"$prefix/$f"
    done ;;
*)
    for a in "$@"; do case $a in -DCMAKE_INSTALL_PREFIX=*) echo "${a#*=}" >"$STUB_WORK/prefix" ;; esac; done ;;
esac'
# The machine's own apt sources and os-release are read as they are.

run() {  # expected status, then the call; output in $work/out
    local expected=$1 status=0
    shift
    env -i PATH="$work/stubs:$work/system" HOME="$work/home" ORVANE_CACHE_DIR="$work/cache" \
        STUB_WORK="$work" ORVANE_QT_JOBS=1 "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$expected" ] || fail "$* ended with $status, not $expected: $(cat "$work/err")"
}
run 0 "$script" --prefix
prefix=$(cat "$work/out")
case $prefix in
"$work/cache/qt-6.4.2-x86_64-w64-mingw32-gcc12-posix-"?*) ;;
*) fail "the prefix $prefix is not named after the Qt version, the target, the compiler and the settings" ;;
esac
# A prefix of other settings, as an earlier version of the script built it.
older=$work/cache/qt-6.4.2-x86_64-w64-mingw32-gcc12-posix
mkdir -p "$older/bin"
echo "qt6-base 6.4.2+dfsg-10; older settings" >"$older/orvaneded-qt.stamp"
echo old >"$older/bin/Qt6Core.dll"
leftovers() { ls -A "$work/cache" | grep -E '^\.(build|install)-' || true; }

# ---- A failed build ------------------------------------------------------------
run 1 env STUB_BUILD=fail "$script"
[ ! -e "$prefix" ] || fail "a failed build left $prefix"
[ -z "$(leftovers)" ] || fail "a failed build left its temporary trees: $(leftovers)"
grep -q 'compiling Qt failed; the full log is' "$work/err" || fail "a failed build did not say so: $(cat "$work/err")"
grep -q 'error: broken' "$work/err" || fail "a failed build did not show the compiler's error"
[ -s "$prefix.log" ] || fail "a failed build kept no log"
run 1 "$script" --check

# ---- A build stopped half-way --------------------------------------------------
# As Ctrl+C or a CI job's end stops it: the whole process group.
setsid env -i PATH="$work/stubs:$work/system" HOME="$work/home" ORVANE_CACHE_DIR="$work/cache" STUB_WORK="$work" \
    STUB_BUILD=hang ORVANE_QT_JOBS=1 "$script" >/dev/null 2>"$work/err" &
builder=$!
# Up to 60 s by the clock, for a busy machine.
for ((end = SECONDS + 60; SECONDS < end; )); do
    [ -e "$work/building" ] && break
    sleep 0.1
done
[ -e "$work/building" ] || fail "the stopped build did not get to compiling within 60 s"
kill -TERM -- "-$builder"
wait "$builder" 2>/dev/null || true
[ ! -e "$prefix" ] || fail "a stopped build left $prefix"
[ -z "$(leftovers)" ] || fail "a stopped build left its temporary trees: $(leftovers)"

# ---- A completed build, and the next call ----------------------------------------
run 0 "$script"
[ "$(tail -n1 "$work/out")" = "$prefix" ] || fail "the build did not name its prefix: $(cat "$work/out")"
[ -f "$prefix/orvaneded-qt.stamp" ] || fail "the completed build has no stamp"
[ -f "$prefix/bin/Qt6Core.dll" ] || fail "the completed build's files are not in $prefix"
[ -z "$(leftovers)" ] || fail "a completed build left its temporary trees: $(leftovers)"
[ -f "$prefix/share/orvaneded/qt-attributions.json" ] || fail "the completed build did not record its attributions"
grep -q '^python3 .*/qt-attributions .* qt6-base 6.4.2+dfsg-10 ' "$calls" || fail "tools/qt-attributions was not run"
[ "$(cat "$older/bin/Qt6Core.dll" 2>/dev/null)" = old ] || fail "the build of new settings touched the older prefix $older"
grep -q '^apt-get .*-o Dir::Etc::sourcelist=/dev/null' "$calls" || fail "apt was not given a configuration of its own"
grep -q '^apt-get .*source --download-only qt6-base=6.4.2+dfsg-10' "$calls" \
    || fail "the source of the installed version was not asked for"
grep -q '^dpkg-source .*-x .*qt6-base_6.4.2+dfsg-10.dsc' "$calls" || fail "the source was not unpacked by dpkg-source"
grep -q 'compiling' "$work/err" || fail "the build showed no progress"
: >"$calls"
run 0 "$script"
[ "$(cat "$work/out")" = "$prefix" ] || fail "the second call did not name the prefix"
calls_made=$(grep -v -E '^(dpkg-query|x86_64-w64-mingw32-g\+\+-posix) ' "$calls" || true)
[ -z "$calls_made" ] || fail "the second call ran more than the version checks: $calls_made"
run 0 "$script" --check

# ---- Missing mingw-w64 -------------------------------------------------------------
rm "$work/stubs/x86_64-w64-mingw32-g++-posix"
run 3 "$script"
grep -q 'x86_64-w64-mingw32-g++-posix not found: install the Debian package g++-mingw-w64-x86-64-posix' "$work/err" \
    || fail "missing mingw-w64 was not named with its package: $(cat "$work/err")"

[ "$failures" -eq 0 ] || exit 1
echo ok
