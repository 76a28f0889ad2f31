# Cross-building the programs for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread). The libraries built for Windows by scripts/setup-deps
# (pugixml, GoogleTest, and CMake files naming the Debian headers of CLI11 and nlohmann/json)
# are found in BREVOLT_WINDOWS_DEPS, Qt in BREVOLT_WINDOWS_QT.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

if(NOT BREVOLT_WINDOWS_DEPS)
  set(BREVOLT_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BREVOLT_WINDOWS_DEPS})

# Qt for Windows, built by scripts/setup-deps, for the windowed programs; its tools (moc, uic,
# rcc) are the host's Qt of the same version.
if(NOT BREVOLT_WINDOWS_QT)
  set(BREVOLT_WINDOWS_QT ${CMAKE_CURRENT_LIST_DIR}/../build/windows-qt/prefix)
endif()
# By its real path: Qt's CMake files name their folders so, and a folder the search is not
# rooted in is not searched.
file(REAL_PATH ${BREVOLT_WINDOWS_QT} BREVOLT_WINDOWS_QT)
list(APPEND CMAKE_FIND_ROOT_PATH ${BREVOLT_WINDOWS_QT})
set(QT_HOST_PATH /usr)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE host_multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake)

# Test programs run under wine, here and in CI, in a wine folder of the build's own, quietly; their
# tests are listed when ctest runs (after scripts/test-windows has started wine), not while
# building.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    WINEDLLOVERRIDES=winemenubuilder.exe=d /usr/lib/wine/wine64)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
