# The About, Credits and Updates windows.

orvane_ui_test(NAME info_windows_test
    SOURCES window_test_support.h info_windows/info_fixture.h info_windows/info_windows_test.cpp)

# Linux only: the browser module is Qt WebEngine's.
if(NOT WIN32)
    # On the private X session with openbox: the Updates window maximised by a
    # real window manager, real page loads in the browser module, screenshots.
    orvane_ui_test(NAME info_windows_x11_test X11
        SOURCES info_windows/info_fixture.h info_windows/page_server.h info_windows/info_windows_x11_test.cpp
        LIBS Qt6::Network)
    target_compile_definitions(info_windows_x11_test PRIVATE
        ORVANE_BROWSER_MODULE="$<TARGET_FILE:orvane_browser>")
    target_link_libraries(info_windows_x11_test PRIVATE orvane_build_settings)
    add_dependencies(info_windows_x11_test orvane_browser)
    set_tests_properties(ui.info_windows_x11_test PROPERTIES TIMEOUT 180)

    # The tool starts without Qt WebEngine: only the browser module links it.
    add_test(NAME ui.OrvaneDED_does_not_link_webengine
             COMMAND sh -c [=[tool=$(ldd "$1") && module=$(ldd "$2") &&
                              printf '%s' "$module" | grep -qi webengine &&
                              ! printf '%s' "$tool" | grep -i webengine]=]
                     sh $<TARGET_FILE:OrvaneDED> $<TARGET_FILE:orvane_browser>)
    set_tests_properties(ui.OrvaneDED_does_not_link_webengine PROPERTIES LABELS ui)

    # The browser keeps nothing on disk, reads no local file and hands nothing
    # of its start to the programs the tool starts; with a home of its own.
    orvane_ui_test(NAME browser_privacy_x11_test X11
        SOURCES window_test_support.h info_windows/page_server.h info_windows/browser_privacy_x11_test.cpp
        LIBS Qt6::Network)
    qt_add_resources(browser_privacy_x11_test browser_test_pages PREFIX /pages BASE info_windows/pages
        FILES info_windows/pages/attempt.html info_windows/pages/probe.html info_windows/pages/stored.html
              info_windows/pages/found.html)
    target_compile_definitions(browser_privacy_x11_test PRIVATE
        ORVANE_BROWSER_MODULE="$<TARGET_FILE:orvane_browser>")
    target_link_libraries(browser_privacy_x11_test PRIVATE orvane_build_settings)
    add_dependencies(browser_privacy_x11_test orvane_browser)
    set_tests_properties(ui.browser_privacy_x11_test PROPERTIES TIMEOUT 300)
endif()

# Windows: the system's WebBrowser control, under Wine (the Windows build
# makes it, the host build runs it with the other Windows window tests; what
# it sets for itself is in under_wine.cmake).
if(WIN32)
    orvane_ui_test(NAME web_browser_control_test
        SOURCES info_windows/info_fixture.h info_windows/web_browser_control_test.cpp
        LIBS psapi orvane_web_browser_control_counted)
endif()
