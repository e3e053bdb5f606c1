# Cross-build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; ctest runs the programs
# under qemu-user. They run on Debian's own arm64 libraries (multiarch: libc6:arm64, with the
# code-page modules iconv loads, and libstdc++6:arm64), which live in the host's tree, so the
# emulator's root is / by default: under qemu 7.2 the cross compiler's own C library makes
# forked children hang.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(VELKA_TARGET_ROOT / CACHE PATH "Where the emulator finds the arm64 libraries")
find_program(VELKA_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKA_QEMU} -L ${VELKA_TARGET_ROOT})
