# Manual pages of tessel-cli, bootsim, modbussim and Ser_4810_Update, made from their --help at
# build time with Debian's help2man; they land in build/man/ and are listed in TESSEL_MAN_PAGES
# for the install rules.
find_program(HELP2MAN help2man)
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
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSEL_MAN_DIR}
    COMMAND ${HELP2MAN} --no-info --version-string=${PROJECT_VERSION} --name=${description}
            --output=${page} $<TARGET_FILE:${program}>
    DEPENDS ${program}
    COMMENT "Manual page ${program}.1"
    VERBATIM)
  list(APPEND TESSEL_MAN_PAGES ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TESSEL_MAN_PAGES})
