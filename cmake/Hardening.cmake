# Tools that try to break the game: the soak (always built) and the key
# fuzzer (clang with libFuzzer, -DLUMBO4_FUZZ=ON, best with -DLUMBO4_SANITIZE=ON).
if(EMSCRIPTEN)
  return()
endif()

add_executable(lumbo4-soak tools/soak.cpp)
target_link_libraries(lumbo4-soak PRIVATE lumbo4_game lumbo4_headless)

option(LUMBO4_FUZZ "Build the libFuzzer key fuzzer (needs clang)" OFF)
if(LUMBO4_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUMBO4_FUZZ needs clang: configure with CXX=clang++")
  endif()
  # Coverage feedback from the whole game, not just the target's own file.
  foreach(lib lumbo4_platform lumbo4_headless lumbo4_game)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(lumbo4-fuzz-keys tools/fuzz_keys.cpp)
  target_compile_options(lumbo4-fuzz-keys PRIVATE -fsanitize=fuzzer)
  target_link_options(lumbo4-fuzz-keys PRIVATE -fsanitize=fuzzer)
  target_link_libraries(lumbo4-fuzz-keys PRIVATE lumbo4_game lumbo4_headless)
endif()
