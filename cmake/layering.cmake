# What the layering test (tools/check_layering.py) reads of a configured
# build. Nothing here checks anything, and nothing runs in the build.
#
# The rule it judges: a library's concern is the folder of src/ whose
# CMakeLists.txt makes it, subfolders included. A target may open a header of
# a concern only when it is that concern's library or links it, directly or
# through libraries that pass it on (PUBLIC or INTERFACE; not what they link
# PRIVATE).
#
# Two things describe a build: the CMake File API's code model (every
# target's sources, include folders, definitions and options, whatever the
# generator), asked for here so that every configuration answers it, and
# <build>/layering_links.tsv, written once every folder has been read: a
# first line "#platform<TAB><CMAKE_SYSTEM_NAME>", then one line per target of
# the project, tab-separated,
#   name, type, the folder that made it, what it links, what it passes on
# with ";" between the names of linked targets.

foreach(kind codemodel-v2 toolchains-v1 cmakeFiles-v1)
  file(WRITE ${PROJECT_BINARY_DIR}/.cmake/api/v1/query/${kind} "")
endforeach()

# The targets among `items` (aliases resolved; plain library names dropped),
# and every item written as a generator expression, as it is written (such as
# the $<LINK_ONLY:...> of a static library's PRIVATE dependency, or a link for
# one configuration): the check resolves those for the configuration it
# judges.
function(ad_linked_targets items out)
  set(targets "")
  foreach(item IN LISTS items)
    if(item MATCHES "\\$<")
      list(APPEND targets "${item}")
      continue()
    endif()
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    list(APPEND targets ${item})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(ad_targets_under directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    ad_targets_under(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(ad_describe_links)
  ad_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(content "#platform\t${CMAKE_SYSTEM_NAME}\n")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(passed_on ${target} INTERFACE_LINK_LIBRARIES)
    ad_linked_targets("${links}" links)
    ad_linked_targets("${passed_on}" passed_on)
    string(APPEND content "${target}\t${type}\t${folder}\t${links}\t${passed_on}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layering_links.tsv "${content}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ad_describe_links)
