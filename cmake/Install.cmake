# Everything `cmake --install` puts in place and the Debian package holds, in one list.
# Add a file with tessel_install(): it is installed and, through installed-files.txt in the build
# folder, checked to be in the package (tests/install).
#
#   tessel_install(TARGETS program... DESTINATION folder)
#   tessel_install(FILES file... DESTINATION folder [RENAME name])
function(tessel_install)
  cmake_parse_arguments(ARG "" "DESTINATION;RENAME" "TARGETS;FILES" ${ARGN})
  set(paths "")
  if(ARG_TARGETS)
    install(TARGETS ${ARG_TARGETS} RUNTIME DESTINATION ${ARG_DESTINATION})
    foreach(target IN LISTS ARG_TARGETS)
      get_target_property(name ${target} OUTPUT_NAME)
      if(NOT name)
        set(name ${target})
      endif()
      list(APPEND paths ${ARG_DESTINATION}/${name})
    endforeach()
  endif()
  foreach(file IN LISTS ARG_FILES)
    if(ARG_RENAME)
      set(name ${ARG_RENAME})
      install(FILES ${file} DESTINATION ${ARG_DESTINATION} RENAME ${name})
    else()
      get_filename_component(name ${file} NAME)
      install(FILES ${file} DESTINATION ${ARG_DESTINATION})
    endif()
    list(APPEND paths ${ARG_DESTINATION}/${name})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TESSEL_INSTALLED_FILES ${paths})
endfunction()

set(linux_assets ${CMAKE_SOURCE_DIR}/assets/linux)

# The programs: the updater is started by the configurator, not by the user.
tessel_install(TARGETS Tessel_ModbusTCPs_PROFIBUS tessel-cli bootsim modbussim
               DESTINATION ${CMAKE_INSTALL_BINDIR})
tessel_install(TARGETS Ser_4810_Update DESTINATION ${TESSEL_LIBEXEC_DIR})
# A stripped install (the package) also drops the compiler's .comment and .note sections, as
# Debian's own packaging does.
set(stripped_programs)
foreach(program ${CMAKE_INSTALL_BINDIR}/Tessel_ModbusTCPs_PROFIBUS ${CMAKE_INSTALL_BINDIR}/tessel-cli
                ${CMAKE_INSTALL_BINDIR}/bootsim ${CMAKE_INSTALL_BINDIR}/modbussim
                ${TESSEL_LIBEXEC_DIR}/Ser_4810_Update)
  list(APPEND stripped_programs "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}")
endforeach()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            ${stripped_programs} COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The manual pages, compressed (cmake/ManPages.cmake).
if(TESSEL_MAN_PAGES)
  tessel_install(FILES ${TESSEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# What the configurator reads from the install: the maker settings, languages and flags.
tessel_install(FILES ${CMAKE_SOURCE_DIR}/assets/Maker.xml DESTINATION ${TESSEL_SHARE_DIR})
file(GLOB language_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/LANGUAGE/*.lng
     ${CMAKE_SOURCE_DIR}/assets/LANGUAGE/*.bmp)
tessel_install(FILES ${language_files} DESTINATION ${TESSEL_SHARE_DIR}/LANGUAGE)

# Desktop integration: menu entry, AppStream metainfo, icons.
tessel_install(FILES ${linux_assets}/${TESSEL_APP_ID}.desktop
               DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${linux_assets}/${TESSEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TESSEL_APP_ID}.metainfo.xml @ONLY)
tessel_install(FILES ${CMAKE_BINARY_DIR}/${TESSEL_APP_ID}.metainfo.xml
               DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(icon_svg ${linux_assets}/${TESSEL_APP_ID}.svg)
tessel_install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pngs "")
foreach(size 16 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/${TESSEL_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  tessel_install(FILES ${png}
                 DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tessel_icons ALL DEPENDS ${icon_pngs})

# The package's documentation folder, as Debian lays it out: the README, the copyright in the
# machine-readable format, and the changelog of this version, compressed.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TESSEL_PACKAGE_NAME})
tessel_install(FILES ${CMAKE_SOURCE_DIR}/README.md ${linux_assets}/copyright DESTINATION ${doc_dir})
configure_file(${linux_assets}/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog ${linux_assets}/changelog.in VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
tessel_install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${doc_dir})

get_property(installed GLOBAL PROPERTY TESSEL_INSTALLED_FILES)
list(JOIN installed "\n" installed)
file(WRITE ${CMAKE_BINARY_DIR}/installed-files.txt "${installed}\n")

# The Debian package (scripts/package): its dependencies come from the libraries the programs
# link (dpkg-shlibdeps), plus libcurl (opened by the version check when it first asks, so not
# linked), the Qt platform plugins that the windows need to show and the font whose widths the
# window geometry was drawn for; Qt's translations of its own buttons are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TESSEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_CONTACT "Norvane <info@norvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator and serial updater of the GX4810 gateway")
# The extended description: one text whose lines stay within 80 columns, as apt shows it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The GX4810 is a field-bus gateway: a PROFIBUS DP slave on one side and\n"
  "a Modbus TCP slave on the other. This package holds the tools a field\n"
  "engineer uses with it:\n"
  " - Tessel_ModbusTCPs_PROFIBUS, the configurator: named configurations\n"
  "   with their communication parameters and register map, the GSD file\n"
  "   for the PROFIBUS master, the configuration image, and the update of\n"
  "   firmware and configuration over RS232 or Ethernet;\n"
  " - Ser_4810_Update, the serial updater that the configurator starts;\n"
  " - tessel-cli, the same outputs, checks and updates from scripts and\n"
  "   production lines;\n"
  " - bootsim and modbussim, stand-ins for the device's serial boot loader\n"
  "   and its Modbus TCP side, to try the tools without hardware.\n"
  "Each program shows its options with --help and has a manual page.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.norvane.example/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
