# The main window and the message of the day window.
orvane_ui_test(NAME main_window_test SOURCES window_test_support.h main_window/main_window_test.cpp)
orvane_ui_test(NAME main_window_layout_test SOURCES window_test_support.h main_window/layout_test.cpp)
orvane_ui_test(NAME motd_window_test SOURCES window_test_support.h main_window/motd_window_test.cpp)
# The arrow keys in the option groups.
orvane_ui_test(NAME option_keys_test SOURCES window_test_support.h main_window/option_keys_test.cpp)

# On the private X session with openbox: the start-up minimise, the window
# manager hints, screenshots.
orvane_ui_test(NAME main_window_x11_test X11 SOURCES window_test_support.h main_window/x11_test.cpp LIBS X11::X11)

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

# Real pointer clicks and key presses through the X server (xdotool): on the
# private X session here, and, built for Windows, under Wine on the same
# session (main_window_desktop_test in under_wine.cmake).
orvane_ui_test(NAME main_window_desktop_x11_test X11 SOURCES window_test_support.h main_window/desktop_test.cpp)
if(WIN32)
    orvane_ui_test(NAME main_window_desktop_test SOURCES window_test_support.h main_window/desktop_test.cpp)
endif()
