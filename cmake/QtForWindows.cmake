# Where the Qt for Windows (x86_64-w64-mingw32) is, which the Windows program
# needs and Debian does not ship. Building it is a step of its own
# (tools/qt-for-windows, which tools/dev runs first); configuring only finds
# it: ORVANE_WINDOWS_QT_PREFIX, else the cache that script fills.
#
# Read by the host build, which hands the prefix to its Windows build
# (cmake/WindowsBuild.cmake), and by a Windows build configured directly
# with cmake/toolchain-mingw-w64.cmake (preset windows-mingw), which then
# finds Qt there.

# orvane_find_qt_for_windows(OUT): the prefix, or empty (with a warning
# where a prefix was named but holds no Qt).
function(orvane_find_qt_for_windows out)
    set(_prefix "${ORVANE_WINDOWS_QT_PREFIX}")
    if(NOT _prefix)
        # --check builds nothing: it says whether the cache holds a complete build.
        execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" --check
            RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
        if(_rc EQUAL 0)
            execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" --prefix
                OUTPUT_VARIABLE _prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
    endif()
    if(_prefix AND NOT EXISTS "${_prefix}/lib/cmake/Qt6/Qt6Config.cmake")
        message(WARNING "${_prefix} holds no Qt 6 (lib/cmake/Qt6/Qt6Config.cmake).")
        set(_prefix "")
    endif()
    set(${out} "${_prefix}" PARENT_SCOPE)
endfunction()

# orvane_use_qt_for_windows(): in the Windows build, before find_package(Qt6).
# Qt's tools (moc, rcc, uic) are the host's, from the same Qt version.
macro(orvane_use_qt_for_windows)
    orvane_find_qt_for_windows(_orvane_windows_qt)
    if(NOT _orvane_windows_qt)
        message(FATAL_ERROR
            "No Qt for Windows: build it with tools/qt-for-windows or name one with "
            "-DORVANE_WINDOWS_QT_PREFIX=DIR (or build without the windows: -DORVANE_BUILD_UI=OFF).")
    endif()
    message(STATUS "Qt for Windows: ${_orvane_windows_qt}")
    list(PREPEND CMAKE_FIND_ROOT_PATH "${_orvane_windows_qt}")
    if(NOT QT_HOST_PATH)
        set(QT_HOST_PATH /usr)
    endif()
    if(NOT QT_HOST_PATH_CMAKE_DIR)
        # Debian keeps the host Qt's CMake files under its multiarch folder.
        file(GLOB _orvane_host_qt_configs /usr/lib/cmake/Qt6/Qt6Config.cmake /usr/lib/*/cmake/Qt6/Qt6Config.cmake)
        if(NOT _orvane_host_qt_configs)
            message(FATAL_ERROR "No host Qt 6 for the Windows build's tools: install the Debian package qt6-base-dev.")
        endif()
        list(GET _orvane_host_qt_configs 0 _orvane_host_qt_config)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR "${_orvane_host_qt_config}/../.." ABSOLUTE)
    endif()
endmacro()
