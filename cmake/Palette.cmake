# A skin's colours are written once, in a palette file of `name=#rrggbb` lines (blank lines
# and lines starting with ';' left out); each build's style file is a template that names
# them as @name@. zorvane_apply_palette writes the template with the palette's colours put
# in; a name the palette lacks, a line it cannot read or a name given twice stops the
# configuration. A change to either file configures again.
function(zorvane_apply_palette palette template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${palette}" "${template}")
  file(STRINGS "${palette}" palette_lines)
  set(palette_names "")
  foreach(palette_line IN LISTS palette_lines)
    if(palette_line MATCHES "^[ \t]*(;.*)?$")
      continue()
    endif()
    if(NOT palette_line MATCHES "^[ \t]*([A-Za-z0-9.-]+)[ \t]*=[ \t]*(#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])[ \t]*$")
      message(FATAL_ERROR "'${palette_line}' is not name=#rrggbb, in ${palette}")
    endif()
    if("${CMAKE_MATCH_1}" IN_LIST palette_names)
      message(FATAL_ERROR "'${CMAKE_MATCH_1}' is given twice in ${palette}")
    endif()
    list(APPEND palette_names "${CMAKE_MATCH_1}")
    set("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  endforeach()

  file(READ "${template}" palette_template)
  string(REGEX MATCHALL "@[A-Za-z0-9.-]+@" palette_used "${palette_template}")
  list(REMOVE_DUPLICATES palette_used)
  foreach(palette_reference IN LISTS palette_used)
    string(REGEX REPLACE "^@(.*)@$" "\\1" palette_name "${palette_reference}")
    if(NOT palette_name IN_LIST palette_names)
      message(FATAL_ERROR "no colour '${palette_name}' in the palette ${palette}, which ${template} names")
    endif()
  endforeach()
  configure_file("${template}" "${output}" @ONLY)
endfunction()
