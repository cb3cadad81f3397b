# What a portable folder of OrvaneDED holds, and checks of it. Sourced.

# Every file of the folder, one a line, for the application id $1: the
# program, the module it loads, the desktop-entry script, the project's
# licence, and under share/
# the desktop entry, the icon in five sizes and the AppStream metadata.
portable_files() {
    cat <<LIST
./LICENSE
./OrvaneDED
./install-desktop-entry
./orvane_browser.so
./share/applications/$1.desktop
./share/icons/hicolor/16x16/apps/$1.png
./share/icons/hicolor/256x256/apps/$1.png
./share/icons/hicolor/32x32/apps/$1.png
./share/icons/hicolor/48x48/apps/$1.png
./share/icons/hicolor/64x64/apps/$1.png
./share/metainfo/$1.metainfo.xml
LIST
}

# Folder $1 holds exactly the files of a portable folder for id $2, each
# icon is a PNG of its size, and every library the program and the module
# need is found on this system.
check_portable_folder() {
    actual=$(cd "$1" && find . ! -type d | LC_ALL=C sort)
    expected=$(portable_files "$2" | LC_ALL=C sort)
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: $1 does not hold what a portable folder holds:" >&2
        printf '%s\n' "$expected" >"${TMPDIR:-/tmp}/orvane-expected.$$"
        printf '%s\n' "$actual" | diff "${TMPDIR:-/tmp}/orvane-expected.$$" - >&2 || true
        rm -f "${TMPDIR:-/tmp}/orvane-expected.$$"
        return 1
    fi
    for size in 16 32 48 64 256; do
        file "$1/share/icons/hicolor/${size}x$size/apps/$2.png" | grep -q "PNG image data, $size x $size," || {
            echo "FAIL: the ${size}x$size icon is not a $size x $size PNG" >&2
            return 1
        }
    done
    for binary in OrvaneDED orvane_browser.so; do
        if ldd "$1/$binary" | grep 'not found' >&2; then
            echo "FAIL: $binary needs libraries this system does not have" >&2
            return 1
        fi
    done
}

# The Exec line of desktop entry $1.
desktop_exec() {
    sed -n 's/^Exec=//p' "$1"
}

# A fresh portable folder: build $1 installed into folder $2.
install_portable_folder() {
    rm -rf "$2"
    cmake --install "$1" --prefix "$2" >/dev/null
}
