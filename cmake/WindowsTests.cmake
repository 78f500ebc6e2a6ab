# The unit tests that need no POSIX, cross-built for Windows with GoogleTest
# from the sources Debian ships (libgtest-dev); ctest runs them through wine
# (CMAKE_CROSSCOMPILING_EMULATOR, cmake/wine-run). The tests of POSIX-only
# things (pseudo-terminals, signals, pipes, permissions, symbolic links) stay
# Linux-only; each folder's list says which.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock itself.

foreach(dir doubles analysis uir serial diag gfx ui display)
  add_subdirectory(tests/${dir} ${CMAKE_BINARY_DIR}/tests-${dir})
endforeach()
