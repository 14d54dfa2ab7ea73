# cmake -P tests/compiler_flags_test.cmake
# What each compiler is given, asked of the same function the build uses:
# MSVC gets only its own options, GCC and Clang theirs, and each gets no
# contraction, warnings and, when asked, warnings as errors.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/compiler_flags.cmake)

# Every flag of `flags` begins with `lead`.
function(expect_all_begin_with compiler flags lead)
  foreach(flag IN LISTS flags)
    string(SUBSTRING "${flag}" 0 1 first)
    if(NOT first STREQUAL lead)
      message(SEND_ERROR "${compiler} is given ${flag}, which is not one of its options")
    endif()
  endforeach()
endfunction()

function(expect_given compiler flags)
  foreach(flag IN LISTS ARGN)
    if(NOT flag IN_LIST flags)
      message(SEND_ERROR "${compiler} is not given ${flag}")
    endif()
  endforeach()
endfunction()

function(expect_not_given compiler flags)
  foreach(flag IN LISTS ARGN)
    if(flag IN_LIST flags)
      message(SEND_ERROR "${compiler} is given ${flag}")
    endif()
  endforeach()
endfunction()

ad_compiler_flags(MSVC MSVC ON msvc)
expect_all_begin_with(MSVC "${msvc}" "/")
expect_given(MSVC "${msvc}" /W4 /WX /utf-8 /fp:precise)
expect_not_given(MSVC "${msvc}" /fp:fast /fp:contract)  # these contract

ad_compiler_flags(Clang MSVC OFF clang_cl)  # clang-cl reads MSVC's options
expect_all_begin_with(clang-cl "${clang_cl}" "/")
expect_given(clang-cl "${clang_cl}" /fp:precise /utf-8)
expect_not_given(clang-cl "${clang_cl}" /WX)  # not asked for

foreach(id GNU Clang AppleClang)
  ad_compiler_flags(${id} GNU ON gnu)
  expect_all_begin_with(${id} "${gnu}" "-")
  expect_given(${id} "${gnu}" -ffp-contract=off -fno-builtin-pow -Wall -Werror)
endforeach()
message(STATUS "MSVC: ${msvc}; GCC and Clang: ${gnu}")
