# Cross-build for 64-bit Windows with MinGW-w64 (posix thread model, which GoogleTest needs).
# Installed with the package as lib/cmake/Velka/mingw-w64-x86_64.cmake, for tools built on it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# libstdc++, libgcc and winpthread linked in: a program starts beside the host with no DLL of
# MinGW's, only Windows' own
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# ctest runs the Windows executables under Wine, where there is one
find_program(VELKA_WINE NAMES wine wine64)
if(VELKA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKA_WINE})
endif()
