# The game type picker and the map finder, alone and driven from the main window.
orvane_ui_test(NAME pickers_map_finder SOURCES pickers/picker_fixture.h pickers/map_finder_test.cpp)
orvane_ui_test(NAME pickers_game_types SOURCES pickers/picker_fixture.h pickers/game_type_picker_test.cpp)
orvane_ui_test(NAME pickers_typical_use SOURCES pickers/picker_fixture.h pickers/typical_use_test.cpp)
orvane_ui_test(NAME pickers_control_characters LINUX SOURCES pickers/picker_fixture.h pickers/control_characters_test.cpp)

# The text of every row of the finder's lists, as drawn.
orvane_ui_test(NAME finder_list_text_test SOURCES drawn_ink.h pickers/picker_fixture.h pickers/list_text_test.cpp)
orvane_ui_test(NAME finder_list_text_x11_test X11 SOURCES drawn_ink.h pickers/picker_fixture.h pickers/list_text_test.cpp)
