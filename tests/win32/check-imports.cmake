# Fails when an executable of the Windows build needs a DLL that Windows itself lacks, such
# as the compiler's runtimes (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll):
# zorvane.exe has to run on its own, with nothing beside it.
#
#   cmake -DOBJDUMP=<objdump> -DBUILD_DIR=<build folder> -P check-imports.cmake
#   cmake -DOBJDUMP=<objdump> -DFILES=<file;file...> -P check-imports.cmake
#
# With BUILD_DIR every .exe in the build folder is checked, the Wine prefix's and CMake's
# own trials left aside.
cmake_minimum_required(VERSION 3.25) # and so links are not followed: the prefix's z: is /

# DLLs of every Windows 10, in lower case; the C runtime either as msvcrt.dll or as the
# universal CRT's ucrtbase.dll and its api-ms-win-crt-* forwarders.
set(system_dlls
  kernel32 user32 gdi32 comctl32 comdlg32 advapi32 shell32 shcore shlwapi winmm usp10 uxtheme dwmapi
  ole32 oleaut32 oleacc version msvcrt ucrtbase)
list(JOIN system_dlls "|" alternatives)
set(allowed "^((${alternatives})|api-ms-win-crt-[a-z0-9-]+)\\.dll$")

if(NOT OBJDUMP)
  message(FATAL_ERROR "OBJDUMP is not set")
endif()
if(DEFINED BUILD_DIR)
  file(GLOB FILES LIST_DIRECTORIES false "${BUILD_DIR}/*.exe")
  file(GLOB folders LIST_DIRECTORIES true "${BUILD_DIR}/*")
  list(FILTER folders EXCLUDE REGEX "/(wineprefix|CMakeFiles|Testing)$")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
      file(GLOB_RECURSE found LIST_DIRECTORIES false "${folder}/*.exe")
      list(FILTER found EXCLUDE REGEX "/CMakeFiles/")
      list(APPEND FILES ${found})
    endif()
  endforeach()
endif()
if(NOT FILES)
  message(FATAL_ERROR "No executable to check")
endif()

set(failures "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  set(imports "")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" dll "${name}")
    string(STRIP "${dll}" dll)
    list(APPEND imports "${dll}")
    string(TOLOWER "${dll}" lower)
    if(NOT lower MATCHES "${allowed}")
      list(APPEND failures "${file} imports ${dll}, which Windows does not have")
    endif()
  endforeach()
  list(JOIN imports " " shown)
  message(STATUS "${file}: ${shown}")
endforeach()

if(failures)
  foreach(failure IN LISTS failures)
    message("${failure}") # a line each, which FATAL_ERROR would wrap
  endforeach()
  message(FATAL_ERROR "Link the runtimes statically (-static).")
endif()
