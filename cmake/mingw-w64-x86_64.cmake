# Cross-building the command-line programs for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread). The libraries built for Windows by scripts/setup-deps
# (pugixml, GoogleTest, and CMake files naming the Debian headers of CLI11 and nlohmann/json)
# are found in BREVOLT_WINDOWS_DEPS.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

if(NOT BREVOLT_WINDOWS_DEPS)
  set(BREVOLT_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BREVOLT_WINDOWS_DEPS})

# One file to ship: the C and C++ runtimes and the thread library linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under wine, here and in CI, in a wine folder of the build's own, quietly; their
# tests are listed when ctest runs (after scripts/test-windows has started wine), not while
# building.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix /usr/lib/wine/wine64)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
