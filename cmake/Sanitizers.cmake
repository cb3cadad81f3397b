# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build
# (ORVANE_SANITIZE), and the libFuzzer targets (ORVANE_FUZZ, clang only).
# Both are for Linux builds; the Windows build leaves them off.

option(ORVANE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANE_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(WIN32)
    return()
endif()

if(ORVANE_SANITIZE)
    # Every report stops the program, so a test cannot pass over one.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)

    # What each test runs with, set by CTest itself so that a plain `ctest`
    # in this build directory gets it too. The suppression files name the
    # system libraries whose own reports are known and why; nothing of the
    # project's is suppressed.
    set(_orvane_supp "${PROJECT_SOURCE_DIR}/sanitizers")
    set(_orvane_asan_options "halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_init_order=1:")
    string(APPEND _orvane_asan_options "detect_stack_use_after_return=1:suppressions=${_orvane_supp}/asan.supp:")
    string(APPEND _orvane_asan_options "include_if_exists=${_orvane_supp}/asan-%b.options")
    set(_orvane_ubsan_options "halt_on_error=1:print_stacktrace=1:suppressions=${_orvane_supp}/ubsan.supp")
    set(_orvane_lsan_options "print_suppressions=0:suppressions=${_orvane_supp}/lsan.supp")
    set(_orvane_sanitizer_environment "${CMAKE_BINARY_DIR}/sanitizer_environment.cmake")
    file(WRITE "${_orvane_sanitizer_environment}"
        "set(ENV{ASAN_OPTIONS} \"${_orvane_asan_options}\")\n"
        "set(ENV{UBSAN_OPTIONS} \"${_orvane_ubsan_options}\")\n"
        "set(ENV{LSAN_OPTIONS} \"${_orvane_lsan_options}\")\n")
    # The same for a shell (tools/fuzz), so that a run outside CTest stops
    # on exactly what a test run stops on.
    file(WRITE "${CMAKE_BINARY_DIR}/sanitizer_environment.sh"
        "export ASAN_OPTIONS='${_orvane_asan_options}'\n"
        "export UBSAN_OPTIONS='${_orvane_ubsan_options}'\n"
        "export LSAN_OPTIONS='${_orvane_lsan_options}'\n")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
        "${_orvane_sanitizer_environment}")

    # GL drivers stay loaded to the end (see the source), in executables only.
    # Compiled here, at configure time, so that no target has to depend on it.
    set(_orvane_keep_drivers "${CMAKE_BINARY_DIR}/keep_gl_drivers_loaded.o")
    execute_process(
        COMMAND "${CMAKE_CXX_COMPILER}" -std=c++20 -O2 -fPIC -c "${_orvane_supp}/keep_gl_drivers_loaded.cpp"
            -o "${_orvane_keep_drivers}"
        RESULT_VARIABLE _orvane_keep_drivers_result)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_orvane_supp}/keep_gl_drivers_loaded.cpp")
    if(NOT _orvane_keep_drivers_result EQUAL 0)
        message(FATAL_ERROR "Could not compile sanitizers/keep_gl_drivers_loaded.cpp")
    endif()
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${_orvane_keep_drivers};LINKER:--export-dynamic-symbol=dlclose>")
endif()

if(ORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ORVANE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage for libFuzzer to steer by, in the code under test; the fuzz
    # targets themselves link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
