# SPDX-License-Identifier: MIT
# Where the game goes on a Linux system, and the Debian package made from
# that: the programs, the icon drawn by the game's own pictures, the desktop
# entry, the AppStream data, the manual pages and the copyright notice.
include(GNUInstallDirs)

set(LUMBO4_ID io.github.lumbo4.Lumbo4)
# Debian keeps games apart from other programs, in /usr/games.
set(LUMBO4_GAMES_DIR games CACHE STRING "Folder under the prefix for the game's programs")
set(LUMBO4_ICON_SIZES 16 22 24 32 48 64 128 256)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# A package always names a maintainer. With none set, it is whoever builds
# it, found the way Debian's own tools look: DEBFULLNAME and DEBEMAIL (or
# NAME and EMAIL), then this checkout's git identity, then the user at this
# machine.
function(lumbo4_git_config key result)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} config ${key}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(value "")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()
# The first of the candidates that is not empty.
function(lumbo4_first_set result)
  foreach(candidate IN LISTS ARGN)
    if(NOT candidate STREQUAL "")
      set(${result} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()
if(LUMBO4_MAINTAINER)
  set(LUMBO4_PACKAGE_MAINTAINER "${LUMBO4_MAINTAINER}")
else()
  execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  lumbo4_git_config(user.name git_name)
  lumbo4_git_config(user.email git_email)
  cmake_host_system_information(RESULT host QUERY HOSTNAME)
  lumbo4_first_set(name "$ENV{DEBFULLNAME}" "$ENV{NAME}" "${git_name}" "${user}")
  lumbo4_first_set(email "$ENV{DEBEMAIL}" "$ENV{EMAIL}" "${git_email}" "${user}@${host}")
  # DEBEMAIL may hold the whole "Name <address>", as dch accepts.
  if(email MATCHES "<.*>")
    set(LUMBO4_PACKAGE_MAINTAINER "${email}")
  else()
    set(LUMBO4_PACKAGE_MAINTAINER "${name} <${email}>")
  endif()
endif()
message(STATUS "Package maintainer: ${LUMBO4_PACKAGE_MAINTAINER}")

# The files whose text depends on the publishing variables. A field with no
# value is left out: an empty URL line, and the screenshots without a place
# to show them from.
set(LUMBO4_COPYRIGHT_SOURCE "")
if(LUMBO4_HOMEPAGE)
  set(LUMBO4_COPYRIGHT_SOURCE "\nSource: ${LUMBO4_HOMEPAGE}")
endif()
string(REGEX REPLACE "/+$" "" LUMBO4_SCREENSHOT_URL "${LUMBO4_SCREENSHOT_URL}")
file(READ ${packaging}/lumbo4.metainfo.xml.in metainfo)
if(NOT LUMBO4_SCREENSHOT_URL)
  string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" metainfo "${metainfo}")
endif()
string(CONFIGURE "${metainfo}" metainfo @ONLY)
string(REGEX REPLACE "  <url type=\"[a-z]+\"></url>\n" "" metainfo "${metainfo}")
file(WRITE ${staged}/${LUMBO4_ID}.metainfo.xml "${metainfo}")
configure_file(${packaging}/copyright.in ${staged}/doc/copyright @ONLY)
configure_file(${packaging}/changelog.in ${staged}/doc/changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging}/lumbo4.metainfo.xml.in)

set(icon_files "")
foreach(size IN LISTS LUMBO4_ICON_SIZES)
  list(APPEND icon_files ${staged}/icons/${size}.png)
endforeach()
lumbo4_host_tool(lumbo4-icon icon_drawer)
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons
  COMMAND ${icon_drawer} ${staged}/icons ${LUMBO4_ICON_SIZES}
  DEPENDS ${icon_drawer_DEPENDS}
  COMMENT "Drawing the icon")

# Debian installs manual pages and changelogs compressed; -n keeps the
# compressed files the same from build to build.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed "")
foreach(pair "${packaging}/lumbo4.6;man/lumbo4.6" "${packaging}/lumbo4.it.6;man/it/lumbo4.6"
             "${packaging}/lumbo4-replay.6;man/lumbo4-replay.6"
             "${staged}/doc/changelog;doc/changelog")
  list(GET pair 0 source)
  list(GET pair 1 target)
  get_filename_component(target_dir ${staged}/${target} DIRECTORY)
  get_filename_component(source_name ${source} NAME)
  add_custom_command(
    OUTPUT ${staged}/${target}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${staged}/${target}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${source_name}")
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
install(FILES ${staged}/${LUMBO4_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${staged}/man/lumbo4.6.gz ${staged}/man/lumbo4-replay.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/man/it/lumbo4.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man6)
install(FILES ${staged}/doc/copyright ${staged}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumbo4)
set(CPACK_PACKAGE_CONTACT ${LUMBO4_PACKAGE_MAINTAINER})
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
if(LUMBO4_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMBO4_HOMEPAGE})
endif()
# The dependencies are read off the programs themselves by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lumbo4 --speech reads the game aloud through it; without it the game is silent.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS speech-dispatcher)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The same commit gives the same package, wherever and whenever it is built:
# cpack stamps every file with SOURCE_DATE_EPOCH, which packaging/cpack.cmake
# takes from the last commit when it runs, or from the changelog's last entry
# in a source tree without git.
file(STRINGS ${packaging}/changelog.in signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*  " "" changelog_date "${signature}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s
                OUTPUT_VARIABLE CPACK_LUMBO4_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_LUMBO4_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${packaging}/cpack.cmake)
include(CPack)
