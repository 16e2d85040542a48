# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads). The libraries
# built for Windows (packaging/windows/build-libraries.sh) are under PYRRHEX_WINDOWS_PREFIX;
# test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PYRRHEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PYRRHEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PYRRHEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PYRRHEX_MINGW}-windres)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PYRRHEX_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${PYRRHEX_MINGW} ${PYRRHEX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib is linked into the game, from Debian's mingw-w64 package.
set(ZLIB_USE_STATIC_LIBS ON)
# pkg-config reads only the Windows libraries' files.
set(ENV{PKG_CONFIG_LIBDIR} "${PYRRHEX_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(PYRRHEX_WINE NAMES wine wine64)
if(PYRRHEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PYRRHEX_WINE})
endif()
