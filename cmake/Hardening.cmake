# SPDX-License-Identifier: MIT
# Debian's default hardening, as dpkg-buildflags gives it to every package:
# stack protector, fortified libc calls, stack clash protection, control
# flow protection, a position-independent program and a read-only table of
# relocations bound at start-up. Set here so that a plain cmake build makes
# the same programs the Debian package ships. The browser build has no such
# machine code to harden.
option(LUMBO4_HARDENING "Build with Debian's default hardening flags" ON)
if(LUMBO4_HARDENING AND NOT EMSCRIPTEN)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                      -Wformat -Werror=format-security)
  # -fPIE rather than CMake's POSITION_INDEPENDENT_CODE, which would build
  # the static libraries with -fPIC: they all end up in programs.
  add_compile_options(-fPIE)
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
  # Fortify works only when the compiler optimises, and under the
  # sanitizers its checked copies would stand in for the calls that
  # AddressSanitizer watches.
  if(NOT LUMBO4_SANITIZE AND NOT LUMBO4_FUZZ)
    add_compile_options(
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
endif()
