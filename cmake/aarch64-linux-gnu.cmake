# 64-bit ARM (Debian: g++-aarch64-linux-gnu, qemu-user-static).
set(ad_triple aarch64-linux-gnu)
set(ad_processor aarch64)
set(ad_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
