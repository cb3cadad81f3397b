# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers: their C++ runtime has std::thread, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_W64_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_W64_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_W64_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_W64_TARGET}-windres)

# Libraries and headers come from the target's tree only (and from a Qt for
# Windows, when the build names its prefix in CMAKE_FIND_ROOT_PATH), programs
# (tools run during the build) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_W64_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the PE headers and export tables, so that linking the same
# objects twice gives the same bytes (the packages are built reproducibly).
foreach(_kind EXE SHARED MODULE)
    set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
endforeach()
