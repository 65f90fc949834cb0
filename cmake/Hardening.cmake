# Debian's hardening flags for every build of the programs, as Debian builds its own packages:
# what dpkg-buildflags gives with hardening=+all (stack protector, format checks, _FORTIFY_SOURCE,
# read-only relocations and immediate binding; position-independent executables are the
# compiler's default there). Only the hardening part is taken: optimisation and debug information
# stay with the build type, and _FORTIFY_SOURCE applies only where the code is optimised, since
# glibc warns about it otherwise. Sanitizer and fuzz builds bring instrumentation of their own and
# take none of this; neither does a build for another system (the Windows cross build), whose
# linker knows no -z options.
if(TESSEL_SANITIZE OR TESSEL_FUZZ OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# The flags as dpkg-buildflags prints them, or Debian 12's own when it is not installed.
function(tessel_debian_flags kind fallback out)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(flags "${fallback}")
  if(DPKG_BUILDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(flags "${fallback}")
    endif()
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

tessel_debian_flags(CXXFLAGS "-fstack-protector-strong -Wformat -Werror=format-security" cxxflags)
tessel_debian_flags(CPPFLAGS "-Wdate-time -D_FORTIFY_SOURCE=2" cppflags)
tessel_debian_flags(LDFLAGS "-Wl,-z,relro -Wl,-z,now" ldflags)

set(TESSEL_HARDENING_COMPILE "")
foreach(flag IN LISTS cxxflags cppflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    list(APPEND TESSEL_HARDENING_COMPILE "$<$<NOT:$<CONFIG:Debug>>:${flag}>")
  elseif(NOT flag MATCHES "^-(g|O[0-9sgz]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    list(APPEND TESSEL_HARDENING_COMPILE ${flag})
  endif()
endforeach()
add_compile_options(${TESSEL_HARDENING_COMPILE})
add_link_options(${ldflags})
message(STATUS "Hardening: ${TESSEL_HARDENING_COMPILE} ${ldflags}")
