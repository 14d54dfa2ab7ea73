# Zig cross build: aarch64-freebsd (cmake/zig/toolchain.cmake).
set(ad_zig_target aarch64-freebsd)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
