# SPDX-License-Identifier: MIT
# Read by cpack before it makes the package. Debian's reproducible builds
# take the time of the source as SOURCE_DATE_EPOCH, and cpack stamps every
# file in the package with it; one given by the caller wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_LUMBO4_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch ${CPACK_LUMBO4_CHANGELOG_EPOCH})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
