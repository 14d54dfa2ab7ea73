# 32-bit ARM, hard float (Debian: g++-arm-linux-gnueabihf, qemu-user-static).
set(ad_triple arm-linux-gnueabihf)
set(ad_processor arm)
set(ad_qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
