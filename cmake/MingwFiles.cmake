# orvane_mingw_file_dir(OUT COMPILER NAME): the directory, links resolved,
# where the mingw-w64 compiler keeps NAME (a runtime DLL, an import library).
function(orvane_mingw_file_dir out compiler name)
    execute_process(COMMAND "${compiler}" -print-file-name=${name}
        OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
        message(FATAL_ERROR "${compiler} does not know where ${name} is.")
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(dir "${dir}" REALPATH)
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()
