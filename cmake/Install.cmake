# Where the game goes on a Linux system, and the Debian package made from
# that: the programs, the icon drawn by the game's own pictures, the desktop
# entry, the AppStream data, the manual pages and the copyright notice.
include(GNUInstallDirs)

set(LUMBO4_ID io.github.lumbo4.Lumbo4)
# Debian keeps games apart from other programs, in /usr/games.
set(LUMBO4_GAMES_DIR games CACHE STRING "Folder under the prefix for the game's programs")
set(LUMBO4_MAINTAINER "Lumbo 4 maintainers <maintainers@lumbo4.example.org>"
    CACHE STRING "Debian package maintainer")
set(LUMBO4_ICON_SIZES 16 22 24 32 48 64 128 256)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

set(icon_files "")
foreach(size IN LISTS LUMBO4_ICON_SIZES)
  list(APPEND icon_files ${staged}/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons
  COMMAND lumbo4-icon ${staged}/icons ${LUMBO4_ICON_SIZES}
  DEPENDS lumbo4-icon
  COMMENT "Drawing the icon")

# Debian installs manual pages and changelogs compressed; -n keeps the
# compressed files the same from build to build.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed "")
foreach(pair "lumbo4.6;man/lumbo4.6" "lumbo4.it.6;man/it/lumbo4.6"
             "lumbo4-replay.6;man/lumbo4-replay.6" "changelog;doc/changelog")
  list(GET pair 0 source)
  list(GET pair 1 target)
  get_filename_component(target_dir ${staged}/${target} DIRECTORY)
  add_custom_command(
    OUTPUT ${staged}/${target}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/${source} ${staged}/${target}
    COMMAND ${GZIP_PROGRAM} -9nf ${staged}/${target}
    DEPENDS ${packaging}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND compressed ${staged}/${target}.gz)
endforeach()

add_custom_target(lumbo4-data ALL DEPENDS ${icon_files} ${compressed})

install(TARGETS lumbo4 lumbo4-replay RUNTIME DESTINATION ${LUMBO4_GAMES_DIR})

foreach(size IN LISTS LUMBO4_ICON_SIZES)
  install(FILES ${staged}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${LUMBO4_ID}.png)
endforeach()

# The desktop entry names the game by its full path, known only once the
# prefix of this installation is.
install(CODE "
  set(LUMBO4_ID ${LUMBO4_ID})
  set(LUMBO4_EXEC \"\${CMAKE_INSTALL_PREFIX}/${LUMBO4_GAMES_DIR}/lumbo4\")
  configure_file(${packaging}/lumbo4.desktop.in ${staged}/${LUMBO4_ID}.desktop @ONLY)
")
install(FILES ${staged}/${LUMBO4_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${LUMBO4_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${staged}/man/lumbo4.6.gz ${staged}/man/lumbo4-replay.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/man/it/lumbo4.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man6)
install(FILES ${packaging}/copyright ${staged}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumbo4)
set(CPACK_PACKAGE_CONTACT ${LUMBO4_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four in a row against the computer, in Italian")
set(CPACK_PACKAGE_DESCRIPTION
  "Drop red tokens into a board of seven columns and six rows and line up four\n"
  "before the computer's yellow ones do. Three levels set how far ahead the\n"
  "computer looks. A faithful port of a game for an old 640 x 480, 16-colour\n"
  "PC: the same screens, Italian texts, keys, timings and sounds.\n"
  "\n"
  "The package also holds lumbo4-replay, which plays a key script through the\n"
  "game without a window and writes screenshots.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/lumbo4/lumbo4)
# The dependencies are read off the programs themselves by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
