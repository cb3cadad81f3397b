# The one time both packages give their files: SOURCE_DATE_EPOCH when the
# caller sets it, else the time of the checkout's last commit, else (a source
# tree without git) the day this version was released. Packages made of one
# commit so carry the same times whenever and wherever they are built.
#
#   include(SourceDate.cmake)
#   orvane_source_date_epoch(OUT SOURCE_DIR)

# The day PROJECT_VERSION was released (for the AppStream metadata too).
set(ORVANE_RELEASE_DATE 2026-12-22)

function(orvane_source_date_epoch out source_dir)
    if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
        return()
    endif()
    # Only the checkout's own history: a source tree unpacked inside some
    # other repository is not that repository's commit.
    find_program(_orvane_git git)
    if(_orvane_git AND EXISTS "${source_dir}/.git")
        execute_process(COMMAND "${_orvane_git}" -C "${source_dir}" log -1 --format=%ct
            OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
        if(_rc EQUAL 0 AND _epoch MATCHES "^[0-9]+$")
            set(${out} "${_epoch}" PARENT_SCOPE)
            return()
        endif()
    endif()
    # Days from 1970-01-01 to the release day, civil calendar (proleptic
    # Gregorian), as seconds.
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${ORVANE_RELEASE_DATE}")
    math(EXPR _y "${CMAKE_MATCH_1}")
    math(EXPR _m "${CMAKE_MATCH_2}")
    math(EXPR _d "${CMAKE_MATCH_3}")
    if(_m LESS_EQUAL 2)
        math(EXPR _y "${_y} - 1")
        math(EXPR _m "${_m} + 9")
    else()
        math(EXPR _m "${_m} - 3")
    endif()
    math(EXPR _era "${_y} / 400")
    math(EXPR _yoe "${_y} - ${_era} * 400")
    math(EXPR _doy "(153 * ${_m} + 2) / 5 + ${_d} - 1")
    math(EXPR _doe "${_yoe} * 365 + ${_yoe} / 4 - ${_yoe} / 100 + ${_doy}")
    math(EXPR _epoch "(${_era} * 146097 + ${_doe} - 719468) * 86400")
    set(${out} "${_epoch}" PARENT_SCOPE)
endfunction()
