# Puts OrvaneDED.exe and everything it loads into one folder and zips it:
#   cmake -DPROGRAM=... -DPLUGINS=subdir=file|... -DSEARCH_DIRS=dir|...
#         -DSYSTEM_LIB_DIR=... -DOBJDUMP=... -DSTRIP=... -DFOLDER=... -DZIP=...
#         [-DNOTICES=name=file|...] -P WindowsPackage.cmake
#
# The DLLs are found by walking the import tables, starting at the program
# and at the plugins Qt loads at run time: a DLL one of them imports is
# shipped if it is in SEARCH_DIRS (Qt's and the compiler's), and is taken to
# be part of Windows if the mingw-w64 SDK has an import library for it
# (SYSTEM_LIB_DIR/lib<name>.a) or if it is an API set (api-ms-win-*). Any other import stops the packaging, so
# nothing needed is left out; nothing that no one imports is shipped. The
# copies are stripped. The zip holds the folder's content at its top level,
# so that unzipping it into the server's folder puts OrvaneDED.exe there,
# where Init.TXT belongs. NOTICES are texts (the licences of what the program
# carries) put at the top level under the names given.
cmake_minimum_required(VERSION 3.25)

foreach(_var PROGRAM SEARCH_DIRS SYSTEM_LIB_DIR OBJDUMP STRIP FOLDER ZIP)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "WindowsPackage.cmake needs -D${_var}=...")
    endif()
endforeach()

# Lists come with | between their items.
string(REPLACE "|" ";" SEARCH_DIRS "${SEARCH_DIRS}")
string(REPLACE "|" ";" PLUGINS "${PLUGINS}")
string(REPLACE "|" ";" NOTICES "${NOTICES}")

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

function(_ship source subdir)
    set(dest "${FOLDER}")
    if(subdir)
        set(dest "${FOLDER}/${subdir}")
    endif()
    file(COPY "${source}" DESTINATION "${dest}")
    get_filename_component(name "${source}" NAME)
    set(_queue ${_queue} "${dest}/${name}" PARENT_SCOPE)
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
    execute_process(COMMAND "${STRIP}" --strip-all "${FOLDER}/${_file}" RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${STRIP} --strip-all ${FOLDER}/${_file} failed")
    endif()
endforeach()

foreach(_notice IN LISTS NOTICES)
    string(REGEX MATCH "^([^=]+)=(.+)$" _ "${_notice}")
    configure_file("${CMAKE_MATCH_2}" "${FOLDER}/${CMAKE_MATCH_1}" COPYONLY)
    list(APPEND _files "${CMAKE_MATCH_1}")
endforeach()
list(SORT _files)

get_filename_component(_zip_dir "${ZIP}" DIRECTORY)
file(MAKE_DIRECTORY "${_zip_dir}")
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip -- ${_files}
    WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE _rc)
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
