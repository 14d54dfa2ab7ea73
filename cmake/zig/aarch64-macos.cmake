# Zig cross build: aarch64-macos (cmake/zig/toolchain.cmake).
set(ad_zig_target aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
