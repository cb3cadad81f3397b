# The Windows build's tests (cmake/WindowsBuild.cmake, in build/windows),
# run by the host build under Wine as windows.*, in the Wine prefixes of
# tests/fixtures.cmake. Included from tests/CMakeLists.txt; the test
# programs themselves are built by tests/windows/CMakeLists.txt and
# tests/ui in the Windows build.

set(_orvane_windows_build "${ORVANE_WINDOWS_BUILD_DIR}")
# Each test runs in the build's top folder (those in a prefix: tests/fixtures.cmake).

# One CTest test per executable; GoogleTest's own output names what failed.
foreach(_orvane_exe IN ITEMS
        "core:tests/orvane_core_tests.exe"
        "platform:tests/windows/orvane_windows_tests.exe")
    string(REPLACE ":" ";" _orvane_exe "${_orvane_exe}")
    list(GET _orvane_exe 0 _orvane_name)
    list(GET _orvane_exe 1 _orvane_file)
    get_filename_component(_orvane_dir "${_orvane_windows_build}/${_orvane_file}" DIRECTORY)
    orvane_wine_test(windows.${_orvane_name}
        COMMAND "${WINE64_EXECUTABLE}" "${_orvane_windows_build}/${_orvane_file}" --gtest_color=no
        TIMEOUT 300
        PROPERTIES WORKING_DIRECTORY "${_orvane_dir}")
endforeach()

# ---- Qt for Windows, the set-up step ------------------------------------------

# Around the long build: failed and stopped builds, the stamp, the second call.
if(ORVANE_BUILD_UI)
    add_test(NAME windows.qt_for_windows WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/qt_for_windows_test.sh"
            "${PROJECT_SOURCE_DIR}/tools/qt-for-windows" "${CMAKE_BINARY_DIR}/qt-for-windows-test")
    set_tests_properties(windows.qt_for_windows PROPERTIES TIMEOUT 120 LABELS windows)
endif()

# ---- The program, from its zip ------------------------------------------------

if(NOT ORVANE_WINDOWS_QT)
    return()
endif()

set(_orvane_package_zip "${_orvane_windows_build}/OrvaneDED-${PROJECT_VERSION}-windows-x64.zip")
include("${PROJECT_SOURCE_DIR}/cmake/MingwFiles.cmake")
orvane_mingw_file_dir(_orvane_system_lib_dir "${MINGW_W64_CXX}" libkernel32.a)

add_test(NAME windows.package WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/package_test.sh"
        "${MINGW_W64_OBJDUMP}" "${MINGW_W64_NM}" "${_orvane_package_zip}" "${_orvane_system_lib_dir}"
        "${CMAKE_BINARY_DIR}/windows-package-test")
set_tests_properties(windows.package PROPERTIES TIMEOUT 120 LABELS windows)
# The face the program carries, cut at build time, against the whole face.
find_program(ORVANE_PYTHON3 NAMES python3 HINTS /usr/bin DOC "Python 3 with fontTools (Debian's python3-fonttools)")
add_test(NAME windows.carried_face WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMAND "${ORVANE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/windows/carried_face_test.py" "${_orvane_windows_build}")
set_tests_properties(windows.carried_face PROPERTIES TIMEOUT 60 LABELS windows)

# The zip made twice from the built program, in folders of its own.
add_test(NAME windows.package_reproducible WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMAND "${PROJECT_SOURCE_DIR}/tests/install/reproducible_test.sh"
        "${CMAKE_BINARY_DIR}/windows-package-reproducible-test" "${PROJECT_SOURCE_DIR}"
        "OrvaneDED-${PROJECT_VERSION}-windows-x64.zip" "${_orvane_windows_build}/package-into.sh")
set_tests_properties(windows.package_reproducible PROPERTIES TIMEOUT 300 LABELS windows
    ENVIRONMENT "OBJDUMP=${MINGW_W64_OBJDUMP}")

# The key events of the start-up, seen by a low-level keyboard hook in
# another Windows program, and the program's resources.
set(_orvane_keys_dir "${CMAKE_BINARY_DIR}/windows-program-test")
orvane_windows_path(_orvane_keys_program "${_orvane_keys_dir}/OrvaneDED.exe")
orvane_wine_test(windows.program ON_DISPLAY
    COMMAND sh -c [=[rm -rf "$1" && mkdir -p "$1" && cd "$1" && unzip -q "$2" &&
                     exec "$3" "$4" --gtest_color=no]=]
        sh "${_orvane_keys_dir}" "${_orvane_package_zip}" "${WINE64_EXECUTABLE}"
        "${_orvane_windows_build}/tests/windows/orvane_program_tests.exe"
    TIMEOUT 120)
set_property(TEST windows.program APPEND PROPERTY ENVIRONMENT "ORVANE_PROGRAM=${_orvane_keys_program}")

# The window tests, built for Windows and run under Wine on the windows
# platform, as windows.ui.<name>: the list and what each sets for itself are
# in tests/ui/under_wine.cmake.
set(_orvane_runtime_dirs)
foreach(_dll libstdc++-6.dll libwinpthread-1.dll)
    orvane_mingw_file_dir(_dir "${MINGW_W64_CXX}" ${_dll})
    list(APPEND _orvane_runtime_dirs "${_dir}")
endforeach()
string(REPLACE ";" ":" _orvane_runtime_dirs "${_orvane_runtime_dirs}")
orvane_windows_path(_orvane_windows_artifacts "${CMAKE_BINARY_DIR}/artifacts/windows")
# A test named in ORVANE_WINDOWS_UI_TESTS_SCALED runs again on desktops
# scaled to 125 and 150 % (windows.ui.NAME.at_125): Wine keeps QT_* variables
# from a Windows program, so the test reads ORVANE_TEST_SCALE itself.
function(_orvane_windows_ui_test name test)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WITHOUT_FONTS" "" "ENVIRONMENT")
    set(_variants ":")
    if(test IN_LIST ORVANE_WINDOWS_UI_TESTS_SCALED)
        list(APPEND _variants ".at_125:1.25" ".at_150:1.5")
    endif()
    set(_prefix)
    if(arg_WITHOUT_FONTS)
        set(_prefix WITHOUT_FONTS)
    endif()
    foreach(_variant IN LISTS _variants)
        string(REPLACE ":" ";" _variant "${_variant}")
        list(GET _variant 0 _suffix)
        list(GET _variant 1 _factor)
        orvane_wine_test(${name}${_suffix} ON_DISPLAY ${_prefix}
            COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/qt-test-under-wine.sh"
                "${WINE64_EXECUTABLE}" "${ORVANE_WINDOWS_QT}" "${_orvane_runtime_dirs}"
                "${_orvane_windows_build}/tests/ui/${test}.exe"
            TIMEOUT 300)
        # Variables a test sets for itself, after (and so over) the shared ones.
        set_property(TEST ${name}${_suffix} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
        if(_factor)
            set_property(TEST ${name}${_suffix} APPEND PROPERTY ENVIRONMENT "ORVANE_TEST_SCALE=${_factor}")
        endif()
    endforeach()
endfunction()

foreach(_orvane_test IN LISTS ORVANE_WINDOWS_UI_TESTS)
    _orvane_windows_ui_test(windows.ui.${_orvane_test} ${_orvane_test}
        ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${_orvane_windows_artifacts}"
            ${ORVANE_WINDOWS_UI_TEST_ENVIRONMENT_${_orvane_test}})
endforeach()

# A few of them again in the prefix with no fonts at all: the program draws
# in the faces it carries.
foreach(_orvane_test IN LISTS ORVANE_WINDOWS_UI_TESTS_WITHOUT_FONTS)
    _orvane_windows_ui_test(windows.ui.${_orvane_test}.without_fonts ${_orvane_test} WITHOUT_FONTS
        ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${_orvane_windows_artifacts}-without-fonts")
endforeach()

# The unzipped package driven by mouse and keyboard, as an operator would.
find_program(XDOTOOL_EXECUTABLE xdotool)
find_program(XCLIP_EXECUTABLE xclip)
if(NOT XDOTOOL_EXECUTABLE OR NOT XCLIP_EXECUTABLE)
    message(WARNING "No operator test of OrvaneDED.exe: it needs the Debian packages xdotool and xclip.")
    return()
endif()
orvane_wine_test(windows.operator ON_DISPLAY
    COMMAND "${PROJECT_SOURCE_DIR}/tests/windows/operator_test.sh"
        "${WINE64_EXECUTABLE}" "${_orvane_package_zip}" "${CMAKE_BINARY_DIR}/windows-operator-test"
        "${CMAKE_BINARY_DIR}/artifacts" "${_orvane_windows_build}/orvane_layout_dump.exe"
    TIMEOUT 300)
