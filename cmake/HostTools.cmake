# SPDX-License-Identifier: MIT
# Programs that run during the build: the font compiler, and the icon
# drawer for the desktop's and the page's icons. They are this tree's own
# targets (tools/, programs/). A build for this machine runs them as it builds
# them; a build for another one (the browser's) cannot run what it
# compiles, so it builds the same targets in a build of this tree for this
# machine, in host-tools/, and runs them from there.
#
# lumbo4_host_tool(TARGET VAR) sets VAR to the program, for a custom
# command's COMMAND, and VAR_DEPENDS to what that command must then DEPEND on.
set(LUMBO4_HOST_TOOLS font-compiler lumbo4-icon)

if(CMAKE_CROSSCOMPILING)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(host_programs ${LUMBO4_HOST_TOOLS})
  list(TRANSFORM host_programs PREPEND ${host_dir}/)
  set(host_options -DCMAKE_BUILD_TYPE=Release -DLUMBO4_WERROR=${LUMBO4_WERROR})
  # The same fonts, where they were named (tools/ gives the default).
  if(DEFINED HERSHEY_DIR)
    list(APPEND host_options -DHERSHEY_DIR=${HERSHEY_DIR})
  endif()
  # The environment may name the cross compiler; this build wants the
  # machine's own.
  add_custom_command(
    OUTPUT ${host_dir}/CMakeCache.txt
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX
            ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${host_dir} -G ${CMAKE_GENERATOR}
            ${host_options}
    COMMENT "Setting up the build of the tools for this machine"
    VERBATIM)
  # Always asks that build, which knows what changed; the programs are
  # byproducts, so what they make is redone only when they changed.
  add_custom_target(lumbo4-host-tools
    COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target ${LUMBO4_HOST_TOOLS}
    BYPRODUCTS ${host_programs}
    DEPENDS ${host_dir}/CMakeCache.txt
    COMMENT "Building the tools for this machine"
    VERBATIM)
endif()

function(lumbo4_host_tool target var)
  if(NOT target IN_LIST LUMBO4_HOST_TOOLS)
    message(FATAL_ERROR "${target} is not in LUMBO4_HOST_TOOLS")
  endif()
  if(CMAKE_CROSSCOMPILING)
    set(${var} ${CMAKE_BINARY_DIR}/host-tools/${target} PARENT_SCOPE)
    set(${var}_DEPENDS lumbo4-host-tools ${CMAKE_BINARY_DIR}/host-tools/${target} PARENT_SCOPE)
  else()
    set(${var} ${target} PARENT_SCOPE)
    set(${var}_DEPENDS ${target} PARENT_SCOPE)
  endif()
endfunction()
