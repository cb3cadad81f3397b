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

# The plugins Qt loads by name at run time: the windows platform and the
# Windows Vista style (the pictures are PNG, which Qt reads itself). Lists
# cross the command line with | between their items.
set(_orvane_plugins
    "platforms=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|styles=$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>")
# The licence of the face the program carries (ui/CMakeLists.txt), beside it.
set(ORVANE_DEJAVU_LICENSE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
    "DejaVu's licence, shipped with the face the Windows program carries")
if(NOT EXISTS "${ORVANE_DEJAVU_LICENSE}")
    message(FATAL_ERROR "${ORVANE_DEJAVU_LICENSE} is missing: install the Debian package fonts-dejavu-core")
endif()
# What the toolchain links into every program and DLL it makes: the
# mingw-w64 start-up code and libgcc's static part, whose licences the
# notices name.
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=crt2.o OUTPUT_VARIABLE _orvane_crt
    OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-libgcc-file-name OUTPUT_VARIABLE _orvane_libgcc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(_orvane_part IN ITEMS "${_orvane_crt}" "${_orvane_libgcc}")
    if(NOT IS_ABSOLUTE "${_orvane_part}" OR NOT EXISTS "${_orvane_part}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where its start-up files are (${_orvane_part}).")
    endif()
endforeach()
# The zip's file times are the last commit's: a new commit (which writes
# the checkout's HEAD log) makes it again.
set(_orvane_commit_log)
find_program(ORVANE_GIT git)
if(ORVANE_GIT AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${ORVANE_GIT}" -C "${PROJECT_SOURCE_DIR}" rev-parse --path-format=absolute --git-path logs/HEAD
        OUTPUT_VARIABLE _orvane_commit_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT EXISTS "${_orvane_commit_log}")
        set(_orvane_commit_log)
    endif()
endif()
set(_orvane_search_dirs "$<TARGET_FILE_DIR:Qt6::Core>|${_orvane_cxx_runtime_dir}|${_orvane_pthread_runtime_dir}")

# Everything the packaging is told but where it writes. The same arguments
# also go into package-into.sh, which makes the folder and the zip again
# into a folder one names (the reproducibility test builds them twice).
set(_orvane_package_args
    "-DPROGRAM=$<TARGET_FILE:OrvaneDED>"
    "-DPLUGINS=${_orvane_plugins}"
    "-DSEARCH_DIRS=${_orvane_search_dirs}"
    "-DSYSTEM_LIB_DIR=${_orvane_system_lib_dir}"
    "-DOBJDUMP=${MINGW_W64_OBJDUMP}"
    "-DSTRIP=${MINGW_W64_STRIP}"
    "-DFONT_LICENSE=DejaVu Fonts License.txt=${ORVANE_DEJAVU_LICENSE}"
    "-DPYTHON=${ORVANE_PYTHON3}"
    "-DQT_PREFIX=${QT6_INSTALL_PREFIX}"
    "-DSTATIC_PARTS=${_orvane_crt}|${_orvane_libgcc}"
    "-DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE"
    "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DPROJECT=${PROJECT_NAME}|${PROJECT_VERSION}|${ORVANE_WEBSITE}")
add_custom_command(OUTPUT "${ORVANE_PACKAGE_ZIP}"
    COMMAND "${CMAKE_COMMAND}" ${_orvane_package_args}
        "-DFOLDER=${ORVANE_PACKAGE_FOLDER}"
        "-DZIP=${ORVANE_PACKAGE_ZIP}"
        -P "${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake"
    DEPENDS OrvaneDED "${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake" "${CMAKE_CURRENT_LIST_FILE}"
        "${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake" "${PROJECT_SOURCE_DIR}/packaging/windows-notices.py"
        "${PROJECT_SOURCE_DIR}/packaging/windows-zip.py" "${PROJECT_SOURCE_DIR}/LICENSE"
        "${ORVANE_DEJAVU_LICENSE}" "${QT6_INSTALL_PREFIX}/share/orvaneded/qt-attributions.json"
        ${_orvane_commit_log}
    COMMENT "Packaging ${ORVANE_PACKAGE_NAME}.zip"
    VERBATIM)
#   package-into.sh DIR   makes DIR/<package name>/ and DIR/<package name>.zip
set(_orvane_quoted)
foreach(_arg IN ITEMS "${CMAKE_COMMAND}" ${_orvane_package_args})
    string(APPEND _orvane_quoted " '${_arg}'")
endforeach()
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/package-into.sh"
    CONTENT "#!/bin/sh\nset -eu\nexec${_orvane_quoted} \"-DFOLDER=$1/${ORVANE_PACKAGE_NAME}\" \"-DZIP=$1/${ORVANE_PACKAGE_NAME}.zip\" -P '${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake'\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_custom_target(orvane_windows_package ALL DEPENDS "${ORVANE_PACKAGE_ZIP}")
