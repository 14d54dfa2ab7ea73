# Zig cross build: wasm32-wasi, a WebAssembly program for any WASI runtime
# (cmake/zig/toolchain.cmake).
set(ad_zig_target wasm32-wasi)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
