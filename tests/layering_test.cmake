# layering_test: tools/check_layering.py over this build.
#   cmake -DPYTHON=<python3> -DBUILD=<build folder> -DCONFIG=<configuration> -P layering_test.cmake
# CMake answers the File API's queries that exist when a configure starts, and
# cmake/layering.cmake writes them during the first one: a build configured
# once (or before the queries it writes changed) is configured again here,
# the first time only, so that the check has the code model to read (the
# check itself never configures).
file(GLOB replies ${BUILD}/.cmake/api/v1/reply/index-*.json)
list(SORT replies)
list(POP_BACK replies reply)
set(answered TRUE)
if(reply)
  file(READ ${reply} index)
  file(GLOB queries RELATIVE ${BUILD}/.cmake/api/v1/query ${BUILD}/.cmake/api/v1/query/*)
  foreach(query IN LISTS queries)
    string(FIND "${index}" "\"${query}\"" at)
    if(at EQUAL -1)
      set(answered FALSE)
    endif()
  endforeach()
else()
  set(answered FALSE)
endif()
if(NOT answered)
  execute_process(COMMAND ${CMAKE_COMMAND} ${BUILD} OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${BUILD} again failed (${status})")
  endif()
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/../tools/check_layering.py ${BUILD} ${CONFIG}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the layering check failed (${status})")
endif()
