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

if(DRAVIK_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Coverage for the fuzz targets (tests/fuzz), which link the ordinary
  # libraries; without libFuzzer linked in, the hooks do nothing.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

include(GoogleTest)

# Libraries that call the toolkit link dravik_toolkit_api (platform/ui); every
# executable that uses them names the implementation behind it: dravik_toolkit
# (the real one) or dravik_ui_double (tests). The choice is the executable's
# DRAVIK_TOOLKIT property, which the interface links, so the implementation
# follows every user of the interface on the link line.
function(dravik_use_toolkit target implementation)
  set_target_properties(${target} PROPERTIES DRAVIK_TOOLKIT ${implementation})
  target_link_libraries(${target} PRIVATE ${implementation})
endfunction()

# dravik_test_program(NAME OUT_DIR SOURCES... LIBS... [TOOLKIT impl] [DEPENDS targets...]):
# an executable in OUT_DIR linked with LIBS and the chosen toolkit; DEPENDS
# names the built programs and files it runs or reads.
function(dravik_test_program name out_dir)
  cmake_parse_arguments(T "" "TOOLKIT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${DRAVIK_PROGRAM_RESOURCES})
  if(T_TOOLKIT)
    dravik_use_toolkit(${name} ${T_TOOLKIT})
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} dravik_warnings Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out_dir})
endfunction()

# dravik_unit_test(NAME SOURCES... LIBS... [TOOLKIT impl] [DEPENDS ...]): a
# GoogleTest binary labelled "unit", which the sanitizer build runs too.
function(dravik_unit_test name)
  dravik_test_program(${name} ${CMAKE_BINARY_DIR}/tests ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  # A cross-built test lists its cases under wine when ctest runs, not at
  # build time.
  if(CMAKE_CROSSCOMPILING)
    set(discovery PRE_TEST)
  else()
    set(discovery POST_BUILD)
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests DISCOVERY_MODE ${discovery})
endfunction()

# dravik_e2e_test(NAME SOURCES... LIBS... [TOOLKIT impl] [DEPENDS ...]): an
# end-to-end GoogleTest binary labelled "e2e"; it runs the built programs named
# in DEPENDS (in the sanitizer build: the sanitized programs).
function(dravik_e2e_test name)
  dravik_test_program(${name} ${CMAKE_BINARY_DIR}/tests ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DRAVIK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                             DRAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} PROPERTIES LABELS e2e DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# dravik_benchmark(NAME SOURCES... LIBS... [TOOLKIT impl] [DEPENDS ...]): a
# Google Benchmark binary in build/bench; it finds the built programs and files
# through DRAVIK_BIN_DIR.
function(dravik_benchmark name)
  dravik_test_program(${name} ${CMAKE_BINARY_DIR}/bench ${ARGN})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE DRAVIK_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()

# One version number for every tool: the project's, in a generated header
# (#include "dravik_version.h", target dravik_version).
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/dravik_version.h
               @ONLY)
add_library(dravik_version INTERFACE)
target_include_directories(dravik_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# Installed, the programs are in bin/ and the data they share (the resource
# file, fonts/) in share/dravik, where platform/data_dir.h finds it.
include(GNUInstallDirs)
set(DRAVIK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/dravik)
