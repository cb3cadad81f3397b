# The game type picker and the map finder, alone and driven from the main window.
orvane_ui_test(NAME map_finder_test SOURCES pickers/picker_fixture.h pickers/map_finder_test.cpp)
orvane_ui_test(NAME game_type_picker_test SOURCES pickers/picker_fixture.h pickers/game_type_picker_test.cpp)
orvane_ui_test(NAME typical_use_test SOURCES pickers/picker_fixture.h pickers/typical_use_test.cpp)
orvane_ui_test(NAME map_finder_control_characters_test LINUX
    SOURCES pickers/picker_fixture.h pickers/map_finder_control_characters_test.cpp)

# The text of every row of the finder's lists, as drawn.
orvane_ui_test(NAME map_finder_list_text_test
    SOURCES drawn_ink.h pickers/picker_fixture.h pickers/map_finder_list_text_test.cpp)
orvane_ui_test(NAME map_finder_list_text_x11_test X11
    SOURCES drawn_ink.h pickers/picker_fixture.h pickers/map_finder_list_text_test.cpp)
