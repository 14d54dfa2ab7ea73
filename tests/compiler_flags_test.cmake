# cmake [-DCLANG=<clang++>] [-DPROBE=<compiler_flags_probe.cpp>] -P compiler_flags_test.cmake
#
# What each compiler is given, asked of the function the build takes its
# flags from (cmake/compiler_flags.cmake): each gets only its own options,
# warnings and, when asked, warnings as errors; and no set may contract
# a * b + c into a fused multiply-add or let pow become anything but a call.
# The judges below are tried first on flag sets known to contract, so that
# they are seen to refuse them. With CLANG, clang-cl's set is also compiled:
# the driver must hand clang no contraction and no builtin pow, and the probe
# compiled for 64-bit Windows on x86 (with FMA) and on ARM must show no fused
# instruction and a call to pow, where /fp:precise alone shows both.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/compiler_flags.cmake)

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

# The judges: "" when the set keeps the arithmetic as written, else why not.
function(judge_msvc flags out)
  set(why "")
  if(NOT "/fp:precise" IN_LIST flags AND NOT "/fp:strict" IN_LIST flags)
    set(why "no /fp:precise or /fp:strict")
  endif()
  foreach(contracting /fp:fast /fp:contract)
    if(contracting IN_LIST flags)
      set(why "${contracting} contracts")
    endif()
  endforeach()
  if(NOT "/Oi-" IN_LIST flags)
    set(why "${why} without /Oi- pow may become its intrinsic form")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# clang-cl maps /fp:precise and /fp:strict to -ffp-contract=on; the /clang:
# options come after every MSVC option.
function(judge_clang_cl flags out)
  set(why "")
  if(NOT "/clang:-ffp-contract=off" IN_LIST flags)
    set(why "no /clang:-ffp-contract=off: /fp:precise contracts under clang-cl")
  endif()
  if("/fp:fast" IN_LIST flags)
    set(why "/fp:fast reassociates")
  endif()
  if(NOT "/clang:-fno-builtin-pow" IN_LIST flags)
    set(why "${why} no /clang:-fno-builtin-pow: pow(x, 2.0) becomes x * x")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

function(judge_gnu flags out)
  set(why "")
  set(contract "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-ffp-contract=")
      set(contract ${flag})
    elseif(flag MATCHES "^-(ffast-math|Ofast|funsafe-math-optimizations)$")
      set(why "${flag} reassociates")
    endif()
  endforeach()
  if(NOT contract STREQUAL "-ffp-contract=off")
    set(why "${why} contraction is not off")
  endif()
  if(NOT "-fno-builtin-pow" IN_LIST flags)
    set(why "${why} no -fno-builtin-pow")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# The judges refuse what contracts.
foreach(row "msvc|/fp:precise;/fp:contract;/Oi-" "msvc|/fp:fast;/Oi-" "msvc|/W4;/Oi-" "msvc|/fp:precise"
        "clang_cl|/fp:precise;/clang:-fno-builtin-pow" "clang_cl|/fp:strict;/clang:-fno-builtin-pow"
        "clang_cl|/fp:fast;/clang:-ffp-contract=off;/clang:-fno-builtin-pow"
        "clang_cl|/fp:precise;/clang:-ffp-contract=off"
        "gnu|-ffp-contract=off;-fno-builtin-pow;-ffp-contract=fast" "gnu|-fno-builtin-pow"
        "gnu|-ffp-contract=off;-fno-builtin-pow;-ffast-math" "gnu|-ffp-contract=off")
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields judge)
  cmake_language(CALL judge_${judge} "${fields}" why)
  if(why STREQUAL "")
    message(SEND_ERROR "judge_${judge} lets through ${fields}, which contracts or loses pow")
  endif()
endforeach()

# What the build gives each compiler.
ad_compiler_flags(MSVC MSVC ON msvc)
expect_all_begin_with(MSVC "${msvc}" "/")
expect_given(MSVC "${msvc}" /W4 /WX /utf-8 /fp:precise /Oi-)
judge_msvc("${msvc}" why)
if(why)
  message(SEND_ERROR "MSVC: ${why}")
endif()

ad_compiler_flags(Clang MSVC OFF clang_cl)  # clang-cl reads MSVC's options
expect_all_begin_with(clang-cl "${clang_cl}" "/")
expect_given(clang-cl "${clang_cl}" /fp:precise /utf-8 /clang:-ffp-contract=off /clang:-fno-builtin-pow)
if("/WX" IN_LIST clang_cl)
  message(SEND_ERROR "clang-cl is given /WX, which was not asked for")
endif()
judge_clang_cl("${clang_cl}" why)
if(why)
  message(SEND_ERROR "clang-cl: ${why}")
endif()

foreach(id GNU Clang AppleClang)
  ad_compiler_flags(${id} GNU ON gnu)
  expect_all_begin_with(${id} "${gnu}" "-")
  expect_given(${id} "${gnu}" -ffp-contract=off -fno-builtin-pow -Wall -Werror)
  judge_gnu("${gnu}" why)
  if(why)
    message(SEND_ERROR "${id}: ${why}")
  endif()
endforeach()
message(STATUS "MSVC: ${msvc}; clang-cl: ${clang_cl}; GCC and Clang: ${gnu}")

if(NOT CLANG)
  message(STATUS "No clang given: clang-cl's flags are judged, not compiled")
  return()
endif()

# What clang-cl's driver hands the compiler proper.
execute_process(COMMAND ${CLANG} --driver-mode=cl ${clang_cl} "-###" -c /Tp${PROBE}
                ERROR_VARIABLE driver RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-cl refused its flags:\n${driver}")
endif()
foreach(wanted "\"-ffp-contract=off\"" "\"-fno-builtin-pow\"")
  string(FIND "${driver}" "${wanted}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "clang-cl's driver does not pass ${wanted}:\n${driver}")
  endif()
endforeach()
if(driver MATCHES "\"-ffp-contract=(on|fast)\"")
  message(SEND_ERROR "clang-cl's driver passes ${CMAKE_MATCH_0}:\n${driver}")
endif()

# The probe's assembly for 64-bit Windows on x86 (FMA allowed) and on ARM
# (which always has it).
function(probe_assembly target flags out)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/compiler_flags_probe.${target}.asm)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/compiler_flags_probe.${target}.obj)
  set(arch "")
  if(target MATCHES "^x86_64")
    set(arch /arch:AVX2)
  endif()
  execute_process(COMMAND ${CLANG} --driver-mode=cl --target=${target} /O2 ${arch} ${flags} /FA /Fa${listing}
                          /Fo${object} /c /Tp${PROBE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang-cl could not compile the probe for ${target}:\n${output}")
  endif()
  file(READ ${listing} assembly)
  file(REMOVE ${listing} ${object})
  set(${out} "${assembly}" PARENT_SCOPE)
endfunction()

set(fused "[ \t](v?fmadd[0-9a-z]*|fmsub|fnmadd)[ \t]")
set(pow_call "[ \t](call|jmp|bl|b)[ \t]+pow")
foreach(target x86_64-pc-windows-msvc aarch64-pc-windows-msvc)
  probe_assembly(${target} "${clang_cl}" assembly)
  if(assembly MATCHES "${fused}")
    message(SEND_ERROR "clang-cl's flags fuse a multiply and an add for ${target}: ${CMAKE_MATCH_0}")
  endif()
  if(NOT assembly MATCHES "${pow_call}")
    message(SEND_ERROR "clang-cl's flags do not call pow for ${target}:\n${assembly}")
  endif()
  # The probe sees contraction where there is some.
  probe_assembly(${target} "/fp:precise" contracted)
  if(NOT contracted MATCHES "${fused}" OR contracted MATCHES "${pow_call}")
    message(SEND_ERROR "the probe saw no contraction under /fp:precise alone for ${target}:\n${contracted}")
  endif()
endforeach()
message(STATUS "clang-cl (${CLANG}): no contraction and a call to pow, for x86-64 and ARM64 Windows")
