#!/bin/sh
# What the Windows zip holds, read back from the zip itself:
#   package_test.sh OBJDUMP NM ZIP SYSTEM_LIB_DIR WORK_DIR
# - the program, the platform, style and JPEG plugins and the compiler's runtime at
#   its top level (unzipped into the server's folder, OrvaneDED.exe lands
#   there);
# - every DLL that one of its files imports is in it or is Windows' own (an
#   import library of the mingw-w64 SDK, or an API set), and every DLL in it
#   is imported by another of its files: nothing missing, nothing extra;
# - OrvaneDED.exe is a GUI program, and every binary is stripped;
# - the face the program carries has its licence beside it.
set -eu
objdump=$1
nm=$2
zip=$3
system_lib_dir=$4
work=$5

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work/zip"
cd "$work/zip"
unzip -q "$zip"

for f in OrvaneDED.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll \
         Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$f" ] || fail "the zip has no $f at its top level"
done

find . -type f | sed 's|^\./||' | sort >../files
others=$(grep -v -i -E '\.(exe|dll)$' ../files | grep -v -x -F 'DejaVu Fonts License.txt' || true)
[ -z "$others" ] || fail "the zip holds files that are neither programs, DLLs nor the carried face's licence: $others"
# The program carries DejaVu Sans (for a Windows without the form's faces);
# its licence must travel with it.
grep -q 'Bitstream Vera' 'DejaVu Fonts License.txt' 2>/dev/null || fail "the zip has no DejaVu licence at its top level"
# Qt's resources name their files in UTF-16.
LC_ALL=C grep -q -a -P 'D\x00e\x00j\x00a\x00V\x00u\x00S\x00a\x00n\x00s\x00\.\x00t\x00t\x00f' OrvaneDED.exe ||
    fail "OrvaneDED.exe does not carry DejaVuSans.ttf"
grep -i -E '\.(exe|dll)$' ../files >../binaries

# Each file's imports, as "importer<TAB>dll" in lower case.
: >../imports
while read -r f; do
    "$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r' | while read -r dll; do
        printf '%s\t%s\n' "$f" "$dll"
    done >>../imports
done <../binaries
tr 'A-Z' 'a-z' <../imports >../imports.lower
sed 's|.*/||' ../files | tr 'A-Z' 'a-z' >../shipped

while IFS="$(printf '\t')" read -r importer dll; do
    grep -qx -F "$dll" ../shipped && continue
    case $dll in api-ms-*|ext-ms-*) continue ;; esac
    [ -f "$system_lib_dir/lib${dll%.dll}.a" ] && continue
    fail "$importer imports $dll, which the zip lacks and Windows does not have"
done <../imports.lower

cut -f2 ../imports.lower | sort -u >../imported
while read -r f; do
    case $f in
    OrvaneDED.exe|platforms/*|styles/*|imageformats/*) continue ;;  # what Qt and the operator load by name
    esac
    name=$(printf '%s' "$f" | tr 'A-Z' 'a-z')
    grep -qx -F "$name" ../imported || fail "$f is in the zip, but nothing in it imports it"
done <../binaries

"$objdump" -p OrvaneDED.exe | grep -q 'Subsystem.*Windows GUI' || fail "OrvaneDED.exe is not a GUI-subsystem program"
while read -r f; do
    "$objdump" -h "$f" | grep -q '\.debug_' && fail "$f carries debug sections"
    [ -z "$("$nm" "$f" 2>/dev/null)" ] || fail "$f carries a symbol table"
done <../binaries

[ "$failures" -eq 0 ] || exit 1
echo "ok: $(wc -l <../files) files, $(wc -c <"$zip") bytes zipped"
