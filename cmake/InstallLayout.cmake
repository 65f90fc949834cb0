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
