# Zig cross build: x86_64-macos (cmake/zig/toolchain.cmake).
set(ad_zig_target x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
