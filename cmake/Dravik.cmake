# Shared compile settings and test helpers.

add_library(dravik_warnings INTERFACE)
target_compile_options(dravik_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(DRAVIK_WERROR)
  target_compile_options(dravik_warnings INTERFACE -Werror)
endif()

if(DRAVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include(GoogleTest)

# dravik_unit_test(NAME SOURCES... LIBS...): a GoogleTest binary labelled "unit",
# which the sanitizer build runs too.
function(dravik_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                        dravik_warnings Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# dravik_e2e_test(NAME SOURCES... LIBS...): an end-to-end GoogleTest binary labelled
# "e2e"; it runs the built programs, so only the normal build runs it.
function(dravik_e2e_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main
                                        dravik_warnings Threads::Threads)
  target_compile_definitions(${name} PRIVATE DRAVIK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                             DRAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS e2e DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# dravik_benchmark(NAME SOURCES... LIBS...): a Google Benchmark binary in build/bench.
function(dravik_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark dravik_warnings
                                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
