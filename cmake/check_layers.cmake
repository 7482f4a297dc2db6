# SPDX-License-Identifier: MIT
# cmake -DSOURCE_DIR=... -DSTAMP=... -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
# What each folder may include, besides its own files.
set(allowed_platform platform)
set(allowed_platform/sdl platform platform/sdl)
set(allowed_platform/web platform platform/web)
set(allowed_platform/headless platform platform/headless)
set(allowed_tools platform)
set(allowed_screen platform screen)
set(allowed_match platform screen match)
set(allowed_pages platform screen pages)
set(allowed_shell platform screen match pages shell)
set(allowed_testing platform platform/headless screen match pages shell testing)
# The programs sit on top: any layer and backend, never the tests.
set(allowed_programs platform platform/sdl platform/web platform/headless screen match pages shell
    testing)

set(faults "")
foreach(folder platform platform/sdl platform/web platform/headless tools screen match pages shell
               testing programs)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)/[^/\"]+\".*" "\\1" included ${line})
      if(NOT included IN_LIST allowed_${folder})
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        list(JOIN allowed_${folder} ", " below)
        list(APPEND faults "${name}: ${line} (${folder}/ may include only ${below})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that climb a layer:\n  ${text}")
endif()
file(TOUCH ${STAMP})
