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

set(TESSEL_RELEASE_DATE 2026-12-17)
set(linux_assets ${CMAKE_SOURCE_DIR}/assets/linux)

# The programs: the updater is started by the configurator, not by the user.
tessel_install(TARGETS Tessel_ModbusTCPs_PROFIBUS tessel-cli bootsim modbussim
               DESTINATION ${CMAKE_INSTALL_BINDIR})
tessel_install(TARGETS Ser_4810_Update DESTINATION ${TESSEL_LIBEXEC_DIR})

# The manual pages made from the programs' --help (cmake/ManPages.cmake).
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

tessel_install(FILES ${CMAKE_SOURCE_DIR}/README.md
               DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TESSEL_PACKAGE_NAME})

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
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
