# The core built a second time, for Windows with mingw-w64, and its tests run
# under Wine as part of this build's CTest run (tests named windows.*).
#
# The Windows build is an external project over this same source tree. Its
# tests run in a Wine prefix of their own inside this build tree, with no
# display, and a cleanup fixture stops that prefix's wineserver afterwards,
# so nothing of Wine outlives the test run.

if(NOT ORVANE_BUILD_TESTS)
    return()
endif()

set(_orvane_mingw_target x86_64-w64-mingw32)
find_program(MINGW_W64_CXX NAMES ${_orvane_mingw_target}-g++-posix
    DOC "mingw-w64 C++ compiler (posix threads) for the Windows tests")
find_program(MINGW_W64_CC NAMES ${_orvane_mingw_target}-gcc-posix
    DOC "mingw-w64 C compiler (posix threads) for the Windows tests")
# Debian's wine64 package installs the loader outside PATH.
find_program(WINE64_EXECUTABLE NAMES wine64
    HINTS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
    DOC "Wine's 64-bit loader, to run the Windows tests")
set(_orvane_wine_hints /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin)
if(WINE64_EXECUTABLE)
    get_filename_component(_orvane_wine_dir "${WINE64_EXECUTABLE}" DIRECTORY)
    list(PREPEND _orvane_wine_hints "${_orvane_wine_dir}")
endif()
# Only to stop the prefix's server: the loader starts the one beside itself.
find_program(WINESERVER_EXECUTABLE NAMES wineserver64 wineserver
    HINTS ${_orvane_wine_hints}
    DOC "The wineserver that goes with WINE64_EXECUTABLE")

set(_orvane_missing)
foreach(_tool MINGW_W64_CXX MINGW_W64_CC WINE64_EXECUTABLE WINESERVER_EXECUTABLE)
    if(NOT ${_tool})
        list(APPEND _orvane_missing ${_tool})
    endif()
endforeach()
if(_orvane_missing)
    string(REPLACE ";" ", " _orvane_missing "${_orvane_missing}")
    message(WARNING
        "No Windows tests: ${_orvane_missing} not found. They need the Debian packages "
        "g++-mingw-w64-x86-64-posix and wine64; or configure with -DORVANE_WINDOWS_TESTS=OFF.")
    return()
endif()

# The program itself needs a Qt built for mingw-w64, which Debian does not
# ship. Building it is a step of its own (tools/qt-for-windows, which
# tools/dev runs first); configuring only finds it: ORVANE_WINDOWS_QT_PREFIX,
# else the cache that script fills. Without it the core's Windows tests still
# run.
option(ORVANE_WINDOWS_PROGRAM "Also build OrvaneDED.exe and its zip for Windows" ON)
set(ORVANE_WINDOWS_QT_PREFIX "" CACHE PATH
    "A Qt 6 for x86_64-w64-mingw32 to build OrvaneDED.exe with; empty: the one tools/qt-for-windows has cached")
set(_orvane_windows_qt "")
if(ORVANE_WINDOWS_PROGRAM AND ORVANE_BUILD_UI)
    if(ORVANE_WINDOWS_QT_PREFIX)
        set(_orvane_windows_qt "${ORVANE_WINDOWS_QT_PREFIX}")
    else()
        # --check builds nothing: it says whether the cache holds a complete build.
        execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" --check
            RESULT_VARIABLE _orvane_qt_rc OUTPUT_QUIET ERROR_QUIET)
        if(_orvane_qt_rc EQUAL 0)
            execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" --prefix
                OUTPUT_VARIABLE _orvane_windows_qt OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
    endif()
    if(_orvane_windows_qt AND NOT EXISTS "${_orvane_windows_qt}/lib/cmake/Qt6/Qt6Config.cmake")
        message(WARNING "${_orvane_windows_qt} holds no Qt 6 (lib/cmake/Qt6/Qt6Config.cmake).")
        set(_orvane_windows_qt "")
    endif()
    if(_orvane_windows_qt)
        message(STATUS "Qt for Windows: ${_orvane_windows_qt}")
    else()
        message(WARNING
            "No OrvaneDED.exe for Windows: no Qt for Windows was found. Build it with tools/qt-for-windows "
            "(tools/dev does so first) or name one with -DORVANE_WINDOWS_QT_PREFIX=DIR. "
            "The core's Windows tests still run; -DORVANE_WINDOWS_PROGRAM=OFF skips the program.")
    endif()
endif()

set(_orvane_windows_program_args -DORVANE_BUILD_UI:BOOL=OFF)
if(_orvane_windows_qt)
    # Qt's tools (moc, rcc, uic) are the host's, from the same Qt version.
    get_filename_component(_orvane_host_qt_cmake_dir "${Qt6_DIR}/.." ABSOLUTE)
    set(_orvane_windows_program_args
        -DORVANE_BUILD_UI:BOOL=ON
        "-DCMAKE_FIND_ROOT_PATH:PATH=${_orvane_windows_qt}"
        -DQT_HOST_PATH:PATH=/usr
        "-DQT_HOST_PATH_CMAKE_DIR:PATH=${_orvane_host_qt_cmake_dir}")
endif()

include(ExternalProject)

# The build settings as this build has them. Values go into an initial-cache
# script, so characters CMake would read as syntax are escaped.
set(_orvane_forced ORVANE_BUILD_UI ORVANE_BUILD_BENCHMARKS ORVANE_WINDOWS_TESTS ORVANE_BUILD_TESTS
    ORVANE_WINDOWS_PROGRAM ORVANE_WINDOWS_QT_PREFIX)
set(_orvane_cache_args)
get_cmake_property(_orvane_cache_variables CACHE_VARIABLES)
foreach(_var IN LISTS _orvane_cache_variables)
    if(NOT _var MATCHES "^ORVANE_" OR _var IN_LIST _orvane_forced)
        continue()
    endif()
    get_property(_type CACHE ${_var} PROPERTY TYPE)
    if(_type STREQUAL "INTERNAL" OR _type STREQUAL "STATIC")
        continue()
    endif()
    set(_value "${${_var}}")
    string(REPLACE "\\" "\\\\" _value "${_value}")
    string(REPLACE "\"" "\\\"" _value "${_value}")
    string(REPLACE "$" "\\$" _value "${_value}")
    list(APPEND _orvane_cache_args "-D${_var}:${_type}=${_value}")
endforeach()

set(_orvane_windows_build "${CMAKE_BINARY_DIR}/windows")
# The Windows build's cache keeps the directories of the Qt it found first
# (Qt6_DIR and the like): after a switch to a Qt of other settings, another
# prefix, it starts afresh.
set(_orvane_qt_seen "${_orvane_windows_build}/orvaneded-qt-prefix.txt")
set(_orvane_qt_before "")
if(EXISTS "${_orvane_qt_seen}")
    file(READ "${_orvane_qt_seen}" _orvane_qt_before)
endif()
if(NOT _orvane_qt_before STREQUAL _orvane_windows_qt)
    file(REMOVE "${_orvane_windows_build}/CMakeCache.txt")
    file(WRITE "${_orvane_qt_seen}" "${_orvane_windows_qt}")
endif()
set(_orvane_build_type "${CMAKE_BUILD_TYPE}")
if(NOT _orvane_build_type)
    set(_orvane_build_type RelWithDebInfo)
endif()

ExternalProject_Add(orvane_windows
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${_orvane_windows_build}"
    PREFIX "${CMAKE_BINARY_DIR}/windows-project"
    CMAKE_ARGS
        "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-w64.cmake"
        "-DCMAKE_BUILD_TYPE=${_orvane_build_type}"
    CMAKE_CACHE_ARGS
        ${_orvane_cache_args}
        ${_orvane_windows_program_args}
        # Only the benchmark that runs under Wine (bench/long_line).
        -DORVANE_BUILD_BENCHMARKS:BOOL=${ORVANE_BUILD_BENCHMARKS}
        -DORVANE_WINDOWS_TESTS:BOOL=OFF
        -DORVANE_BUILD_TESTS:BOOL=ON
        -DBUILD_TESTING:BOOL=ON
    INSTALL_COMMAND ""
    # The sources are this tree's own: the Windows build checks them each time.
    BUILD_ALWAYS ON)

# ---- Tests -----------------------------------------------------------------

# As Wine's Windows programs name a file of this host: the Z: drive is /.
function(_orvane_windows_path out path)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# .txt files open with the test's recorder instead of notepad; the shell test
# checks what the recorder was given. Wine's own registry names no class for
# .txt, so both keys are set.
_orvane_windows_path(_orvane_recorder "${_orvane_windows_build}/tests/windows/orvane_open_recorder.exe")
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
_orvane_windows_path(_orvane_associations_windows "${_orvane_associations}")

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

# Every test that runs programs in a prefix holds that prefix's lock: the
# tests on the display stop the prefix's server before and after them (see
# tests/windows/in-wine-xsession.sh), which must not happen under another
# test. PREFIX names the prefix's folder in this build, and its lock
# (wine-prefix unless given); LOCKS are other locks the test holds. The
# prefix and its lock are named here only, so that a test cannot hold one
# prefix's lock while it works in the other.
function(_orvane_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;PREFIX" "COMMAND;LOCKS;PROPERTIES")
    if(NOT arg_PREFIX)
        set(arg_PREFIX wine-prefix)
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${_orvane_wine_environment};WINEPREFIX=${CMAKE_BINARY_DIR}/${arg_PREFIX}"
        ENVIRONMENT_MODIFICATION "${_orvane_wine_environment_changes}"
        TIMEOUT ${arg_TIMEOUT}
        RESOURCE_LOCK "${arg_PREFIX};${arg_LOCKS}"
        LABELS windows
        ${arg_PROPERTIES})
endfunction()

# Creates the prefix on the first run (some seconds) and updates it after a
# Wine upgrade, so that the tests themselves start quickly.
_orvane_wine_test(windows.wine_prefix
    COMMAND "${WINE64_EXECUTABLE}" wineboot --init
    TIMEOUT 180
    PROPERTIES FIXTURES_SETUP WinePrefix)

# After wineboot, which would otherwise put notepad back.
_orvane_wine_test(windows.wine_associations
    COMMAND "${WINE64_EXECUTABLE}" reg import "${_orvane_associations_windows}"
    TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED WinePrefix FIXTURES_SETUP WineAssociations)

# Debian's Wine puts no fonts into a prefix; without Wine's own (Tahoma and
# the rest, from the fonts-wine package) Qt falls back to a serif face.
_orvane_wine_test(windows.wine_fonts
    COMMAND sh -c [=[
        set -- /usr/share/wine/fonts/*.ttf
        [ -f "$1" ] || { echo "No Wine fonts in /usr/share/wine/fonts: install the Debian package fonts-wine." >&2; exit 1; }
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp "$@" "$WINEPREFIX/drive_c/windows/Fonts/"]=]
    TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED WinePrefix FIXTURES_SETUP WineFonts)

# Stops the prefix's wineserver and, with it, every Windows program still
# running there. With none running there is nothing to stop.
_orvane_wine_test(windows.wine_shutdown
    COMMAND sh -c "\"$0\" -k || true" "${WINESERVER_EXECUTABLE}"
    TIMEOUT 60
    PROPERTIES FIXTURES_CLEANUP "WinePrefix;WineAssociations;WineFonts")

# One CTest test per executable; GoogleTest's own output names what failed.
foreach(_orvane_exe IN ITEMS
        "core:tests/orvane_core_tests.exe"
        "platform:tests/windows/orvane_windows_tests.exe")
    string(REPLACE ":" ";" _orvane_exe "${_orvane_exe}")
    list(GET _orvane_exe 0 _orvane_name)
    list(GET _orvane_exe 1 _orvane_file)
    get_filename_component(_orvane_dir "${_orvane_windows_build}/${_orvane_file}" DIRECTORY)
    _orvane_wine_test(windows.${_orvane_name}
        COMMAND "${WINE64_EXECUTABLE}" "${_orvane_windows_build}/${_orvane_file}" --gtest_color=no
        TIMEOUT 300
        PROPERTIES
            WORKING_DIRECTORY "${_orvane_dir}"
            FIXTURES_REQUIRED "WinePrefix;WineAssociations")
endforeach()

# ---- Qt for Windows, the set-up step ------------------------------------------

# Around the long build: failed and stopped builds, the stamp, the second call.
if(ORVANE_BUILD_UI)
    add_test(NAME windows.qt_for_windows
        COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/qt_for_windows_test.sh"
            "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" "${CMAKE_BINARY_DIR}/qt-for-windows-test")
    set_tests_properties(windows.qt_for_windows PROPERTIES TIMEOUT 120 LABELS windows)
endif()

# ---- The program, from its zip ------------------------------------------------

if(NOT _orvane_windows_qt)
    return()
endif()

set(_orvane_package_zip "${_orvane_windows_build}/OrvaneDED-${PROJECT_VERSION}-windows-x64.zip")
find_program(MINGW_W64_OBJDUMP NAMES ${_orvane_mingw_target}-objdump DOC "mingw-w64 objdump, to read import tables")
find_program(MINGW_W64_NM NAMES ${_orvane_mingw_target}-nm DOC "mingw-w64 nm, to look for symbols")
include(${CMAKE_CURRENT_LIST_DIR}/MingwFiles.cmake)
orvane_mingw_file_dir(_orvane_system_lib_dir "${MINGW_W64_CXX}" libkernel32.a)

add_test(NAME windows.package
    COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/package_test.sh"
        "${MINGW_W64_OBJDUMP}" "${MINGW_W64_NM}" "${_orvane_package_zip}" "${_orvane_system_lib_dir}"
        "${CMAKE_BINARY_DIR}/windows-package-test")
set_tests_properties(windows.package PROPERTIES TIMEOUT 120 LABELS windows)
# The face the program carries, cut at build time, against the whole face.
find_program(ORVANE_PYTHON3 NAMES python3 HINTS /usr/bin DOC "Python 3 with fontTools (Debian's python3-fonttools)")
add_test(NAME windows.carried_face
    COMMAND "${ORVANE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/windows/carried_face_test.py" "${_orvane_windows_build}")
set_tests_properties(windows.carried_face PROPERTIES TIMEOUT 60 LABELS windows)

# The zip made twice from the built program, in folders of its own.
add_test(NAME windows.package_reproducible
    COMMAND "${PROJECT_SOURCE_DIR}/tests/install/reproducible_test.sh"
        "${CMAKE_BINARY_DIR}/windows-package-reproducible-test" "${PROJECT_SOURCE_DIR}"
        "OrvaneDED-${PROJECT_VERSION}-windows-x64.zip" "${_orvane_windows_build}/package-into.sh")
set_tests_properties(windows.package_reproducible PROPERTIES TIMEOUT 300 LABELS windows
    ENVIRONMENT "OBJDUMP=${MINGW_W64_OBJDUMP}")

# On the X session with openbox that the window tests start (fixture x11),
# which shares its desktop with them one test at a time.
get_directory_property(_orvane_xsession_state DIRECTORY "${PROJECT_SOURCE_DIR}/tests/ui"
    DEFINITION ORVANE_XSESSION_STATE)
if(NOT _orvane_xsession_state)
    message(WARNING "No tests of OrvaneDED.exe under Wine: the window tests' X session is not set up.")
    return()
endif()
set(_orvane_in_xsession "${PROJECT_SOURCE_DIR}/tests/windows/in-wine-xsession.sh"
    "${_orvane_xsession_state}" "${WINESERVER_EXECUTABLE}")
set(_orvane_on_display_fixtures "WinePrefix;WineAssociations;WineFonts;x11")

# The key events of the start-up, seen by a low-level keyboard hook in
# another Windows program, and the program's resources.
set(_orvane_keys_dir "${CMAKE_BINARY_DIR}/windows-program-test")
_orvane_windows_path(_orvane_keys_program "${_orvane_keys_dir}/OrvaneDED.exe")
_orvane_wine_test(windows.program
    COMMAND ${_orvane_in_xsession} sh -c [=[rm -rf "$1" && mkdir -p "$1" && cd "$1" && unzip -q "$2" &&
                                          exec "$3" "$4" --gtest_color=no]=]
        sh "${_orvane_keys_dir}" "${_orvane_package_zip}" "${WINE64_EXECUTABLE}"
        "${_orvane_windows_build}/tests/windows/orvane_program_tests.exe"
    TIMEOUT 120
    LOCKS x11-desktop
    PROPERTIES
        FIXTURES_REQUIRED "${_orvane_on_display_fixtures}")
set_property(TEST windows.program APPEND PROPERTY ENVIRONMENT "ORVANE_PROGRAM=${_orvane_keys_program}")

# The window tests, built for Windows and run under Wine on the windows
# platform, as windows.ui.<name>: the list and what each sets for itself are
# in tests/ui/under_wine.cmake.
include("${PROJECT_SOURCE_DIR}/tests/ui/under_wine.cmake")
set(_orvane_runtime_dirs)
foreach(_dll libstdc++-6.dll libwinpthread-1.dll)
    orvane_mingw_file_dir(_dir "${MINGW_W64_CXX}" ${_dll})
    list(APPEND _orvane_runtime_dirs "${_dir}")
endforeach()
string(REPLACE ";" ":" _orvane_runtime_dirs "${_orvane_runtime_dirs}")
_orvane_windows_path(_orvane_windows_artifacts "${CMAKE_BINARY_DIR}/artifacts/windows")
# A test named in ORVANE_WINDOWS_UI_TESTS_SCALED runs again on desktops
# scaled to 125 and 150 % (windows.ui.NAME.at_125): Wine keeps QT_* variables
# from a Windows program, so the test reads ORVANE_TEST_SCALE itself.
function(_orvane_windows_ui_test name test)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "FIXTURES;ENVIRONMENT")
    set(_variants ":")
    if(test IN_LIST ORVANE_WINDOWS_UI_TESTS_SCALED)
        list(APPEND _variants ".at_125:1.25" ".at_150:1.5")
    endif()
    foreach(_variant IN LISTS _variants)
        string(REPLACE ":" ";" _variant "${_variant}")
        list(GET _variant 0 _suffix)
        list(GET _variant 1 _factor)
        _orvane_wine_test(${name}${_suffix}
            COMMAND ${_orvane_in_xsession} "${PROJECT_SOURCE_DIR}/tests/windows/qt-test-under-wine.sh"
                "${WINE64_EXECUTABLE}" "${_orvane_windows_qt}" "${_orvane_runtime_dirs}"
                "${_orvane_windows_build}/tests/ui/${test}.exe"
            TIMEOUT 300
            PREFIX ${arg_PREFIX}
            LOCKS x11-desktop)
        set_tests_properties(${name}${_suffix} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
        # Variables a test sets for itself, after (and so over) the shared ones.
        set_property(TEST ${name}${_suffix} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
        if(_factor)
            set_property(TEST ${name}${_suffix} APPEND PROPERTY ENVIRONMENT "ORVANE_TEST_SCALE=${_factor}")
        endif()
    endforeach()
endfunction()

foreach(_orvane_test IN LISTS ORVANE_WINDOWS_UI_TESTS)
    _orvane_windows_ui_test(windows.ui.${_orvane_test} ${_orvane_test}
        FIXTURES ${_orvane_on_display_fixtures}
        ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${_orvane_windows_artifacts}"
            ${ORVANE_WINDOWS_UI_TEST_ENVIRONMENT_${_orvane_test}})
endforeach()

# A few of them again in a prefix with no fonts at all, as a bare Wine or a
# stripped Windows has: the program draws in the faces it carries. The
# prefix has its own lock and its own cleanup.
_orvane_wine_test(windows.wine_prefix_without_fonts
    COMMAND "${WINE64_EXECUTABLE}" wineboot --init
    TIMEOUT 180
    PREFIX wine-prefix-without-fonts
    PROPERTIES FIXTURES_SETUP WinePrefixWithoutFonts)
_orvane_wine_test(windows.wine_shutdown_without_fonts
    COMMAND sh -c "\"$0\" -k || true" "${WINESERVER_EXECUTABLE}"
    TIMEOUT 60
    PREFIX wine-prefix-without-fonts
    PROPERTIES FIXTURES_CLEANUP WinePrefixWithoutFonts)
foreach(_orvane_test IN LISTS ORVANE_WINDOWS_UI_TESTS_WITHOUT_FONTS)
    _orvane_windows_ui_test(windows.ui.${_orvane_test}.without_fonts ${_orvane_test}
        FIXTURES WinePrefixWithoutFonts x11
        PREFIX wine-prefix-without-fonts
        ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${_orvane_windows_artifacts}-without-fonts")
endforeach()

# The unzipped package driven by mouse and keyboard, as an operator would.
find_program(XDOTOOL_EXECUTABLE xdotool)
find_program(XCLIP_EXECUTABLE xclip)
if(NOT XDOTOOL_EXECUTABLE OR NOT XCLIP_EXECUTABLE)
    message(WARNING "No operator test of OrvaneDED.exe: it needs the Debian packages xdotool and xclip.")
    return()
endif()
_orvane_wine_test(windows.operator
    COMMAND ${_orvane_in_xsession} "${PROJECT_SOURCE_DIR}/tests/windows/operator_test.sh"
        "${WINE64_EXECUTABLE}" "${_orvane_package_zip}" "${CMAKE_BINARY_DIR}/windows-operator-test"
        "${CMAKE_BINARY_DIR}/artifacts" "${_orvane_windows_build}/orvane_layout_dump.exe"
    TIMEOUT 300
    LOCKS x11-desktop
    PROPERTIES
        FIXTURES_REQUIRED "${_orvane_on_display_fixtures}")
