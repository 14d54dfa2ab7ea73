# ad_headers(<library>): gives the library, made in a folder of src/, an
# include folder of its own that holds its headers alone:
# <build>/include/<library>/<its folder, from src/> is a link to its folder.
# A target that links the library, directly or through libraries that pass
# it on, finds its headers as "main/dialogue/texts.h" and the like; any other
# target does not, and the compiler refuses the include. (What the compiler
# cannot see, such as an include by a relative path or a header of one
# library opening another's, tools/check_layering.py judges.)
function(ad_headers library)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${library})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} INTERFACE ${root})
  else()
    target_include_directories(${library} PUBLIC ${root})
  endif()
endfunction()
