# Cross build for 32-bit ARM Linux (ARMv7-A, EABI, soft-float; Debian armel)
# with clang: the target's headers, C library and libgcc come from Debian's
# cross packages (libc6-dev-armel-cross, libstdc++-12-dev-armel-cross, found
# by clang under /usr/arm-linux-gnueabi and /usr/lib/gcc-cross), the
# assembler and linker from binutils-arm-linux-gnueabi.
include("${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET arm-linux-gnueabi)
set(CMAKE_CXX_COMPILER_TARGET arm-linux-gnueabi)
