# What every window shares: captions that fit their controls.
orvane_ui_test(NAME captions_fit_test SOURCES drawn_ink.h window_test_support.h all_windows/captions_fit_test.cpp)
orvane_ui_test(NAME captions_fit_x11_test X11 SOURCES drawn_ink.h window_test_support.h all_windows/captions_fit_test.cpp)
# Again on desktops scaled to 125 and 150 %: the captions are fitted for the
# scale the window is drawn at.
if(NOT WIN32)
    foreach(_scale 125:1.25 150:1.5)
        string(REPLACE ":" ";" _scale "${_scale}")
        list(GET _scale 0 _percent)
        list(GET _scale 1 _factor)
        add_test(NAME ui.captions_fit_test.at_${_percent} COMMAND captions_fit_test)
        add_test(NAME ui.captions_fit_x11_test.at_${_percent}
                 COMMAND ${ORVANE_IN_XSESSION} $<TARGET_FILE:captions_fit_x11_test>)
        set_tests_properties(ui.captions_fit_test.at_${_percent} PROPERTIES LABELS ui
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_TEST_SCALE=${_factor}")
        set_tests_properties(ui.captions_fit_x11_test.at_${_percent} PROPERTIES
            LABELS "ui;x11" ENVIRONMENT "ORVANE_TEST_SCALE=${_factor}")
        orvane_on_x11_desktop(ui.captions_fit_x11_test.at_${_percent})
        foreach(_test ui.captions_fit_test.at_${_percent} ui.captions_fit_x11_test.at_${_percent})
            set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "ORVANE_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
        endforeach()
    endforeach()
endif()

# The keyboard and the clipboard in every window.
orvane_ui_test(NAME operator_input_test SOURCES pickers/picker_fixture.h all_windows/operator_input_test.cpp)
target_include_directories(operator_input_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/pickers)

# The program icon on every window.
orvane_ui_test(NAME program_icon_test SOURCES window_test_support.h all_windows/program_icon_test.cpp)

# Every window as a screen reader reads it.
orvane_ui_test(NAME accessible_tree_test SOURCES window_test_support.h all_windows/accessible_tree_test.cpp)

# Every message box shows its text as plain text, whatever markup a name holds.
orvane_ui_test(NAME plain_messages_test SOURCES window_test_support.h all_windows/plain_messages_test.cpp)
target_include_directories(plain_messages_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/pickers)

# Each window opened and closed again and again: the memory settles.
# (The heap is read through glibc.)
orvane_ui_test(NAME window_memory_test LINUX SOURCES window_test_support.h all_windows/window_memory_test.cpp)

# The same as a screen reader meets it: through AT-SPI, on a session and an
# accessibility bus of the test's own, the program itself on the X session.
if(NOT WIN32)
    add_test(NAME ui.atspi_tree_test
             COMMAND ${ORVANE_IN_XSESSION}
                     ${CMAKE_CURRENT_SOURCE_DIR}/all_windows/atspi_tree_test.sh $<TARGET_FILE:OrvaneDED>
                     ${CMAKE_CURRENT_SOURCE_DIR}/all_windows/atspi_tree_test.py)
    set_tests_properties(ui.atspi_tree_test PROPERTIES LABELS "ui;x11" TIMEOUT 120)
    orvane_on_x11_desktop(ui.atspi_tree_test)
endif()
