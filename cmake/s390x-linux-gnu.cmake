# 64-bit IBM Z, big-endian (Debian: g++-s390x-linux-gnu, qemu-user-static).
set(ad_triple s390x-linux-gnu)
set(ad_processor s390x)
set(ad_qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
