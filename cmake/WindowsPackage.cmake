# Puts OrvaneDED.exe and everything it loads into one folder and zips it:
#   cmake -DPROGRAM=... -DPLUGINS=subdir=file|... -DSEARCH_DIRS=dir|...
#         -DSYSTEM_LIB_DIR=... -DOBJDUMP=... -DSTRIP=... -DFOLDER=... -DZIP=...
#         -DPYTHON=... -DQT_PREFIX=... -DSTATIC_PARTS=file|... -DLICENSE=...
#         -DSOURCE_DIR=... -DPROJECT=name|version|website
#         -DFONT_LICENSE=name=file -P WindowsPackage.cmake
#
# The DLLs are found by walking the import tables, starting at the program
# and at the plugins Qt loads at run time: a DLL one of them imports is
# shipped if it is in SEARCH_DIRS (Qt's and the compiler's), and is taken to
# be part of Windows if the mingw-w64 SDK has an import library for it
# (SYSTEM_LIB_DIR/lib<name>.a) or if it is an API set (api-ms-win-*). Any other import stops the packaging, so
# nothing needed is left out; nothing that no one imports is shipped. The
# copies are stripped, keeping the timestamps their headers have (none, for
# what this project's toolchain links; Debian's own for its runtime DLLs).
# packaging/windows-notices.py then writes the notices of every binary and
# the licence texts (from Qt's recorded attributions in QT_PREFIX, and from
# the Debian packages of the compiler's runtime and of STATIC_PARTS, the
# files the toolchain links into every binary); FONT_LICENSE, the carried
# face's, goes at the top level under the name given. The zip holds the
# folder's content at its top level, so that unzipping it into the server's
# folder puts OrvaneDED.exe there, where Init.TXT belongs; it is written by
# packaging/windows-zip.py, with the times of the commit
# (cmake/SourceDate.cmake): the same commit gives the same zip.
cmake_minimum_required(VERSION 3.25)

foreach(_var PROGRAM SEARCH_DIRS SYSTEM_LIB_DIR OBJDUMP STRIP FOLDER ZIP PYTHON QT_PREFIX STATIC_PARTS LICENSE
        SOURCE_DIR PROJECT FONT_LICENSE)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "WindowsPackage.cmake needs -D${_var}=...")
    endif()
endforeach()

# Lists come with | between their items.
string(REPLACE "|" ";" SEARCH_DIRS "${SEARCH_DIRS}")
string(REPLACE "|" ";" PLUGINS "${PLUGINS}")
string(REPLACE "|" ";" STATIC_PARTS "${STATIC_PARTS}")
string(REPLACE "|" ";" PROJECT "${PROJECT}")

# Every DLL the search directories offer, by lower-case name.
set(_offered)
foreach(_dir IN LISTS SEARCH_DIRS)
    file(GLOB _dlls LIST_DIRECTORIES false "${_dir}/*.dll")
    foreach(_dll IN LISTS _dlls)
        get_filename_component(_name "${_dll}" NAME)
        string(TOLOWER "${_name}" _key)
        if(NOT DEFINED _offer_${_key})
            set(_offer_${_key} "${_dll}")
            list(APPEND _offered "${_key}")
        endif()
    endforeach()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

set(_queue)       # files in FOLDER whose imports are still to be read
set(_shipped)     # lower-case names of the DLLs in FOLDER
set(_system)      # lower-case names of the Windows DLLs they import
set(_origins "{}")  # JSON: path in FOLDER -> the file it was copied from

function(_ship source subdir)
    set(dest "${FOLDER}")
    if(subdir)
        set(dest "${FOLDER}/${subdir}")
    endif()
    file(COPY "${source}" DESTINATION "${dest}")
    get_filename_component(name "${source}" NAME)
    set(_queue ${_queue} "${dest}/${name}" PARENT_SCOPE)
    set(rel "${name}")
    if(subdir)
        set(rel "${subdir}/${name}")
    endif()
    string(JSON _origins SET "${_origins}" "${rel}" "\"${source}\"")
    set(_origins "${_origins}" PARENT_SCOPE)
endfunction()

_ship("${PROGRAM}" "")
foreach(_plugin IN LISTS PLUGINS)
    string(REGEX MATCH "^([^=]+)=(.+)$" _ "${_plugin}")
    _ship("${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
    get_filename_component(_name "${CMAKE_MATCH_2}" NAME)
    string(TOLOWER "${_name}" _key)
    list(APPEND _shipped "${_key}")
endforeach()

while(_queue)
    list(POP_FRONT _queue _file)
    execute_process(COMMAND "${OBJDUMP}" -p "${_file}"
        OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${_file} failed: ${_err}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" _imports "${_dump}")
    get_filename_component(_importer "${_file}" NAME)
    foreach(_import IN LISTS _imports)
        string(REGEX REPLACE "^DLL Name: " "" _dll "${_import}")
        string(STRIP "${_dll}" _dll)
        string(TOLOWER "${_dll}" _key)
        if(_key IN_LIST _shipped OR _key IN_LIST _system)
            continue()
        endif()
        if(DEFINED _offer_${_key})
            _ship("${_offer_${_key}}" "")
            list(APPEND _shipped "${_key}")
            continue()
        endif()
        string(REGEX REPLACE "\\.dll$" "" _base "${_key}")
        # api-ms-win-*, ext-ms-*: API sets, which Windows' loader resolves
        # itself (the SDK reaches them through umbrella libraries).
        if(EXISTS "${SYSTEM_LIB_DIR}/lib${_base}.a" OR _key MATCHES "^(api|ext)-ms-")
            list(APPEND _system "${_key}")
            continue()
        endif()
        string(REPLACE ";" "\n  " _dirs "${SEARCH_DIRS}")
        message(FATAL_ERROR
            "${_importer} imports ${_dll}, which is neither in\n  ${_dirs}\n"
            "nor a part of Windows that the mingw-w64 SDK knows (${SYSTEM_LIB_DIR}/lib${_base}.a).")
    endforeach()
endwhile()

# Without symbols and debug information: a DLL's exports are in its export
# table, which stripping keeps.
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT _files)
foreach(_file IN LISTS _files)
    execute_process(COMMAND "${STRIP}" --strip-all --preserve-dates --enable-deterministic-archives
        "${FOLDER}/${_file}" RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${STRIP} --strip-all ${FOLDER}/${_file} failed")
    endif()
endforeach()

# The notices and licence texts, from a manifest of what is in the folder.
get_filename_component(_program_name "${PROGRAM}" NAME)
list(GET PROJECT 0 _project_name)
list(GET PROJECT 1 _project_version)
list(GET PROJECT 2 _project_website)
string(REGEX MATCH "^([^=]+)=(.+)$" _ "${FONT_LICENSE}")
set(_font_license_name "${CMAKE_MATCH_1}")
configure_file("${CMAKE_MATCH_2}" "${FOLDER}/${_font_license_name}" COPYONLY)
set(_manifest "{}")
set(_statics "[]")
foreach(_part IN LISTS STATIC_PARTS)
    string(JSON _n LENGTH "${_statics}")
    string(JSON _statics SET "${_statics}" ${_n} "\"${_part}\"")
endforeach()
string(JSON _manifest SET "${_manifest}" program "\"${_program_name}\"")
string(JSON _manifest SET "${_manifest}" binaries "${_origins}")
string(JSON _manifest SET "${_manifest}" qt_prefix "\"${QT_PREFIX}\"")
string(JSON _manifest SET "${_manifest}" static_parts "${_statics}")
string(JSON _manifest SET "${_manifest}" license "\"${LICENSE}\"")
string(JSON _manifest SET "${_manifest}" font_license "\"${_font_license_name}\"")
string(JSON _manifest SET "${_manifest}" project
    "{\"name\": \"${_project_name}\", \"version\": \"${_project_version}\", \"website\": \"${_project_website}\"}")
get_filename_component(_zip_dir "${ZIP}" DIRECTORY)
file(MAKE_DIRECTORY "${_zip_dir}")
set(_manifest_file "${_zip_dir}/windows-package-manifest.json")
file(WRITE "${_manifest_file}" "${_manifest}\n")
get_filename_component(_here "${CMAKE_CURRENT_LIST_DIR}/../packaging" ABSOLUTE)
execute_process(COMMAND "${PYTHON}" "${_here}/windows-notices.py" "${FOLDER}" "${_manifest_file}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "writing the notices of ${FOLDER} failed")
endif()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT _files)
include("${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake")
orvane_source_date_epoch(_epoch "${SOURCE_DIR}")
file(REMOVE "${ZIP}")
execute_process(COMMAND "${PYTHON}" "${_here}/windows-zip.py" "${FOLDER}" "${ZIP}" "${_epoch}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "zipping ${FOLDER} into ${ZIP} failed")
endif()

set(_total 0)
set(_listing)
foreach(_file IN LISTS _files)
    file(SIZE "${FOLDER}/${_file}" _size)
    math(EXPR _total "${_total} + ${_size}")
    math(EXPR _kib "(${_size} + 1023) / 1024")
    string(APPEND _listing "\n  ${_file} (${_kib} KiB)")
endforeach()
file(SIZE "${ZIP}" _zip_size)
math(EXPR _total_mib10 "${_total} * 10 / 1048576")
math(EXPR _zip_mib10 "${_zip_size} * 10 / 1048576")
# Tenths of a MiB, written as MiB with one decimal.
foreach(_var _total_mib _zip_mib)
    if(${_var}10 LESS 10)
        set(${_var}10 "0${${_var}10}")
    endif()
    string(REGEX REPLACE "([0-9])$" ".\\1" ${_var} "${${_var}10}")
endforeach()
list(SORT _system)
string(REPLACE ";" " " _system "${_system}")
message(STATUS "Windows package: ${FOLDER} (${_total_mib} MiB):${_listing}\n"
               "  Windows' own DLLs it uses: ${_system}\n"
               "Zip: ${ZIP} (${_zip_mib} MiB)")
