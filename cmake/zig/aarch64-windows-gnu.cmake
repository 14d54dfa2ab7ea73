# Zig cross build: aarch64-windows-gnu (cmake/zig/toolchain.cmake).
set(ad_zig_target aarch64-windows-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
