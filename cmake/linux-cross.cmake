# Shared by the Linux cross toolchains: set ad_triple and ad_processor, then
# include this. Debian's cross compilers (g++-<triple>) build; the tests run
# under qemu-user (Debian: qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ad_processor})
set(CMAKE_C_COMPILER ${ad_triple}-gcc)
set(CMAKE_CXX_COMPILER ${ad_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${ad_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(AD_QEMU qemu-${ad_qemu}-static)
if(AD_QEMU)
  # The target's shared libraries, for the test programs (the program itself is static).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${AD_QEMU};-L;/usr/${ad_triple})
endif()
