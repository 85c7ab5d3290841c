# Headers that many targets include, compiled once where the compiler loads them for less than
# it costs to read them: clang's precompiled headers are loaded lazily, a few tens of MB for
# Qt's; GCC's are read whole, some 200 MB for the same headers, which on a busy machine takes
# longer than the headers themselves. The cross compiler's of windows.h, doctest and the
# standard headers are half that and load in a third of the time their reading takes; the
# suites take them, the optimised program windows.h alone: with the standard headers GCC 12
# warns of std::string's inlined code in them as if it were ours. With the native GCC and
# other compilers both functions do nothing.
#
# zorvane_precompiled_headers(name HEADERS <header>... LIBS library...) makes the target
# `name` that precompiles the headers with the libraries' compile options and our warnings;
# zorvane_use_precompiled_headers(target name) lets a target take them. A compiler takes a
# precompiled header only where the options and macros it was made with match, so `name`
# links the fewest libraries its users share.
function(zorvane_precompiled_headers name)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  # CMake makes a precompiled header in a target that compiles a source.
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled headers of ${name}.\n")
  add_library(${name} OBJECT "${source}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  zorvane_warnings(${name})
endfunction()

function(zorvane_use_precompiled_headers target name)
  if(TARGET ${name})
    target_precompile_headers(${target} REUSE_FROM ${name})
  endif()
endfunction()
