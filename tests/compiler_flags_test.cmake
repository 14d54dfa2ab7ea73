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
      fail("${compiler} is given ${flag}, which is not one of its options")
    endif()
  endforeach()
endfunction()

function(expect_given compiler flags)
  foreach(flag IN LISTS ARGN)
    if(NOT flag IN_LIST flags)
      fail("${compiler} is not given ${flag}")
    endif()
  endforeach()
endfunction()

# A failure is reported at once and the run goes on; finish() closes it.
function(fail text)
  message(SEND_ERROR "${text}")
  set_property(GLOBAL PROPERTY flags_test_failed TRUE)
endfunction()
function(finish text)
  get_property(failed GLOBAL PROPERTY flags_test_failed)
  if(failed)
    message(FATAL_ERROR "compiler_flags_test failed (above)")
  endif()
  message(STATUS "${text}")
endfunction()

# The judges: "" when the set keeps the arithmetic as written, else why not.
# A later flag undoes an earlier one, so each judges the value that wins,
# and the fast-math family is refused wherever it stands.
set(gnu_fast_math "^-(ffast-math|Ofast|ffp-model=fast|funsafe-math-optimizations|fassociative-math|freciprocal-math|ffinite-math-only|fno-signed-zeros|fno-honor-infinities|fno-honor-nans|fapprox-func|fcx-limited-range)$")

function(judge_gnu flags out)
  set(why "")
  set(contract "on")  # GCC's default outside ISO C, clang's default
  set(builtin_pow ON)
  foreach(flag IN LISTS flags)
    if(flag MATCHES "${gnu_fast_math}")
      set(why "${flag} is fast math;")
    endif()
    if(flag MATCHES "^-ffp-contract=(.*)$")
      set(contract ${CMAKE_MATCH_1})
    elseif(flag MATCHES "^-(ffast-math|Ofast|ffp-model=fast)$")
      set(contract fast)
    elseif(flag STREQUAL "-ffp-model=precise")  # clang: contraction on
      set(contract on)
    elseif(flag STREQUAL "-ffp-model=strict")
      set(contract off)
    elseif(flag MATCHES "^-fno-builtin(-pow)?$")
      set(builtin_pow OFF)
    elseif(flag MATCHES "^-fbuiltin(-pow)?$")
      set(builtin_pow ON)
    endif()
  endforeach()
  if(NOT contract STREQUAL "off")
    set(why "${why} contraction is ${contract} at the end;")
  endif()
  if(builtin_pow)
    set(why "${why} pow is a builtin at the end (pow(x, 2.0) becomes x * x)")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# MSVC: /fp:precise or /fp:strict the last /fp: model, and the intrinsic
# forms off (/Oi-) after every option that turns them on (/Oi, /O2, /Ox).
function(judge_msvc flags out)
  set(why "")
  set(model "")
  set(intrinsics ON)
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^/fp:(fast|contract)$")
      set(why "${flag} contracts;")
    elseif(flag MATCHES "^/fp:(precise|strict)$")
      set(model ${flag})
    elseif(flag STREQUAL "/Oi-")
      set(intrinsics OFF)
    elseif(flag MATCHES "^/O(i|2|x)$")
      set(intrinsics ON)
    endif()
  endforeach()
  if(NOT model)
    set(why "${why} no /fp:precise or /fp:strict;")
  endif()
  if(intrinsics)
    set(why "${why} pow may become its intrinsic form (no /Oi- at the end)")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# clang-cl maps /fp:precise and /fp:strict to -ffp-contract=on and applies
# the /clang: options after every MSVC option, in their order: judged as
# clang's own options after that.
function(judge_clang_cl flags out)
  set(clang_flags -ffp-contract=on)
  set(why "")
  foreach(flag IN LISTS flags)
    if(flag STREQUAL "/fp:fast")
      set(why "/fp:fast is fast math;")
    elseif(flag MATCHES "^/clang:(.*)$")
      list(APPEND clang_flags ${CMAKE_MATCH_1})
    endif()
  endforeach()
  judge_gnu("${clang_flags}" clang_why)
  set(${out} "${why}${clang_why}" PARENT_SCOPE)
endfunction()

# The judges refuse what contracts or loses pow, a later flag undoing an
# earlier one among them.
set(good_gnu "-ffp-contract=off;-fno-builtin-pow")
set(good_clang_cl "/fp:precise;/clang:-ffp-contract=off;/clang:-fno-builtin-pow")
foreach(row "msvc|/fp:precise;/fp:contract;/Oi-" "msvc|/fp:fast;/Oi-" "msvc|/W4;/Oi-" "msvc|/fp:precise"
        "msvc|/fp:precise;/Oi-;/Oi" "msvc|/fp:precise;/Oi-;/Ox" "msvc|/fp:precise;/Oi-;/O2"
        "clang_cl|/fp:precise;/clang:-fno-builtin-pow" "clang_cl|/fp:strict;/clang:-fno-builtin-pow"
        "clang_cl|/fp:fast;/clang:-ffp-contract=off;/clang:-fno-builtin-pow"
        "clang_cl|/fp:precise;/clang:-ffp-contract=off"
        "clang_cl|${good_clang_cl};/clang:-ffp-contract=fast" "clang_cl|${good_clang_cl};/clang:-ffast-math"
        "clang_cl|${good_clang_cl};/clang:-ffp-model=fast" "clang_cl|${good_clang_cl};/clang:-Ofast"
        "clang_cl|${good_clang_cl};/clang:-fbuiltin-pow"
        "gnu|${good_gnu};-ffp-contract=fast" "gnu|-fno-builtin-pow" "gnu|${good_gnu};-ffast-math"
        "gnu|-ffp-contract=off" "gnu|${good_gnu};-ffp-model=fast" "gnu|${good_gnu};-ffp-model=precise"
        "gnu|${good_gnu};-fbuiltin-pow" "gnu|${good_gnu};-fbuiltin" "gnu|${good_gnu};-Ofast"
        "gnu|${good_gnu};-funsafe-math-optimizations" "gnu|-ffast-math;${good_gnu}")
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields judge)
  cmake_language(CALL judge_${judge} "${fields}" why)
  if(why STREQUAL "")
    fail("judge_${judge} lets through ${fields}, which contracts or loses pow")
  endif()
endforeach()
# ... and let through what undoes a fault in its turn.
foreach(row "msvc|/O2;/fp:strict;/fp:precise;/Oi-" "gnu|-ffp-contract=fast;-fbuiltin-pow;${good_gnu}"
        "clang_cl|/fp:strict;/Oi;/clang:-ffp-contract=fast;/clang:-ffp-contract=off;/clang:-fno-builtin-pow")
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields judge)
  cmake_language(CALL judge_${judge} "${fields}" why)
  if(NOT why STREQUAL "")
    fail("judge_${judge} refuses ${fields}: ${why}")
  endif()
endforeach()

# What the build gives each compiler.
ad_compiler_flags(MSVC MSVC ON msvc)
expect_all_begin_with(MSVC "${msvc}" "/")
expect_given(MSVC "${msvc}" /W4 /WX /utf-8 /fp:precise /Oi-)
judge_msvc("${msvc}" why)
if(why)
  fail("MSVC: ${why}")
endif()

ad_compiler_flags(Clang MSVC OFF clang_cl)  # clang-cl reads MSVC's options
expect_all_begin_with(clang-cl "${clang_cl}" "/")
expect_given(clang-cl "${clang_cl}" /fp:precise /utf-8 /clang:-ffp-contract=off /clang:-fno-builtin-pow)
if("/WX" IN_LIST clang_cl)
  fail("clang-cl is given /WX, which was not asked for")
endif()
judge_clang_cl("${clang_cl}" why)
if(why)
  fail("clang-cl: ${why}")
endif()

foreach(id GNU Clang AppleClang)
  ad_compiler_flags(${id} GNU ON gnu)
  expect_all_begin_with(${id} "${gnu}" "-")
  expect_given(${id} "${gnu}" -ffp-contract=off -fno-builtin-pow -Wall -Werror)
  judge_gnu("${gnu}" why)
  if(why)
    fail("${id}: ${why}")
  endif()
endforeach()
message(STATUS "MSVC: ${msvc}; clang-cl: ${clang_cl}; GCC and Clang: ${gnu}")

if(NOT CLANG)
  finish("No clang given: clang-cl's flags are judged, not compiled")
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
    fail("clang-cl's driver does not pass ${wanted}:\n${driver}")
  endif()
endforeach()
if(driver MATCHES "\"-ffp-contract=(on|fast)\"")
  fail("clang-cl's driver passes ${CMAKE_MATCH_0}:\n${driver}")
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
    fail("clang-cl's flags fuse a multiply and an add for ${target}: ${CMAKE_MATCH_0}")
  endif()
  if(NOT assembly MATCHES "${pow_call}")
    fail("clang-cl's flags do not call pow for ${target}:\n${assembly}")
  endif()
  # The probe sees contraction where there is some.
  probe_assembly(${target} "/fp:precise" contracted)
  if(NOT contracted MATCHES "${fused}" OR contracted MATCHES "${pow_call}")
    fail("the probe saw no contraction under /fp:precise alone for ${target}:\n${contracted}")
  endif()
endforeach()
finish("clang-cl (${CLANG}): no contraction and a call to pow, for x86-64 and ARM64 Windows")
