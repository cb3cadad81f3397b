# CPack's External generator runs this on the staged folder: it writes the
# Linux archive, one folder named like the archive, so that the same commit
# gives the same bytes wherever and whenever it is built: entries in name
# order, owned by root, modes u=rwX,go=rX whatever the umask was, every time
# the commit's (cmake/SourceDate.cmake), and gzip without a name or time.
include("${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake")
orvane_source_date_epoch(_epoch "${CPACK_ORVANE_SOURCE_DIR}")

find_program(_orvane_tar NAMES tar gtar REQUIRED)
find_program(_orvane_gzip NAMES gzip REQUIRED)
set(_name "${CPACK_PACKAGE_FILE_NAME}")
set(_archive "${CPACK_TOPLEVEL_DIRECTORY}/${_name}.tar.gz")
get_filename_component(_staged_in "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
get_filename_component(_staged "${CPACK_TEMPORARY_DIRECTORY}" NAME)
if(NOT _staged STREQUAL _name)
    message(FATAL_ERROR "CPack staged into ${CPACK_TEMPORARY_DIRECTORY}, not a folder named ${_name}")
endif()

file(REMOVE "${_archive}")
execute_process(
    COMMAND "${_orvane_tar}" --create --file=- --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
        "--mtime=@${_epoch}" --mode=go-w,a+rX -C "${_staged_in}" -- "${_name}"
    COMMAND "${_orvane_gzip}" -9 --no-name
    OUTPUT_FILE "${_archive}"
    RESULT_VARIABLE _rc)
list(FILTER _rc EXCLUDE REGEX "^0$")
if(_rc)
    message(FATAL_ERROR "writing ${_archive} failed: ${_rc}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${_archive}")
