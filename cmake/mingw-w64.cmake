# SPDX-License-Identifier: MIT
# Cross-compiles the libraries as 64-bit Windows DLLs with MinGW-w64:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBEXA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBEXA_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${ORBEXA_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${ORBEXA_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${ORBEXA_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${ORBEXA_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ORBEXA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every DLL and program carries its own C and C++ run time, so that a directory holding the
# four DLLs (and a host) is all a Windows machine needs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Programs run under Wine when CMake or CTest needs to run one.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

# The sources use the POSIX re-entrant time calls (localtime_r), which MinGW-w64 offers with this.
set(CMAKE_C_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
