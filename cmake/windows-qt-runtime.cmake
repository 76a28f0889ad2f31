# The files a program with windows needs beside it on Windows: Qt's DLLs, the plugins Qt loads
# from the program's folder (the Windows platform, its style), and the C and C++ runtimes they
# share, laid out in the build's bin folder as Qt's windeployqt lays them out. Those a user gets
# are listed, one relative path a line, in BREVOLT_WINDOWS_RUNTIME_LIST, which the zip and the
# installer read; the tests' own (the offscreen platform, Qt's test library) are laid out too.

function(brevolt_runtime_dll name out)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler has no ${name} to ship beside the programs with windows")
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()

set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set(runtime_files)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  brevolt_runtime_dll(${dll} path)
  list(APPEND runtime_files ${path})
endforeach()

find_package(Qt6 REQUIRED COMPONENTS Test)
set(layout
  # destination | file | shipped
  ".|$<TARGET_FILE:Qt6::Core>|1"
  ".|$<TARGET_FILE:Qt6::Gui>|1"
  ".|$<TARGET_FILE:Qt6::Widgets>|1"
  "platforms|$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|1"
  "styles|$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>|1"
  ".|$<TARGET_FILE:Qt6::Test>|0"
  "platforms|$<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>|0"
)
foreach(path IN LISTS runtime_files)
  list(APPEND layout ".|${path}|1")
endforeach()

set(commands)
set(list_text "")
foreach(entry IN LISTS layout)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 destination)
  list(GET parts 1 file)
  list(GET parts 2 ship)
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${destination}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${bin}/${destination}/)
  if(ship)
    if(destination STREQUAL ".")
      string(APPEND list_text "$<PATH:GET_FILENAME,${file}>\n")
    else()
      string(APPEND list_text "${destination}/$<PATH:GET_FILENAME,${file}>\n")
    endif()
  endif()
endforeach()

set(BREVOLT_WINDOWS_RUNTIME_LIST ${CMAKE_BINARY_DIR}/windows-runtime-files.txt)
file(GENERATE OUTPUT ${BREVOLT_WINDOWS_RUNTIME_LIST} CONTENT "${list_text}")
add_custom_target(brevolt_qt_runtime ALL ${commands} VERBATIM
                  COMMENT "Laying out Qt's DLLs and plugins beside the programs with windows")
