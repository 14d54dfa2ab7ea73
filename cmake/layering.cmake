# Layering the build enforces, judged by what the compiler opens: a target
# may open a header of a concern (a folder of src/ that is one library's)
# only when it links that concern's library, directly or through libraries
# that pass it on (PUBLIC or INTERFACE; not what they link PRIVATE).
#
# Each library names its folder in the AD_CONCERN property, relative to
# src/ (set_target_properties(ad_number PROPERTIES AD_CONCERN main/number))
# or absolute (the layering test's fixtures). The folder's subfolders are
# the same concern. ad_enforce_layering() gives every target of the project
# a step that runs after its sources are compiled and before it is linked or
# archived: it reads the dependency files the compiler wrote for each object
# (every file the preprocessor opened, however the include was spelt, through
# whatever header) and fails the build on a file of a concern the target does
# not link, or on a file of src/ that belongs to no library:
#
#   Layering: line_reader_test opens src/main/dialogue/texts.h (main/dialogue)
#     in compiling tests/line_reader_test.cpp,
#     but does not link the library of main/dialogue
#
# The dependency files are the compiler's own (-MD, written by GCC and Clang
# under the Makefile and Ninja generators). Other compilers and generators
# (MSVC, Xcode) build without the check; every CI build has it.

set(AD_CHECK_OPENED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_opened_headers.cmake)

# The libraries that `target` links, and those that they pass on to whoever
# links them (PUBLIC or INTERFACE; not what they link PRIVATE).
function(ad_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(current STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    # A PRIVATE dependency of a static library stands here as $<LINK_ONLY:...>
    # and is not followed.
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      if(NOT link MATCHES "^\\$<" AND TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The absolute folder of a library's concern, or "" for a target that has none.
function(ad_concern_folder target out)
  get_target_property(concern ${target} AD_CONCERN)
  if(concern)
    cmake_path(ABSOLUTE_PATH concern BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src NORMALIZE OUTPUT_VARIABLE folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    set(${out} ${folder} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The concern folders whose headers `target` may open.
function(ad_allowed_concerns target out)
  ad_linked_closure(${target} closure)
  set(folders "")
  foreach(library IN LISTS closure)
    ad_concern_folder(${library} folder)
    if(folder)
      list(APPEND folders ${folder})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Every target defined in `directory` and the folders below it.
function(ad_targets_under directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdirectory} NORMALIZE inside)
    if(inside)
      ad_targets_under(${subdirectory} more)
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether this build can judge what is opened: GCC or Clang writing their
# dependency files under a Makefile or Ninja generator.
function(ad_layering_checkable out)
  ad_compiler_family("${CMAKE_CXX_COMPILER_ID}" "${CMAKE_CXX_COMPILER_FRONTEND_VARIANT}" family)
  if(family STREQUAL "gnu" AND CMAKE_GENERATOR MATCHES "Makefiles|Ninja")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Gives every compiled target of the calling folder its layering step, once
# the folder's CMakeLists.txt has been read. Every CMakeLists.txt that makes a
# target calls it; ad_enforce_layering() fails the configuration on any
# target left without the step. (A step on a target can only be added in its
# own folder.)
function(ad_check_layering_in_this_folder)
  ad_layering_checkable(checkable)
  if(checkable)
    cmake_language(DEFER CALL ad_add_layering_steps)
  endif()
endfunction()

function(ad_compiled_target target out)
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(ad_add_layering_steps)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    ad_compiled_target(${target} compiled)
    if(NOT compiled)
      continue()
    endif()
    add_custom_command(TARGET ${target} PRE_LINK
                       COMMAND ${CMAKE_COMMAND} -DRULES=${PROJECT_BINARY_DIR}/layering/${target}.cmake
                               -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -P ${AD_CHECK_OPENED_SCRIPT}
                       VERBATIM)
    set_property(GLOBAL APPEND PROPERTY AD_LAYERING_CHECKED ${target})
  endforeach()
endfunction()

# Writes what each target may open, for its step; called once every folder
# has been read.
function(ad_enforce_layering)
  ad_layering_checkable(checkable)
  if(NOT checkable)
    message(STATUS "Layering: not checked by ${CMAKE_CXX_COMPILER_ID} under ${CMAKE_GENERATOR} "
                   "(GCC or Clang under a Makefile or Ninja generator check it)")
    return()
  endif()
  ad_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(all_concerns "")
  foreach(target IN LISTS targets)
    ad_concern_folder(${target} folder)
    if(folder)
      list(APPEND all_concerns ${folder})
    endif()
  endforeach()
  get_property(checked GLOBAL PROPERTY AD_LAYERING_CHECKED)
  foreach(target IN LISTS targets)
    ad_compiled_target(${target} compiled)
    if(NOT compiled)
      continue()
    endif()
    if(NOT target IN_LIST checked)
      get_target_property(folder ${target} SOURCE_DIR)
      message(FATAL_ERROR "Layering: ${target} has no layering step: call ad_check_layering_in_this_folder() "
                          "in ${folder}/CMakeLists.txt")
    endif()
    ad_allowed_concerns(${target} allowed)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/layering/${target}.cmake CONTENT "set(TARGET \"${target}\")
set(OBJECTS \"$<JOIN:$<FILTER:$<TARGET_OBJECTS:${target}>,INCLUDE,\\.(cpp|cc|cxx)\\.o(bj)?$>,;>\")
set(ALLOWED \"${allowed}\")
set(CONCERNS \"${all_concerns}\")
")
  endforeach()
endfunction()
