# The fixtures the tests share: the private X session and the Wine
# prefixes. This file is the only one that names them and their locks; a
# test takes them through the functions below.
#
#   ORVANE_IN_XSESSION            command prefix: runs a program on the X session
#   orvane_on_x11_desktop(TEST...)
#       the tests run on the X session, one at a time on its desktop
#   orvane_wine_test(NAME [ON_DISPLAY] [WITHOUT_FONTS] TIMEOUT SECONDS
#                    COMMAND ... [PROPERTIES ...])
#       a test of the Windows build under Wine, in the build's prefix (or,
#       with WITHOUT_FONTS, in the one that has no fonts at all); with
#       ON_DISPLAY on the X session, through tests/windows/in-wine-xsession.sh
#
# The Windows build itself never runs tests: it has none of this.
if(WIN32)
    return()
endif()

# ---- The X session -----------------------------------------------------------

# A private Xvfb with openbox for the tests that need real windows: the
# fixture "x11" starts it before them and stops it after. Its desktop is one,
# so the tests on it take the lock "x11-desktop".
set(ORVANE_XSESSION_STATE "${CMAKE_CURRENT_BINARY_DIR}/xsession")
set(ORVANE_IN_XSESSION "${CMAKE_CURRENT_SOURCE_DIR}/x11/in-xsession.sh" "${ORVANE_XSESSION_STATE}")
add_test(NAME x11.start COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/x11/xsession.sh" start "${ORVANE_XSESSION_STATE}")
add_test(NAME x11.stop COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/x11/xsession.sh" stop "${ORVANE_XSESSION_STATE}")
set_tests_properties(x11.start PROPERTIES FIXTURES_SETUP x11 LABELS x11)
set_tests_properties(x11.stop PROPERTIES FIXTURES_CLEANUP x11 LABELS x11)

function(orvane_on_x11_desktop)
    foreach(_test IN LISTS ARGN)
        set_property(TEST ${_test} APPEND PROPERTY FIXTURES_REQUIRED x11)
        set_property(TEST ${_test} APPEND PROPERTY RESOURCE_LOCK x11-desktop)
    endforeach()
endfunction()

# ---- The Wine prefixes ---------------------------------------------------------

# Only where the host build has a Windows build (cmake/WindowsBuild.cmake).
if(NOT TARGET orvane_windows)
    return()
endif()

# As Wine's Windows programs name a file of this host: the Z: drive is /.
function(orvane_windows_path out path)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# Wine never offers to install Mono or Gecko, writes no menu entries or file
# types into the user's desktop, and finds no display: a program that would
# open a window fails at once instead of waiting for someone to close it.
# Wine maps Unix file names through the locale: without a UTF-8 one (a bare
# system sets none) names outside ASCII cannot be made. C.UTF-8 is in every
# Debian libc.
set(_orvane_wine_environment
    "LC_ALL=C.UTF-8"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=")
set(_orvane_wine_environment_changes
    "DISPLAY=unset:"
    "WAYLAND_DISPLAY=unset:")

# The two prefixes, each a folder of this build with a lock of the same name
# and the fixtures that set it up: the build's prefix with Wine's fonts and a
# .txt association, and one with no fonts at all, as a bare Wine or a
# stripped Windows has (about 700 MB, made once).
set(_orvane_prefix_fixtures_wine-prefix WinePrefix WineAssociations WineFonts)
set(_orvane_prefix_fixtures_wine-prefix-without-fonts WinePrefixWithoutFonts)

# Every test that runs programs in a prefix holds that prefix's lock: the
# tests on the display stop the prefix's server before and after them (see
# tests/windows/in-wine-xsession.sh), which must not happen under another
# test. The prefix and its lock are named here only, so that a test cannot
# hold one prefix's lock while it works in the other.
function(_orvane_in_prefix name prefix)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "COMMAND;PROPERTIES")
    # They run in the build's top folder, as the other Windows tests do.
    add_test(NAME ${name} COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${_orvane_wine_environment};WINEPREFIX=${CMAKE_BINARY_DIR}/${prefix}"
        ENVIRONMENT_MODIFICATION "${_orvane_wine_environment_changes}"
        TIMEOUT ${arg_TIMEOUT}
        RESOURCE_LOCK ${prefix}
        LABELS windows
        ${arg_PROPERTIES})
endfunction()

function(orvane_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ON_DISPLAY;WITHOUT_FONTS" "TIMEOUT" "COMMAND;PROPERTIES")
    set(_prefix wine-prefix)
    if(arg_WITHOUT_FONTS)
        set(_prefix wine-prefix-without-fonts)
    endif()
    set(_command ${arg_COMMAND})
    if(arg_ON_DISPLAY)
        set(_command "${CMAKE_SOURCE_DIR}/tests/windows/in-wine-xsession.sh" "${ORVANE_XSESSION_STATE}"
            "${WINESERVER_EXECUTABLE}" ${_command})
    endif()
    _orvane_in_prefix(${name} ${_prefix} TIMEOUT ${arg_TIMEOUT} COMMAND ${_command}
        PROPERTIES FIXTURES_REQUIRED "${_orvane_prefix_fixtures_${_prefix}}" ${arg_PROPERTIES})
    if(arg_ON_DISPLAY)
        orvane_on_x11_desktop(${name})
    endif()
endfunction()

# Creates the prefix on the first run (some seconds) and updates it after a
# Wine upgrade, so that the tests themselves start quickly.
_orvane_in_prefix(windows.wine_prefix wine-prefix
    COMMAND "${WINE64_EXECUTABLE}" wineboot --init
    TIMEOUT 180
    PROPERTIES FIXTURES_SETUP WinePrefix)

# .txt files open with the tests' recorder instead of notepad; the shell test
# checks what the recorder was given. Wine's own registry names no class for
# .txt, so both keys are set. After wineboot, which would otherwise put
# notepad back.
orvane_windows_path(_orvane_recorder "${ORVANE_WINDOWS_BUILD_DIR}/tests/windows/orvane_open_recorder.exe")
string(REPLACE "\\" "\\\\" _orvane_recorder_reg "${_orvane_recorder}")
set(_orvane_associations "${CMAKE_BINARY_DIR}/wine-associations.reg")
file(WRITE "${_orvane_associations}"
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\.txt]\r\n"
    "@=\"txtfile\"\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]\r\n"
    "@=\"\\\"${_orvane_recorder_reg}\\\" \\\"%1\\\"\"\r\n")
orvane_windows_path(_orvane_associations_windows "${_orvane_associations}")
_orvane_in_prefix(windows.wine_associations wine-prefix
    COMMAND "${WINE64_EXECUTABLE}" reg import "${_orvane_associations_windows}"
    TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED WinePrefix FIXTURES_SETUP WineAssociations)

# Debian's Wine puts no fonts into a prefix; without Wine's own (Tahoma and
# the rest, from the fonts-wine package) Qt falls back to a serif face.
_orvane_in_prefix(windows.wine_fonts wine-prefix
    COMMAND sh -c [=[
        set -- /usr/share/wine/fonts/*.ttf
        [ -f "$1" ] || { echo "No Wine fonts in /usr/share/wine/fonts: install the Debian package fonts-wine." >&2; exit 1; }
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp "$@" "$WINEPREFIX/drive_c/windows/Fonts/"]=]
    TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED WinePrefix FIXTURES_SETUP WineFonts)

# Stops the prefix's wineserver and, with it, every Windows program still
# running there. With none running there is nothing to stop.
_orvane_in_prefix(windows.wine_shutdown wine-prefix
    COMMAND sh -c "\"$0\" -k || true" "${WINESERVER_EXECUTABLE}"
    TIMEOUT 60
    PROPERTIES FIXTURES_CLEANUP "WinePrefix;WineAssociations;WineFonts")

# The prefix without fonts: only the window tests that judge drawn text run
# there, so it is made only with the program.
if(ORVANE_WINDOWS_QT)
    _orvane_in_prefix(windows.wine_prefix_without_fonts wine-prefix-without-fonts
        COMMAND "${WINE64_EXECUTABLE}" wineboot --init
        TIMEOUT 180
        PROPERTIES FIXTURES_SETUP WinePrefixWithoutFonts)
    _orvane_in_prefix(windows.wine_shutdown_without_fonts wine-prefix-without-fonts
        COMMAND sh -c "\"$0\" -k || true" "${WINESERVER_EXECUTABLE}"
        TIMEOUT 60
        PROPERTIES FIXTURES_CLEANUP WinePrefixWithoutFonts)
endif()
