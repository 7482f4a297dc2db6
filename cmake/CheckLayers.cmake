# SPDX-License-Identifier: MIT
# The folders form layers, and a file may include only from its own folder
# and the folders below it:
#   programs, tests -> testing -> shell -> match, pages -> screen -> platform
#   programs, tests -> speech -> match
# and each backend (platform/sdl, platform/web, platform/headless) sees
# only itself and platform/. The check runs before anything is compiled, so
# an include that climbs a layer fails the build with the line that does it.
file(GLOB_RECURSE layered_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
  ${CMAKE_SOURCE_DIR}/screen/*.cpp ${CMAKE_SOURCE_DIR}/screen/*.h
  ${CMAKE_SOURCE_DIR}/match/*.cpp ${CMAKE_SOURCE_DIR}/match/*.h
  ${CMAKE_SOURCE_DIR}/pages/*.cpp ${CMAKE_SOURCE_DIR}/pages/*.h
  ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/shell/*.h
  ${CMAKE_SOURCE_DIR}/speech/*.cpp ${CMAKE_SOURCE_DIR}/speech/*.h
  ${CMAKE_SOURCE_DIR}/testing/*.cpp ${CMAKE_SOURCE_DIR}/testing/*.h
  ${CMAKE_SOURCE_DIR}/programs/*.cpp
  ${CMAKE_SOURCE_DIR}/tools/*.cpp)
set(layers_stamp ${CMAKE_BINARY_DIR}/layers.checked)
add_custom_command(
  OUTPUT ${layers_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${layers_stamp}
          -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  DEPENDS ${layered_sources} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that includes run down the layers")
add_custom_target(check-layers DEPENDS ${layers_stamp})
add_dependencies(lumbo4_platform check-layers)
