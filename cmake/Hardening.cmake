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
  # Coverage feedback from the screens, the keyboard and the replay engine.
  # The raster, the fonts and the CPU search stay uninstrumented: they do
  # not branch on keys, and their inner loops would take most of the time.
  set(COVERED platform/keyboard.cpp platform/headless.cpp platform/replay_script.cpp ${GAME_SOURCES})
  list(FILTER COVERED EXCLUDE REGEX "match/search\\.cpp$")
  set_source_files_properties(${COVERED} PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
  # The search copies its board at every node, which AddressSanitizer checks
  # byte by byte; the sanitized test build covers it, here it would cost
  # two thirds of every run that reaches a match.
  set_source_files_properties(match/search.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=address)
  add_executable(lumbo4-fuzz-keys tools/fuzz_keys.cpp)
  target_compile_options(lumbo4-fuzz-keys PRIVATE -fsanitize=fuzzer)
  target_link_options(lumbo4-fuzz-keys PRIVATE -fsanitize=fuzzer)
  target_link_libraries(lumbo4-fuzz-keys PRIVATE lumbo4_game lumbo4_headless)
endif()
