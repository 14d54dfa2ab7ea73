# The flags of this project's own targets, chosen per compiler, so that each
# compiler gets only flags it knows (not GoogleTest's: it is built as it
# comes). Kept in a function of the compiler's id, without generator
# expressions, so that tests/compiler_flags_test.cmake can ask it what MSVC
# would get on a machine that has no MSVC.

# ad_compiler_family(<id> <frontend variant> <out>): msvc (MSVC and
# clang-cl, which read MSVC's options), gnu (GCC and Clang) or other.
function(ad_compiler_family compiler_id frontend_variant out)
  if(compiler_id STREQUAL "MSVC" OR frontend_variant STREQUAL "MSVC")
    set(${out} msvc PARENT_SCOPE)
  elseif(compiler_id MATCHES "^(GNU|Clang|AppleClang)$")
    set(${out} gnu PARENT_SCOPE)
  else()
    set(${out} other PARENT_SCOPE)
  endif()
endfunction()

# ad_compiler_flags(<CMAKE_CXX_COMPILER_ID> <CMAKE_CXX_COMPILER_FRONTEND_VARIANT>
#                   <warnings as errors: ON/OFF> <out: compile options>)
#
# Every compiler: warnings on; with warnings as errors, errors; floating point
# evaluated as written, with no contraction into fused multiply-add; pow a
# call into the C library; sources read as UTF-8.
# - GCC and Clang: -ffp-contract=off, and -fno-builtin-pow (GCC would turn
#   pow(x, 2.0) into x*x).
# - MSVC: /fp:precise, under which Visual Studio 2022 contracts nothing (only
#   /fp:contract or /fp:fast do), and /Oi-, so that /O2 does not swap pow for
#   its intrinsic form; its static runtime (/MT) is set apart, by
#   CMAKE_MSVC_RUNTIME_LIBRARY.
# - clang-cl reads MSVC's options but maps /fp:precise (and /fp:strict) to
#   -ffp-contract=on, and turns pow(x, 2.0) into x*x like any clang: it is
#   given clang's own -ffp-contract=off and -fno-builtin-pow through /clang:,
#   which the driver applies after every MSVC option.
function(ad_compiler_flags compiler_id frontend_variant warnings_as_errors out)
  ad_compiler_family("${compiler_id}" "${frontend_variant}" family)
  if(family STREQUAL "msvc")
    set(flags /W4 /utf-8 /fp:precise /permissive-)
    if(compiler_id STREQUAL "MSVC")
      list(APPEND flags /Oi-)
    else()
      list(APPEND flags /clang:-ffp-contract=off /clang:-fno-builtin-pow)
    endif()
    if(warnings_as_errors)
      list(APPEND flags /WX)
    endif()
  elseif(family STREQUAL "gnu")
    set(flags -ffp-contract=off -fno-builtin-pow -Wall -Wextra -Wpedantic)
    if(warnings_as_errors)
      list(APPEND flags -Werror)
    endif()
  else()
    message(WARNING "No flags known for the compiler ${compiler_id}: floating point may be contracted")
    set(flags "")
  endif()
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
