#!/bin/sh
# What the Windows zip holds, read back from the zip itself:
#   package_test.sh OBJDUMP NM ZIP SYSTEM_LIB_DIR WORK_DIR
# - the program, the platform and style plugins and the compiler's runtime at
#   its top level (unzipped into the server's folder, OrvaneDED.exe lands
#   there), and no image format plugin: the pictures need none;
# - every DLL that one of its files imports is in it or is Windows' own (an
#   import library of the mingw-w64 SDK, or an API set), and every DLL in it
#   is imported by another of its files: nothing missing, nothing extra;
# - OrvaneDED.exe is a GUI program, and every binary is stripped;
# - the face the program carries has its licence beside it;
# - the project's licence, and notices that cover every binary: each has its
#   section, every licence text a section names is in the zip and every one
#   in the zip is named; third-party code found in a DLL's own bytes is named
#   in its section; Qt's section says where its exact source is and how to
#   build and replace it.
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

for f in OrvaneDED.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll \
         Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
         LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [ -f "$f" ] || fail "the zip has no $f at its top level"
done
[ ! -e imageformats ] || fail "the zip ships image format plugins: $(ls imageformats)"

find . -type f | sed 's|^\./||' | sort >../files
others=$(grep -v -i -E '\.(exe|dll)$' ../files | grep -v -x -F -e 'DejaVu Fonts License.txt' -e LICENSE.txt \
         -e THIRD-PARTY-NOTICES.txt | grep -v -E '^licenses/[^/]+\.txt$' || true)
[ -z "$others" ] || fail "the zip holds files that are neither programs, DLLs nor notices: $others"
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

# ---- Licences and notices ----------------------------------------------------

grep -q '^MIT License' LICENSE.txt && grep -q 'The OrvaneDED project' LICENSE.txt ||
    fail "LICENSE.txt is not the project's MIT licence"
tr -d '\r' <THIRD-PARTY-NOTICES.txt >../notices
# A binary's section: from the line that is its path to the next empty line.
section() { awk -v f="$1" '$0 == f { on = 1; next } on && /^$/ { exit } on' ../notices; }
texts_of() { section "$1" | sed -n 's/^    Text: //p' | tr ',' '\n' | sed 's/^ *//'; }
: >../named
while read -r f; do
    s=$(section "$f")
    [ -n "$s" ] || { fail "THIRD-PARTY-NOTICES.txt has no section for $f"; continue; }
    printf '%s\n' "$s" | grep -q '^    Licence: ' || fail "the notices of $f name no licence"
    texts_of "$f" >>../named
done <../binaries
sort -u ../named -o ../named
while read -r t; do
    [ -f "$t" ] || fail "the notices name $t, which the zip lacks"
done <../named
grep -E '^licenses/' ../files | while read -r t; do
    grep -qx -F "$t" ../named || echo "$t"
done >../unnamed
[ ! -s ../unnamed ] || fail "licence texts no notice names: $(tr '\n' ' ' <../unnamed)"

# Third-party code seen in a DLL's own bytes, and the name its notices must give it.
while IFS='|' read -r dll evidence name; do
    LC_ALL=C grep -q -a -F "$evidence" "$dll" || { fail "$dll has no '$evidence': pick other evidence of $name"; continue; }
    section "$dll" | grep -q -i -F -- "- $name" || fail "$dll carries $name ('$evidence'), which its notices do not name"
done <<'TABLE'
Qt6Core.dll|quantifier does not follow a repeatable item|PCRE2
Qt6Core.dll|Mark Adler|Data Compression Library (zlib)
Qt6Gui.dll|HB_OPTIONS|HarfBuzz
Qt6Gui.dll|libpng version|LibPNG
TABLE
# The compiler's runtime, under the GPL with the GCC Runtime Library
# Exception; winpthreads, with mingw-w64's.
holds() {  # BINARY TEXT: one of the licence texts the binary's notices name holds TEXT
    texts_of "$1" | while read -r t; do grep -q -i -F -- "$2" "$t" 2>/dev/null && echo yes; done | grep -q yes
}
for dll in libstdc++-6.dll libgcc_s_seh-1.dll OrvaneDED.exe; do
    holds "$dll" 'GCC Runtime Library Exception' || fail "the licence texts of $dll lack the GCC Runtime Library Exception"
done
holds libwinpthread-1.dll winpthreads || fail "the licence texts of libwinpthread-1.dll do not cover winpthreads"
holds OrvaneDED.exe 'Bitstream Vera' || fail "the licence texts of OrvaneDED.exe lack the carried face's"

# Qt's LGPL: its text, the exact source (the host's Qt, which the Windows one
# is built from) and how to replace the DLLs.
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' licenses/Qt-LGPL-3.0-only.txt 2>/dev/null ||
    fail "the zip has no LGPL text (licenses/Qt-LGPL-3.0-only.txt)"
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
grep -q -F "apt-get source qt6-base=$qt_version" ../notices ||
    fail "the notices do not name the exact Qt source, qt6-base $qt_version"
grep -q 'tools/qt-for-windows' ../notices || fail "the notices do not say how to build Qt for Windows again"
for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    section "$dll" | grep -q 'LGPL-3.0' || fail "the notices of $dll do not name the LGPL"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok: $(wc -l <../files) files, $(wc -c <"$zip") bytes zipped"
