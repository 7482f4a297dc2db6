# The browser build (emcmake, or the "web" preset): the game on the web
# backend, as lumbo4.js and lumbo4.wasm beside our own page, all in
# ${CMAKE_BINARY_DIR}/web, ready to be served as static files.

# The font compiler runs during the build, so it is built for this machine.
find_program(LUMBO4_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(FONT_COMPILER ${CMAKE_BINARY_DIR}/host/font-compiler)
add_custom_command(
  OUTPUT ${FONT_COMPILER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${LUMBO4_HOST_CXX} -std=c++20 -O2 -o ${FONT_COMPILER} ${CMAKE_SOURCE_DIR}/platform/font_compiler.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/font_compiler.cpp
  COMMENT "Building the font compiler for this machine")

# Debian's emcc runs its JavaScript tools with the system's Node.js, which
# finds their modules only here.
set(LUMBO4_NODE_PATH /usr/share/nodejs CACHE PATH "Node.js module folder for emcc's tools")

set(WEB_DIR ${CMAKE_BINARY_DIR}/web)
add_executable(lumbo4-web platform/web_main.cpp platform/web_backend.cpp)
target_link_libraries(lumbo4-web PRIVATE lumbo4_game lumbo4_platform)
set_target_properties(lumbo4-web PROPERTIES
  OUTPUT_NAME lumbo4
  RUNTIME_OUTPUT_DIRECTORY ${WEB_DIR}
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${LUMBO4_NODE_PATH}")
# read_key and delay_ms wait by unwinding to the browser (Asyncify); the
# program's frames at a wait need more than the default 4 KiB to be saved.
target_link_options(lumbo4-web PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sFILESYSTEM=0)

# Emitting .html would run emcc's HTML minifier, which fails at -O1 and up.
foreach(page index.html page.js page.css)
  configure_file(web/${page} ${WEB_DIR}/${page} COPYONLY)
endforeach()
