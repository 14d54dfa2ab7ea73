# Layering the build enforces: a file may include a header of the tree's
# src/ folder only when its target links the library of that header's
# folder, directly or through another library. Each library names its folder
# in the AD_CONCERN property (set_target_properties(ad_number PROPERTIES
# AD_CONCERN main/number), and, where not all of that folder's headers are
# built here, the folders whose headers are (AD_HEADER_FOLDERS: the platform
# layer's posix/ or windows/); ad_enforce_layering() then gives every target of
# the project a check that runs before the target is built and fails the
# build on an include of a concern it does not link:
#
#   src/main/lines/line_reader.cpp: includes "main/dialogue/dialogue.h",
#   but ad_lines does not link the library of main/dialogue
#
# Only includes in quotes that name a folder of src/ are checked (curve/,
# inverse/, main/, portability/); test helpers and system headers are not.

set(AD_CHECK_INCLUDES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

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

# The concerns (folders of src/) whose headers `target` may include.
function(ad_allowed_concerns target out)
  ad_linked_closure(${target} closure)
  set(concerns "")
  foreach(library IN LISTS closure)
    get_target_property(concern ${library} AD_CONCERN)
    if(concern)
      list(APPEND concerns ${concern})
    endif()
  endforeach()
  set(${out} ${concerns} PARENT_SCOPE)
endfunction()

# The files of `target` to check: its sources, and the headers of its folder.
function(ad_files_to_check target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(type ${target} TYPE)
  set(files "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|h)$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
        list(APPEND files ${path})
      endif()
    endforeach()
  endif()
  get_target_property(header_folders ${target} AD_HEADER_FOLDERS)
  if(NOT header_folders)
    get_target_property(header_folders ${target} AD_CONCERN)
  endif()
  foreach(folder IN LISTS header_folders)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND files ${headers})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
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

function(ad_enforce_layering)
  ad_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    ad_files_to_check(${target} files)
    if(NOT files)
      continue()
    endif()
    ad_allowed_concerns(${target} concerns)
    set(rules ${PROJECT_BINARY_DIR}/layering/${target}.cmake)
    file(CONFIGURE OUTPUT ${rules} CONTENT [=[
set(TARGET "@target@")
set(ALLOWED "@concerns@")
set(FILES "@files@")
]=] @ONLY)
    set(stamp ${PROJECT_BINARY_DIR}/layering/${target}.checked)
    add_custom_command(OUTPUT ${stamp}
                       COMMAND ${CMAKE_COMMAND} -DRULES=${rules} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}
                               -P ${AD_CHECK_INCLUDES_SCRIPT}
                       COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                       DEPENDS ${rules} ${files} ${AD_CHECK_INCLUDES_SCRIPT}
                       COMMENT "Checking the includes of ${target} against what it links"
                       VERBATIM)
    add_custom_target(${target}_layering ALL DEPENDS ${stamp})
    add_dependencies(${target} ${target}_layering)
  endforeach()
endfunction()
