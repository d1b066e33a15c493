# Cross build for 64-bit ARM Linux (AArch64; Debian arm64) with clang: the
# target's headers, C library and libgcc come from Debian's cross packages
# (libc6-dev-arm64-cross, libstdc++-12-dev-arm64-cross), the assembler and
# linker from binutils-aarch64-linux-gnu.
include("${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
