# What every program the Windows build ships carries in its file: version information (what
# Explorer shows under Properties, Details), a manifest and the suite's icon; and, built
# optimised, no symbols (-s at link), which only a debugger would read and which make up most of
# a static program's size. Each shipped program calls it; elsewhere it does nothing.
#   brevolt_windows_program(TARGET DESCRIPTION "what the program is, in a few words")
# The icon, packaging/windows/brevolt-up73914.ico, is made from the suite's picture by
# packaging/windows/make-icon.
set(BREVOLT_WINDOWS_PROGRAM_FILES ${CMAKE_CURRENT_LIST_DIR}/windows)

function(brevolt_windows_program target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
  if(NOT arg_DESCRIPTION)
    message(FATAL_ERROR "brevolt_windows_program(${target}): DESCRIPTION is needed")
  endif()
  set(description "${arg_DESCRIPTION}")
  set(name "${target}")
  # Windows's version numbers have four parts: 1.1 is 1.1.0.0.
  set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(TRANSFORM version_parts REPLACE "^$" "0")
  list(LENGTH version_parts count)
  while(count LESS 4)
    list(APPEND version_parts 0)
    list(LENGTH version_parts count)
  endwhile()
  list(JOIN version_parts "," version_commas)
  list(JOIN version_parts "." version_dots)
  set(version "${PROJECT_VERSION}")
  set(icon "${PROJECT_SOURCE_DIR}/packaging/windows/brevolt-up73914.ico")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-windows")
  set(manifest "${folder}/${target}.manifest")
  configure_file(${BREVOLT_WINDOWS_PROGRAM_FILES}/program.manifest.in ${manifest} @ONLY)
  # The file's name as built is known only once the target is generated.
  configure_file(${BREVOLT_WINDOWS_PROGRAM_FILES}/program.rc.in ${folder}/${target}.rc.in @ONLY)
  file(GENERATE OUTPUT ${folder}/${target}.rc INPUT ${folder}/${target}.rc.in)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  # The resource compiler does not see that the resources it embeds changed.
  set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS "${manifest};${icon}")
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()
