# The rules this project's own code is built under, kept by the build itself:
# - the warnings, on the interface target tessel_warnings that every target links (third-party code
#   added before this file is included stays out), errors with TESSEL_WERROR (scripts/test sets it);
# - the headers a target may include (tessel_layer_headers below).

option(TESSEL_WERROR "Treat the warnings of this project's code as errors (scripts/test sets it)" OFF)
add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wpedantic
                                                 $<$<BOOL:${TESSEL_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s own string concatenation
  # ("text" + std::string), which cannot overlap (GCC bug 105329); the warning says nothing about
  # this code there.
  target_compile_options(tessel_warnings INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(TESSEL_SANITIZE)
  # GCC 12's flow analysis misreads std::regex internals once instrumented and warns falsely.
  target_compile_options(tessel_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
link_libraries(tessel_warnings)

# Every header is included by its path from the source root ("outputs/ConfigImage.h"). A target
# sees only the folders of its own code and of the libraries it links: each folder is offered
# through a directory of its own in the build tree, <build>/layers/<folder>, which holds nothing
# but a link named like the folder to it. So a library that includes a header of a layer above it,
# one it does not link, fails to build ("shell/MainWindow.h: No such file or directory").
function(tessel_layer_headers)
  foreach(folder IN LISTS ARGN)
    set(layer ${CMAKE_BINARY_DIR}/layers/${folder})
    if(NOT EXISTS ${layer}/${folder})
      get_filename_component(parent ${layer}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${layer}/${folder} SYMBOLIC)
    endif()
    set(targets "")
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)  # else a folder of headers only
      get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    endif()
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
        target_include_directories(${target} PUBLIC ${layer})
      elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${layer})
      endif()
    endforeach()
  endforeach()
endfunction()
