# The Windows build of the program: OrvaneDED.exe's version information, and
# the package, a folder with the program and everything it loads, zipped as
# OrvaneDED-<version>-windows-x64.zip (target orvane_windows_package, built
# with the program).

set(_orvane_version_rc "${CMAKE_BINARY_DIR}/generated/orvaneded_version.rc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.rc.in" "${_orvane_version_rc}" @ONLY)
target_sources(OrvaneDED PRIVATE "${_orvane_version_rc}")

get_filename_component(_orvane_mingw_bin "${CMAKE_CXX_COMPILER}" DIRECTORY)
find_program(MINGW_W64_OBJDUMP NAMES ${MINGW_W64_TARGET}-objdump HINTS "${_orvane_mingw_bin}" REQUIRED)
find_program(MINGW_W64_STRIP NAMES ${MINGW_W64_TARGET}-strip HINTS "${_orvane_mingw_bin}" REQUIRED)

# Where the compiler keeps its runtime DLLs and Windows' import libraries.
include(${CMAKE_CURRENT_LIST_DIR}/MingwFiles.cmake)
orvane_mingw_file_dir(_orvane_cxx_runtime_dir "${CMAKE_CXX_COMPILER}" libstdc++-6.dll)
orvane_mingw_file_dir(_orvane_pthread_runtime_dir "${CMAKE_CXX_COMPILER}" libwinpthread-1.dll)
orvane_mingw_file_dir(_orvane_system_lib_dir "${CMAKE_CXX_COMPILER}" libkernel32.a)

set(ORVANE_PACKAGE_NAME "OrvaneDED-${PROJECT_VERSION}-windows-x64")
set(ORVANE_PACKAGE_FOLDER "${CMAKE_BINARY_DIR}/package/${ORVANE_PACKAGE_NAME}")
set(ORVANE_PACKAGE_ZIP "${CMAKE_BINARY_DIR}/${ORVANE_PACKAGE_NAME}.zip")

# The plugins Qt loads by name at run time: the windows platform, the
# Windows Vista style, and JPEG for the About and Credits pictures. Lists
# cross the command line with | between their items.
set(_orvane_plugins
    "platforms=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|styles=$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>|imageformats=$<TARGET_FILE:Qt6::QJpegPlugin>")
# The licence of the face the program carries (ui/CMakeLists.txt), beside it.
set(ORVANE_DEJAVU_LICENSE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
    "DejaVu's licence, shipped with the face the Windows program carries")
if(NOT EXISTS "${ORVANE_DEJAVU_LICENSE}")
    message(FATAL_ERROR "${ORVANE_DEJAVU_LICENSE} is missing: install the Debian package fonts-dejavu-core")
endif()
set(_orvane_search_dirs "$<TARGET_FILE_DIR:Qt6::Core>|${_orvane_cxx_runtime_dir}|${_orvane_pthread_runtime_dir}")

add_custom_command(OUTPUT "${ORVANE_PACKAGE_ZIP}"
    COMMAND "${CMAKE_COMMAND}"
        "-DPROGRAM=$<TARGET_FILE:OrvaneDED>"
        "-DPLUGINS=${_orvane_plugins}"
        "-DSEARCH_DIRS=${_orvane_search_dirs}"
        "-DSYSTEM_LIB_DIR=${_orvane_system_lib_dir}"
        "-DOBJDUMP=${MINGW_W64_OBJDUMP}"
        "-DSTRIP=${MINGW_W64_STRIP}"
        "-DFOLDER=${ORVANE_PACKAGE_FOLDER}"
        "-DZIP=${ORVANE_PACKAGE_ZIP}"
        "-DNOTICES=DejaVu Fonts License.txt=${ORVANE_DEJAVU_LICENSE}"
        -P "${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake"
    DEPENDS OrvaneDED "${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake" "${CMAKE_CURRENT_LIST_FILE}"
        "${ORVANE_DEJAVU_LICENSE}"
    COMMENT "Packaging ${ORVANE_PACKAGE_NAME}.zip"
    VERBATIM)
add_custom_target(orvane_windows_package ALL DEPENDS "${ORVANE_PACKAGE_ZIP}")
