# The core, and with a Qt for Windows the program, built a second time for
# Windows with mingw-w64, so that the host build's CTest run tests it under
# Wine (tests/windows/host_tests.cmake, as windows.*).
#
# The Windows build is an external project over this same source tree, in
# ORVANE_WINDOWS_BUILD_DIR (build/windows). Sets ORVANE_WINDOWS_QT, the Qt
# for Windows it builds the program with (empty: the core only), and the
# paths of the cross tools and of Wine the tests use; without them it warns
# and leaves the target orvane_windows undefined.

set(_orvane_mingw_target x86_64-w64-mingw32)
find_program(MINGW_W64_CXX NAMES ${_orvane_mingw_target}-g++-posix
    DOC "mingw-w64 C++ compiler (posix threads) for the Windows tests")
find_program(MINGW_W64_CC NAMES ${_orvane_mingw_target}-gcc-posix
    DOC "mingw-w64 C compiler (posix threads) for the Windows tests")
find_program(MINGW_W64_OBJDUMP NAMES ${_orvane_mingw_target}-objdump DOC "mingw-w64 objdump, to read import tables")
find_program(MINGW_W64_NM NAMES ${_orvane_mingw_target}-nm DOC "mingw-w64 nm, to look for symbols")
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

# Without a Qt for Windows the core's Windows tests still run.
set(ORVANE_WINDOWS_QT "")
if(ORVANE_WINDOWS_PROGRAM AND ORVANE_BUILD_UI)
    include(${CMAKE_CURRENT_LIST_DIR}/QtForWindows.cmake)
    orvane_find_qt_for_windows(ORVANE_WINDOWS_QT)
    if(ORVANE_WINDOWS_QT)
        message(STATUS "Qt for Windows: ${ORVANE_WINDOWS_QT}")
    else()
        message(WARNING
            "No OrvaneDED.exe for Windows: no Qt for Windows was found. Build it with tools/qt-for-windows "
            "(tools/dev does so first) or name one with -DORVANE_WINDOWS_QT_PREFIX=DIR. "
            "The core's Windows tests still run; -DORVANE_WINDOWS_PROGRAM=OFF skips the program.")
    endif()
endif()

set(_orvane_windows_program_args -DORVANE_BUILD_UI:BOOL=OFF)
if(ORVANE_WINDOWS_QT)
    # The Windows build finds Qt there itself (cmake/QtForWindows.cmake),
    # with the tools of this build's host Qt.
    get_filename_component(_orvane_host_qt_cmake_dir "${Qt6_DIR}/.." ABSOLUTE)
    set(_orvane_windows_program_args
        -DORVANE_BUILD_UI:BOOL=ON
        "-DORVANE_WINDOWS_QT_PREFIX:PATH=${ORVANE_WINDOWS_QT}"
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

set(ORVANE_WINDOWS_BUILD_DIR "${CMAKE_BINARY_DIR}/windows")
# The Windows build's cache keeps the directories of the Qt it found first
# (Qt6_DIR and the like): after a switch to a Qt of other settings, another
# prefix, it starts afresh.
set(_orvane_qt_seen "${ORVANE_WINDOWS_BUILD_DIR}/orvaneded-qt-prefix.txt")
set(_orvane_qt_before "")
if(EXISTS "${_orvane_qt_seen}")
    file(READ "${_orvane_qt_seen}" _orvane_qt_before)
endif()
if(NOT _orvane_qt_before STREQUAL ORVANE_WINDOWS_QT)
    file(REMOVE "${ORVANE_WINDOWS_BUILD_DIR}/CMakeCache.txt")
    file(WRITE "${_orvane_qt_seen}" "${ORVANE_WINDOWS_QT}")
endif()
set(_orvane_build_type "${CMAKE_BUILD_TYPE}")
if(NOT _orvane_build_type)
    set(_orvane_build_type RelWithDebInfo)
endif()

ExternalProject_Add(orvane_windows
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${ORVANE_WINDOWS_BUILD_DIR}"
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
