# Cross builds with Zig's clang, which brings each target's C library
# headers, its libc++ and a linker: macOS (Apple's libc headers and
# libSystem stubs), FreeBSD and Windows on ARM64 (MinGW-w64's headers).
# Zig comes from the Python package registry, at the version that
# cmake/zig/version pins:
#   python3 -m pip install "ziglang==$(cat cmake/zig/version)"
# Each target's file sets ad_zig_target (Zig's name of the target) and
# includes this one. Only the toolchain is chosen here: what the target
# offers (a static PIE, a floating-point from_chars, the thread id call) is
# found by the build's configure checks.
set(ad_zig_folder ${CMAKE_CURRENT_LIST_DIR})
file(STRINGS ${ad_zig_folder}/version ad_zig_version)
# Zig's own executable, run directly: through python3 -m ziglang, each
# compiler run would start Python first (and, under pyenv, its shell shims),
# about a fifth of a second of processor time, hundreds of times in a build.
# Found once per configure: the configure checks' projects are handed it.
if(NOT ad_zig_executable)
  execute_process(COMMAND python3 -c "import os, ziglang; print(os.path.dirname(ziglang.__file__))"
                  OUTPUT_VARIABLE ad_zig_package OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(ad_zig_executable ${ad_zig_package}/zig)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ad_zig_executable)
get_filename_component(ad_zig_package ${ad_zig_executable} DIRECTORY)
execute_process(COMMAND ${ad_zig_executable} version OUTPUT_VARIABLE ad_zig_found OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE ad_zig_status ERROR_QUIET)
if(NOT ad_zig_status EQUAL 0 OR NOT ad_zig_found STREQUAL ad_zig_version)
  message(FATAL_ERROR "Zig ${ad_zig_version} is needed (found: '${ad_zig_found}'): "
                      "python3 -m pip install ziglang==${ad_zig_version}")
endif()

string(REGEX MATCH "^([a-z0-9_]+)-([a-z]+)" ad_zig_matched "${ad_zig_target}")
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_MATCH_1})
if(CMAKE_MATCH_2 STREQUAL "macos")
  set(CMAKE_SYSTEM_NAME Darwin)
  # CMake asks for one on macOS; LLVM's stands in for Apple's.
  find_program(CMAKE_INSTALL_NAME_TOOL NAMES install_name_tool llvm-install-name-tool llvm-install-name-tool-14
               REQUIRED)
elseif(CMAKE_MATCH_2 STREQUAL "freebsd")
  set(CMAKE_SYSTEM_NAME FreeBSD)
elseif(CMAKE_MATCH_2 STREQUAL "wasi")
  set(CMAKE_SYSTEM_NAME WASI)
  list(APPEND CMAKE_MODULE_PATH ${ad_zig_folder})  # Platform/WASI.cmake
  # Zig's C++ library for WebAssembly is built without exceptions: a throw
  # would link to nothing. The program's fatal stop ends it where it happens
  # instead (src/main/dialogue/fatal_stop.h).
  string(APPEND CMAKE_CXX_FLAGS_INIT " -fno-exceptions")
  # The WebAssembly features of the browsers the README names (Chrome 80,
  # Firefox 113, Safari 16.4): no reference types (Chrome 96), multi-value
  # (85) or SIMD (91). Zig builds its C and C++ libraries for these too.
  # CI's wasm-validate holds the module to them.
  foreach(language C CXX)
    string(APPEND CMAKE_${language}_FLAGS_INIT " -mcpu=mvp+bulk_memory+sign_ext+nontrapping_fptoint+mutable_globals")
  endforeach()
elseif(CMAKE_MATCH_2 STREQUAL "windows")
  set(CMAKE_SYSTEM_NAME Windows)
  # The resource compiler: LLVM's windres (its preprocessor is clang), for
  # the target's processor, with the MinGW-w64 headers that Zig brings. Zig's
  # own rc would do, but it is compiled from source the first time it runs:
  # two minutes of one core on a fresh machine.
  find_program(CMAKE_RC_COMPILER NAMES llvm-windres-14 llvm-windres REQUIRED)
  set(CMAKE_RC_FLAGS_INIT
      "--target=${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32 -I${ad_zig_package}/lib/libc/include/any-windows-any")
endif()
foreach(language C CXX)
  set(CMAKE_${language}_COMPILER_TARGET ${ad_zig_target})
  # Zig's clang compiles without optimisation as Zig's Debug mode, with its
  # UndefinedBehaviorSanitizer on, and the first link of each mode builds
  # Zig's runtime libraries of that mode into its cache (on Windows on ARM64,
  # minutes of one core). CMake's own compiler checks link that way; the
  # build never does (it optimises). So the checks turn the sanitizer off,
  # and try_compile takes the build's configuration: one set of runtime
  # libraries is built, the one the program links.
  string(APPEND CMAKE_${language}_FLAGS_INIT " -fno-sanitize=undefined")
endforeach()
set(CMAKE_TRY_COMPILE_CONFIGURATION RelWithDebInfo)
# Zig's libc++ keeps, up to C++20, the includes its headers no longer need,
# for code that forgot its own: with them, each source takes about a third
# longer to compile, most of it reading headers. Without them, a source
# that leans on one of those includes no longer compiles here, so these
# builds (CI's second lane) also hold every source to including what it uses.
string(APPEND CMAKE_CXX_FLAGS_INIT " -D_LIBCPP_REMOVE_TRANSITIVE_INCLUDES")
# The programs are linked without debug information. The identities that
# the linkers write, Mach-O's LC_UUID (and so the code signature) and the PE
# timestamp and PDB signature, are hashed over the debug information too,
# which names each object by its path in the build folder: with it, the same
# sources built in another folder give other bytes, even stripped. (The
# objects and libraries keep theirs; the downloads are stripped anyway.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-s")
set(CMAKE_C_COMPILER ${ad_zig_executable} cc)
set(CMAKE_CXX_COMPILER ${ad_zig_executable} c++)
# Zig has no strip: LLVM's, which reads every target's format, through
# cmake/zig/strip (the packages strip the program).
set(CMAKE_STRIP ${ad_zig_folder}/strip CACHE FILEPATH "LLVM's strip" FORCE)
# Zig's ar and ranlib: CMake runs each as one program, so each is a script
# of the build folder's, with Zig's path written in (quoted for the shell).
string(REPLACE "'" "'\\''" ad_zig_quoted "${ad_zig_executable}")
foreach(tool ar ranlib)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zig-${tool}
       CONTENT "#!/bin/sh\nexec '@ad_zig_quoted@' ${tool} \"$@\"\n" @ONLY)
  file(CHMOD ${CMAKE_BINARY_DIR}/zig-${tool} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                            GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_AR ${CMAKE_BINARY_DIR}/zig-ar CACHE FILEPATH "Zig's ar")
set(CMAKE_RANLIB ${CMAKE_BINARY_DIR}/zig-ranlib CACHE FILEPATH "Zig's ranlib")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
