# What every window shares: captions that fit their controls.
orvane_ui_test(NAME captions_fit_test SOURCES window_test_support.h all_windows/captions_fit_test.cpp)
orvane_ui_test(NAME captions_fit_x11_test X11 SOURCES window_test_support.h all_windows/captions_fit_test.cpp)
