# The window tests that are also built for Windows and run under Wine on the
# windows platform, as windows.ui.NAME: the one list of them, read by
# tests/ui/CMakeLists.txt (the Windows build builds these) and by
# tests/windows/host_tests.cmake (the host build runs them). A test that needs
# the X session or Linux itself (X11, LINUX) cannot be here.
set(ORVANE_WINDOWS_UI_TESTS
    main_window_test
    main_window_layout_test
    motd_window_test
    script_box_test
    map_finder_test
    game_type_picker_test
    typical_use_test
    info_windows_test
    captions_fit_test
    map_finder_list_text_test
    operator_input_test
    program_icon_test
    web_browser_control_test
    accessible_tree_test
    main_window_option_keys_test
    plain_messages_test
    main_window_desktop_test)

# Of those, the ones that run a second time in a Wine prefix with no fonts
# at all (windows.ui.NAME.without_fonts): the program then draws in the
# faces it carries.
set(ORVANE_WINDOWS_UI_TESTS_WITHOUT_FONTS
    captions_fit_test
    map_finder_list_text_test)

# What a test sets for itself under Wine, over the Windows tests' own
# environment. The Windows tests run with Wine's MSHTML off; the WebBrowser
# control's test turns it on, without the Gecko engine it needs, and turns
# off Wine's add-on installer (appwiz.cpl), which would otherwise offer to
# download Gecko and wait for an answer.
set(ORVANE_WINDOWS_UI_TEST_ENVIRONMENT_web_browser_control_test
    "WINEDLLOVERRIDES=mscoree,winemenubuilder.exe,appwiz.cpl=")

# Of those, the ones that run again on desktops scaled to 125 and 150 %
# (windows.ui.NAME.at_125, .at_150), in each prefix they run in.
set(ORVANE_WINDOWS_UI_TESTS_SCALED
    captions_fit_test)
