# Runs zorvane_apply_palette on a small palette and template of CASE, in WORK:
#   good       two names, one of them used twice; the output holds their colours
#   unknown    the template names a colour the palette lacks
#   twice      the palette gives a name twice
#   malformed  a palette line that is not name=#rrggbb
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Palette.cmake)
set(dir "${WORK}/palette-${CASE}")
file(MAKE_DIRECTORY "${dir}")
set(palette "; the fixture's colours\n\nwindow.top=#ebeae8\n text = #262422 \n")
set(template "a { color: @text@; background: @window.top@; }\nb { color: @text@; }\n")
if(CASE STREQUAL "unknown")
  string(APPEND template "c { color: @window.bottom@; }\n")
elseif(CASE STREQUAL "twice")
  string(APPEND palette "text=#000080\n")
elseif(CASE STREQUAL "malformed")
  string(APPEND palette "tick=6a665f\n")
endif()
file(WRITE "${dir}/skin.palette" "${palette}")
file(WRITE "${dir}/skin.in" "${template}")
zorvane_apply_palette("${dir}/skin.palette" "${dir}/skin.in" "${dir}/skin.out")
file(READ "${dir}/skin.out" written)
if(NOT written STREQUAL "a { color: #262422; background: #ebeae8; }\nb { color: #262422; }\n")
  message(FATAL_ERROR "the palette's colours were not put in:\n${written}")
endif()
message(STATUS "the palette's colours are put in")
