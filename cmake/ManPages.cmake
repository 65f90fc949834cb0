# Manual pages, in build/man/ and listed in TESSEL_MAN_PAGES for the install rules: those of
# tessel-cli, bootsim, modbussim and Ser_4810_Update made from their --help at build time with
# Debian's help2man, the configurator's written out from assets/linux (its options, its two modes,
# its files). Each is compressed as Debian ships manual pages (gzip -9n); the pages carry the
# release date, not the day of the build, so every build makes the same files.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
if(NOT HELP2MAN)
  message(WARNING "help2man is missing (scripts/setup installs it): no manual pages are made")
  return()
endif()

set(TESSEL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(TESSEL_MAN_PAGES "")
foreach(entry
    "tessel-cli|device outputs and serial update of the GX4810 gateway from the command line"
    "bootsim|stand-in for the GX4810 serial boot loader on a pseudo-terminal"
    "modbussim|Modbus TCP device with fault switches for trying the live view without a gateway"
    "Ser_4810_Update|serial updater of the GX4810 gateway's firmware and configuration")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} program)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 description)
  set(page ${TESSEL_MAN_DIR}/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSEL_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TESSEL_RELEASE_EPOCH}
            ${HELP2MAN} --no-info --version-string=${PROJECT_VERSION} --name=${description}
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nkf ${page}
    DEPENDS ${program}
    COMMENT "Manual page ${program}.1"
    VERBATIM)
  list(APPEND TESSEL_MAN_PAGES ${page}.gz)
endforeach()

set(page ${TESSEL_MAN_DIR}/Tessel_ModbusTCPs_PROFIBUS.1)
configure_file(${CMAKE_SOURCE_DIR}/assets/linux/Tessel_ModbusTCPs_PROFIBUS.1.in ${page} @ONLY)
add_custom_command(OUTPUT ${page}.gz
  COMMAND ${GZIP} -9nkf ${page}
  DEPENDS ${page} ${CMAKE_SOURCE_DIR}/assets/linux/Tessel_ModbusTCPs_PROFIBUS.1.in
  COMMENT "Manual page Tessel_ModbusTCPs_PROFIBUS.1"
  VERBATIM)
list(APPEND TESSEL_MAN_PAGES ${page}.gz)
add_custom_target(man_pages ALL DEPENDS ${TESSEL_MAN_PAGES})
