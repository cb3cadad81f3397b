# The portable folder on Linux, and the archive made of it.
#
#   cmake --install build --prefix DIR
#
# puts OrvaneDED and the browser module it loads side by side into DIR: the
# program writes Init.TXT beside its own executable, so DIR is meant to be the
# server's folder, which must be writable, and not a system directory. Under
# DIR/share go the desktop entry, the icon and the AppStream metadata. The
# desktop entry names the installed program by its absolute path, written at
# install time; the archive carries it unwritten, for install-desktop-entry to
# complete wherever the folder is unpacked.
#
# `cpack` (or tools/dev package) makes OrvaneDED-<version>-linux-x64.tar.gz,
# the same bytes from the same commit.
# The Windows package is the Windows build's own (cmake/WindowsProgram.cmake).
# Their tests are in tests/install.

if(WIN32 OR NOT ORVANE_BUILD_UI)
    return()
endif()

# Reverse-DNS name of the desktop entry, the icon and the AppStream metadata,
# in lower case as AppStream asks.
set(ORVANE_APP_ID example.orvaneded.orvaneded)
# ORVANE_RELEASE_DATE, for the AppStream metadata, and the archive's file times.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)

# Text as XML character data.
function(orvane_xml_text out value)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "/+$" "" _orvane_website "${ORVANE_WEBSITE}")
orvane_xml_text(ORVANE_WEBSITE_XML "${_orvane_website}")
orvane_xml_text(ORVANE_SUPPORT_EMAIL_XML "${ORVANE_SUPPORT_EMAIL}")

set(_orvane_packaging "${CMAKE_BINARY_DIR}/packaging")
set(_orvane_entry "${_orvane_packaging}/${ORVANE_APP_ID}.desktop")
configure_file("${PROJECT_SOURCE_DIR}/packaging/orvaneded.desktop.in" "${_orvane_entry}" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/orvaneded.metainfo.xml.in"
    "${_orvane_packaging}/${ORVANE_APP_ID}.metainfo.xml" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/install-desktop-entry"
    "${_orvane_packaging}/install-desktop-entry" @ONLY FILE_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Without --prefix, `cmake --install` puts the folder where CMake puts
# programs by default, /usr/local: a system folder, where the program cannot
# write Init.TXT beside itself. That is refused before anything is installed,
# with the command that names a folder of the operator's instead.
install(CODE "set(_orvane_build [==[${CMAKE_BINARY_DIR}]==])")
install(CODE [[
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
        message(FATAL_ERROR
            "Not installed: OrvaneDED is a portable folder, the server's, which the operator can write, and "
            "writes Init.TXT beside its program; ${CMAKE_INSTALL_PREFIX} is a system folder. "
            "Name the folder with --prefix, for example:\n  cmake --install ${_orvane_build} --prefix ~/orvane-server")
    endif()
]])

# The program and the module it looks for beside itself; nothing else of the
# build (the libraries are static and linked in, tests stay in the build).
# They load Qt from the system and need no run path (Qt's standard project
# set-up would give them one pointing at a lib/ that the folder has not).
set_target_properties(OrvaneDED orvane_browser PROPERTIES INSTALL_RPATH "")
install(TARGETS OrvaneDED RUNTIME DESTINATION .)
install(TARGETS orvane_browser LIBRARY DESTINATION .)
install(PROGRAMS "${_orvane_packaging}/install-desktop-entry" DESTINATION .)
# The project's licence; the program links the system's Qt, whose notices
# the system has.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

foreach(_size 16 32 48 64 256)
    set(_icon "${PROJECT_SOURCE_DIR}/resources/icons/orvaneded-${_size}.png")
    if(_size EQUAL 256)
        set(_icon "${PROJECT_SOURCE_DIR}/resources/icons/orvaneded.png")
    endif()
    install(FILES "${_icon}" DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME ${ORVANE_APP_ID}.png)
endforeach()
install(FILES "${_orvane_packaging}/${ORVANE_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

# The entry goes in as the archive carries it; then its Exec gets the path
# the program will have: the prefix itself, whatever DESTDIR it is staged in.
install(FILES "${_orvane_entry}" DESTINATION share/applications)
install(CODE [[
    set(_folder "${CMAKE_INSTALL_PREFIX}")
    if(NOT IS_ABSOLUTE "${_folder}")
        get_filename_component(_folder "${_folder}" ABSOLUTE)
    endif()
    execute_process(
        COMMAND "$ENV{DESTDIR}${_folder}/install-desktop-entry" --folder-only "${_folder}"
        RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "Could not write the desktop entry's Exec for ${_folder}")
    endif()
]])

# ---- The archive ------------------------------------------------------------

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(_orvane_arch x64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(_orvane_arch arm64)
else()
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _orvane_arch)
endif()

# The archive is written by cmake/LinuxArchive.cmake rather than CPack's own
# TGZ, which records the build's times, owners, modes and directory order:
# the same commit gives the same bytes.
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/LinuxArchive.cmake")
set(CPACK_ORVANE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PACKAGE_NAME OrvaneDED)
set(CPACK_PACKAGE_VENDOR "The OrvaneDED project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Composes the init script of an Orvane dedicated server")
set(ORVANE_LINUX_PACKAGE_NAME "OrvaneDED-${PROJECT_VERSION}-linux-${_orvane_arch}")
set(CPACK_PACKAGE_FILE_NAME "${ORVANE_LINUX_PACKAGE_NAME}")
# One folder, named like the archive, holding the portable folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# CPack stages the folder with `cmake --install`, which writes the staging
# path into the entry's Exec; the archive carries the entry unwritten.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/ArchiveEntry.cmake")
set(CPACK_ORVANE_ARCHIVE_ENTRY "share/applications/${ORVANE_APP_ID}.desktop")
include(CPack)
