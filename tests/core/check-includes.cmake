# Fails when a file of the core includes anything but a header of the C++ standard library
# (in angle brackets) or one of the core's own headers (in quotes). The core is compiled by
# every build, Windows included, so a toolkit's header, a system's header or a compiler's
# internal one has no place in it. The rule is a list of what is allowed: a header nobody
# thought of is caught as well as one somebody did.
#
#   cmake -DCORE_DIR=<src/core> -DSCRATCH_DIR=<folder> -P check-includes.cmake
#
# Before it looks at the core, the rule is tried on a few files written to SCRATCH_DIR that
# it must refuse and a few that it must pass, so that a rule broken by an edit fails too.
cmake_minimum_required(VERSION 3.25)

# C++20. The C headers of the form <stdio.h> are left out: the core uses their <cstdio> forms.
set(standard_headers
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
  concepts condition_variable coroutine deque exception execution filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
  istream iterator latch limits list locale map memory memory_resource mutex new numbers
  numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
  string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

# Appends "<file>: <line>" to the list `out` for every include in the files under `dir`
# that the rule does not allow.
function(core_include_violations dir out)
  set(violations)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${dir}/*")
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${dir}/*")
  set(search_folders "${dir}")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
      list(APPEND search_folders "${folder}")
    endif()
  endforeach()
  get_filename_component(real_dir "${dir}" REALPATH)

  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL "CMakeLists.txt" OR name MATCHES "\\.(cmake|md)$")
      continue()
    endif()
    get_filename_component(file_folder "${file}" DIRECTORY)
    # Every line with a directive that starts with "include", include_next too; a line cut
    # at a semicolon gives a piece that does not start so, and is no directive of its own.
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include")
        continue()
      endif()
      set(allowed FALSE)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        if(CMAKE_MATCH_1 IN_LIST standard_headers)
          set(allowed TRUE)
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(header "${CMAKE_MATCH_1}")
        foreach(folder IN ITEMS "${file_folder}" ${search_folders})
          if(NOT allowed AND NOT IS_DIRECTORY "${folder}/${header}" AND EXISTS "${folder}/${header}")
            get_filename_component(real_header "${folder}/${header}" REALPATH)
            cmake_path(IS_PREFIX real_dir "${real_header}" NORMALIZE allowed)
          endif()
        endforeach()
      endif()
      if(NOT allowed)
        file(RELATIVE_PATH shown "${dir}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND violations "${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${violations} PARENT_SCOPE)
endfunction()

if(NOT CORE_DIR OR NOT SCRATCH_DIR)
  message(FATAL_ERROR "Usage: cmake -DCORE_DIR=<src/core> -DSCRATCH_DIR=<folder> -P check-includes.cmake")
endif()

# The rule on files it must refuse, each alone in a core of its own.
set(refused
  "#include <QtGlobal>"
  "#include <QString>"
  "#include <qglobal.h>"
  "#include <windows.h>"
  "#include <Windows.h>"
  "#include <unistd.h>"
  "#  include <sys/stat.h>"
  "#include <stdio.h>"
  "#include <bits/stdc++.h>"
  "#include <Own.h>"
  "#include \"QtGlobal\""
  "#include \"vector\""
  "#include \"../../outside.h\""
  "#include_next <vector>"
  "#include TOOLKIT_HEADER")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(WRITE "${SCRATCH_DIR}/outside.h" "#pragma once\n")
set(index 0)
foreach(line IN LISTS refused)
  math(EXPR index "${index} + 1")
  set(core "${SCRATCH_DIR}/refused-${index}")
  file(WRITE "${core}/room/Own.h" "#pragma once\n")
  file(WRITE "${core}/room/Code.cpp" "#include \"Own.h\"\n${line}\n")
  core_include_violations("${core}" found)
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "The include rule does not refuse exactly `${line}` (${count} found: ${found})")
  endif()
endforeach()

# And on a core it must pass: standard headers, its own headers from their room and from
# another room, spaced as people write them.
set(passed "${SCRATCH_DIR}/passed")
file(WRITE "${passed}/Failure.h" "#pragma once\n#include <stdexcept>\n")
file(WRITE "${passed}/engine/Playback.h" "#pragma once\n#include <cstdint>\n")
file(WRITE "${passed}/form/Form.cpp"
  "#include \"Playback.h\"\n#include \"Failure.h\"\n#include \"../engine/Playback.h\"\n"
  "  #  include <string_view>\n#include<vector>\n#include <unordered_map> // a comment; with a semicolon\n")
core_include_violations("${passed}" found)
if(found)
  message(FATAL_ERROR "The include rule refuses what it should pass: ${found}")
endif()

core_include_violations("${CORE_DIR}" found)
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "The core includes what only a toolkit or a system may:\n  ${shown}")
endif()
file(GLOB_RECURSE checked "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
list(LENGTH checked count)
message(STATUS "The core's ${count} headers and sources include only the standard library and the core.")
