# The test folders list their test files by name, so one that goes missing
# fails the configure. This is the other direction: a source file that no
# target builds would never run, and nothing would say so.

# Test folders this configuration does not add (an option turns them off):
# their files are not checked.
function(zek_tests_left_out)
  foreach(folder IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY ZEK_TESTS_LEFT_OUT ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
endfunction()

# Every source that a target in `dir` or below it builds, as absolute paths.
function(zek_built_sources dir out)
  set(sources)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(listed ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    foreach(source IN LISTS listed)
      if(source AND NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE)
        list(APPEND sources ${source})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zek_built_sources(${sub} below)
    list(APPEND sources ${below})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Fails the configure on any C or C++ source below `root` that no target
# builds, whatever its name: one not listed, or in a folder never added. Called once
# every folder has been added. The glob is checked again at each build, so
# a file added later stops the next build too.
function(zek_check_test_sources root)
  zek_built_sources(${PROJECT_SOURCE_DIR} built)
  get_property(left_out GLOBAL PROPERTY ZEK_TESTS_LEFT_OUT)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.cc ${root}/*.cxx ${root}/*.c)
  set(unbuilt)
  foreach(file IN LISTS found)
    set(skipped FALSE)
    foreach(folder IN LISTS left_out)
      cmake_path(IS_PREFIX folder ${file} NORMALIZE skipped)
      if(skipped)
        break()
      endif()
    endforeach()
    if(NOT skipped AND NOT file IN_LIST built)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
      list(APPEND unbuilt "  ${name}\n")
    endif()
  endforeach()
  if(unbuilt)
    string(JOIN "" names ${unbuilt})
    message(FATAL_ERROR "Test sources that no test list names (list each in its folder's "
                        "CMakeLists.txt, and add the folder to tests/CMakeLists.txt):\n${names}")
  endif()
endfunction()
