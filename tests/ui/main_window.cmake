# The main window and the message of the day window.
orvane_ui_test(NAME main_window_test SOURCES window_test_support.h main_window/main_window_test.cpp)
orvane_ui_test(NAME main_window_layout_test SOURCES window_test_support.h main_window/main_window_layout_test.cpp)
# It also holds what the layout dump prints, which the scripts click by, to the window.
if(NOT WIN32)
    target_compile_definitions(main_window_layout_test PRIVATE ORVANE_LAYOUT_DUMP="$<TARGET_FILE:orvane_layout_dump>")
    add_dependencies(main_window_layout_test orvane_layout_dump)
endif()
orvane_ui_test(NAME motd_window_test SOURCES window_test_support.h main_window/motd_window_test.cpp)
# The arrow keys in the option groups.
orvane_ui_test(NAME main_window_option_keys_test SOURCES window_test_support.h
    main_window/main_window_option_keys_test.cpp)

# On the private X session with openbox: the start-up minimise, the window
# manager hints, screenshots.
orvane_ui_test(NAME main_window_x11_test X11 SOURCES window_test_support.h main_window/main_window_x11_test.cpp
    LIBS X11::X11)

# The program started without a display, and with a platform named on its
# command line.
orvane_ui_test(NAME program_start_test LINUX SOURCES main_window/program_start_test.cpp)
if(NOT WIN32)
    target_compile_definitions(program_start_test PRIVATE ORVANE_PROGRAM="$<TARGET_FILE:OrvaneDED>")
    add_dependencies(program_start_test OrvaneDED)
endif()

# The script box: newest line in view, one undo step per operation, CR LF,
# long lines.
orvane_ui_test(NAME script_box_test SOURCES window_test_support.h main_window/script_box_test.cpp)

# The modes of Init.TXT and the message of the day: under the runner's umask,
# and under umask 077 and 027 with every umask call slowed by strace, so that
# a Save that changed the umask to read it would meet the other's. (In a
# sanitizer build the traced test runs without LeakSanitizer, which cannot
# work under ptrace.)
orvane_ui_test(NAME file_modes_test LINUX SOURCES window_test_support.h main_window/file_modes_test.cpp)
if(NOT WIN32)
    foreach(_orvane_mask 077 027)
        add_test(NAME ui.file_modes_test.umask_${_orvane_mask}
                 COMMAND sh -c "umask ${_orvane_mask} && ASAN_OPTIONS=\"\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0\" exec strace -f -qq -o /dev/null -e trace=umask -e inject=umask:delay_exit=200000 \"$0\""
                         $<TARGET_FILE:file_modes_test>)
        set_tests_properties(ui.file_modes_test.umask_${_orvane_mask} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts" LABELS ui)
    endforeach()
endif()

# Save on a disk whose fsync fails, the window closed meanwhile: the real
# program on the private X session, under strace.
if(NOT WIN32)
    add_test(NAME ui.failing_disk_x11_test
             COMMAND ${ORVANE_IN_XSESSION}
                     ${CMAKE_CURRENT_SOURCE_DIR}/main_window/failing_disk_test.sh $<TARGET_FILE:OrvaneDED>
                     $<TARGET_FILE:orvane_layout_dump>)
    set_tests_properties(ui.failing_disk_x11_test PROPERTIES LABELS "ui;x11" TIMEOUT 120
        ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
    orvane_on_x11_desktop(ui.failing_disk_x11_test)
endif()

# Real pointer clicks and key presses through the X server (xdotool): on the
# private X session here, and, built for Windows, under Wine on the same
# session (main_window_desktop_test in under_wine.cmake).
orvane_ui_test(NAME main_window_desktop_x11_test X11
    SOURCES window_test_support.h main_window/main_window_desktop_test.cpp)
if(WIN32)
    orvane_ui_test(NAME main_window_desktop_test SOURCES window_test_support.h main_window/main_window_desktop_test.cpp)
endif()
