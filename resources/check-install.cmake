# Installs a build tree into an empty prefix and compares what lands there with the files a
# Linux desktop looks for. Run with cmake -P and
#   BUILD_DIR, PREFIX, SOURCE_DIR (this folder), GENERATED_DIR (its folder in the build, where
#   the files that name the version are made), APP_ID, DATADIR, MANDIR, BINDIR, and BINARY when
#   the program itself is part of the build.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(icons "${DATADIR}/icons/hicolor")
set(expected
  "${DATADIR}/applications/${APP_ID}.desktop"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${MANDIR}/man1/zorvane.1.gz"
  "${icons}/scalable/apps/${APP_ID}.svg")
set(sources
  "${SOURCE_DIR}/${APP_ID}.desktop"
  "${GENERATED_DIR}/${APP_ID}.metainfo.xml"
  "${GENERATED_DIR}/zorvane.1.gz"
  "${SOURCE_DIR}/icons/zorvane.svg")
foreach(size IN ITEMS 16 24 32 48)
  list(APPEND expected "${icons}/${size}x${size}/apps/${APP_ID}.png")
  list(APPEND sources "${SOURCE_DIR}/icons/zorvane-${size}.png")
endforeach()

# Each file is the one it stands for: a 16 px icon in the 48 px folder is a fault too.
foreach(installed source IN ZIP_LISTS expected sources)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
  file(SHA256 "${PREFIX}/${installed}" installed_hash)
  file(SHA256 "${source}" source_hash)
  if(NOT installed_hash STREQUAL source_hash)
    message(FATAL_ERROR "${installed} is not a copy of ${source}")
  endif()
endforeach()

if(BINARY)
  list(APPEND expected "${BINDIR}/${BINARY}")
endif()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  set(unexpected ${found})
  list(REMOVE_ITEM unexpected ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  message(FATAL_ERROR "installed files differ from the expected ones\n"
    "  missing: ${missing}\n  unexpected: ${unexpected}")
endif()
list(JOIN found "\n  " listing)
message(STATUS "installed as expected:\n  ${listing}")
