# tessel_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [SLOW gtest-filter])
# One GoogleTest executable per subsystem; Qt runs offscreen; each test case is its own CTest test.
# The cases that SLOW matches (tests that run real programs and wait in real time) carry the CTest
# label "slow", so that a quick round can leave them out: ctest -LE slow.
function(tessel_add_gtest name)
  cmake_parse_arguments(ARG "" "SLOW" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TESSEL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                              TESSEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                              TESSEL_VERSION="${PROJECT_VERSION}")
  # Under Wine the cases of cmake/windows/WineExclusions.cmake stay out.
  # Listing the cases starts the program once before its tests run; under Wine or a sanitizer on a
  # busy machine that start can take longer than CTest's default of 5 s for the listing.
  set(discovery_timeout 120)
  set(case_timeout 300)
  set(excluded "")
  if(WIN32)
    include(${CMAKE_SOURCE_DIR}/cmake/windows/WineExclusions.cmake)
    set(excluded ${TESSEL_WINE_EXCLUDED})
    # The longest case takes under 20 s there; a case that has not ended after two minutes hangs in
    # Wine (seen once in a few hundred cases, at exit after its result), and scripts/windows runs
    # such a case once more.
    set(case_timeout 120)
  endif()
  if(ARG_SLOW)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout} TEST_FILTER "-${ARG_SLOW}:${excluded}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${case_timeout})
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout} TEST_FILTER "${ARG_SLOW}-${excluded}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${case_timeout} LABELS slow)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout} TEST_FILTER "-${excluded}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${case_timeout})
  endif()
endfunction()
