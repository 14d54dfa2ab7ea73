# cmake -DBUILD_DIR=<build tree> -DREFUSED=<target>=<opened file (concern)>;...
#       -DBUILT=<target>;... -P layering_test.cmake
#
# Builds each target of REFUSED in the build tree and requires the build to
# fail with the layering check's report that the target opens that file;
# builds each target of BUILT and requires it to succeed.
cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(case IN LISTS REFUSED)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${case}")
  set(target ${CMAKE_MATCH_1})
  set(expected "${target} opens ${CMAKE_MATCH_2}")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(FIND "${output}" "${expected}" at)
  if(status EQUAL 0)
    list(APPEND failures "${target} was built: the layering check let it through")
  elseif(at EQUAL -1)
    list(APPEND failures "${target} failed, but not with \"${expected}\":\n${output}")
  else()
    message(STATUS "refused: ${expected}")
  endif()
endforeach()
foreach(target IN LISTS BUILT)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(APPEND failures "${target} was refused, but links all it opens:\n${output}")
  else()
    message(STATUS "built: ${target}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
