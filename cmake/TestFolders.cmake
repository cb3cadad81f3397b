# Every test keeps its home, its XDG folders and its temporary files inside
# the build tree, in test-home/: nothing is left in the user's home or in
# /tmp (Qt's runtime folder, Mesa's shader cache, openbox's cache, the
# folders wineserver makes in TMPDIR), and no test meets what the user's own
# desktop keeps there. A test that sets one of these variables itself keeps
# its own value.
#
# orvane_keep_test_folders() gives them to the tests added so far in the
# current directory; each directory that adds tests calls it once, deferred
# to its end. GoogleTest's discovered tests take orvane_keep_test_folders_of_gtest()
# and ORVANE_TEST_PROPERTIES.

set(ORVANE_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
set(ORVANE_TEST_ENVIRONMENT
    "HOME=${ORVANE_TEST_HOME}"
    "XDG_CONFIG_HOME=${ORVANE_TEST_HOME}/.config"
    "XDG_CACHE_HOME=${ORVANE_TEST_HOME}/.cache"
    "XDG_DATA_HOME=${ORVANE_TEST_HOME}/.local/share"
    "XDG_STATE_HOME=${ORVANE_TEST_HOME}/.local/state"
    "XDG_RUNTIME_DIR=${ORVANE_TEST_HOME}/runtime"
    "TMPDIR=${ORVANE_TEST_HOME}/tmp")

# The folders, before the first test that needs them; the runtime folder
# private to the user, as the XDG runtime folder has to be. Not emptied: a
# second test run in the same build may be using them.
add_test(NAME test_folders COMMAND sh -c [=[mkdir -p "$1/tmp" "$1/runtime" && chmod 700 "$1/runtime"]=]
    sh "${ORVANE_TEST_HOME}")
set_tests_properties(test_folders PROPERTIES FIXTURES_SETUP test-folders)

function(orvane_keep_test_folders)
    get_property(_tests DIRECTORY PROPERTY TESTS)
    foreach(_test IN LISTS _tests)
        if(_test STREQUAL "test_folders")
            continue()
        endif()
        # Ahead of the test's own variables, which thus win.
        get_test_property(${_test} ENVIRONMENT _own)
        set(_environment ${ORVANE_TEST_ENVIRONMENT})
        if(_own)
            list(APPEND _environment ${_own})
        endif()
        set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_environment}")
        set_property(TEST ${_test} APPEND PROPERTY FIXTURES_REQUIRED test-folders)
    endforeach()
endfunction()

# The same for the tests GoogleTest discovers when CTest runs, which take no
# list-valued property: their executable is started through `cmake -E env`
# (GoogleTest's module starts a target's tests through its emulator).
function(orvane_keep_test_folders_of_gtest target)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_COMMAND};-E;env;${ORVANE_TEST_ENVIRONMENT}")
endfunction()
set(ORVANE_TEST_PROPERTIES FIXTURES_REQUIRED test-folders)

cmake_language(DEFER CALL orvane_keep_test_folders)
