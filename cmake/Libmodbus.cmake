# libmodbus as the target tessel_libmodbus: through pkg-config where the system has its .pc file
# (Debian's libmodbus-dev), else from its header and library found in the search paths (the
# Windows build's prefix, where it is a DLL, libmodbus-5.dll, as Qt's libraries are: the LGPL
# library stays replaceable); on Windows with Winsock, which the program's own connect uses.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LIBMODBUS QUIET IMPORTED_TARGET libmodbus)
endif()
add_library(tessel_libmodbus INTERFACE)
if(TARGET PkgConfig::LIBMODBUS)
  target_link_libraries(tessel_libmodbus INTERFACE PkgConfig::LIBMODBUS)
else()
  find_path(LIBMODBUS_INCLUDE_DIR modbus.h PATH_SUFFIXES modbus REQUIRED)
  find_library(LIBMODBUS_LIBRARY modbus REQUIRED)
  target_include_directories(tessel_libmodbus INTERFACE ${LIBMODBUS_INCLUDE_DIR})
  target_link_libraries(tessel_libmodbus INTERFACE ${LIBMODBUS_LIBRARY})
endif()
if(WIN32)
  target_link_libraries(tessel_libmodbus INTERFACE ws2_32)
endif()
