# The build settings reach the code through one generated header,
# build_settings.h, which every target that needs a setting gets by linking
# orvane_build_settings. Each value becomes a C string literal by one rule.

# "value" as a C string literal.
function(orvane_c_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

foreach(_setting APP_TITLE SUPPORT_EMAIL WEBSITE UPDATES_URL MOTD_PATH CODEPAGE)
    orvane_c_string(ORVANE_${_setting}_LITERAL "${ORVANE_${_setting}}")
endforeach()
orvane_c_string(ORVANE_VERSION_LITERAL "${PROJECT_VERSION}")

set(_orvane_generated "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in" "${_orvane_generated}/build_settings.h" @ONLY)
add_library(orvane_build_settings INTERFACE)
target_include_directories(orvane_build_settings INTERFACE "${_orvane_generated}")
