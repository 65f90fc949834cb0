# Install folders and the paths from the program folder to the shipped files and the updaters,
# which the configurator and tessel-cli use to find them wherever the install's prefix is.
include(GNUInstallDirs)

set(TESSEL_PACKAGE_NAME tessel-cx4810)
set(TESSEL_APP_ID example.norvane.TesselCX4810)
set(TESSEL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${TESSEL_PACKAGE_NAME})
set(TESSEL_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/${TESSEL_PACKAGE_NAME})

file(RELATIVE_PATH TESSEL_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSEL_SHARE_DIR})
file(RELATIVE_PATH TESSEL_LIBEXEC_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSEL_LIBEXEC_DIR})
if(WIN32)
  # The Windows folder (zip or installer) keeps the shipped files and the updaters beside the
  # programs, also when the configurator runs installed.
  set(TESSEL_SHARE_FROM_BIN .)
  set(TESSEL_LIBEXEC_FROM_BIN .)
endif()

# The release date of this version: the package's changelog, the AppStream release and the manual
# pages carry it (in the forms each wants), so that every build makes the same files.
set(TESSEL_RELEASE_DATE 2026-12-17)
function(tessel_release_date format out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d ${TESSEL_RELEASE_DATE} ${format}
                  OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
tessel_release_date(-R TESSEL_RELEASE_DATE_RFC2822)    # Thu, 17 Dec 2026 00:00:00 +0000
tessel_release_date("+%B %Y" TESSEL_RELEASE_MONTH)     # December 2026
tessel_release_date(+%s TESSEL_RELEASE_EPOCH)          # for SOURCE_DATE_EPOCH
