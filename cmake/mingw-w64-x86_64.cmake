# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows from Debian with mingw-w64 GCC, posix thread model
# (packages g++-mingw-w64-x86-64-posix and gcc-mingw-w64-x86-64-posix). The Qt and ICU built for
# that target come in through NAMESMITH_WINDOWS_ROOTS (a ;-list of install prefixes, as cache
# or environment variable), e.g. "<kit>/qt-mingw;<kit>/icu-mingw"; the host's Qt of the same
# version provides moc, rcc and uic (QT_HOST_PATH, /usr by default).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_SYSTEM_VERSION 10.0)

set(NAMESMITH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NAMESMITH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NAMESMITH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NAMESMITH_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${NAMESMITH_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${NAMESMITH_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT NAMESMITH_WINDOWS_ROOTS AND DEFINED ENV{NAMESMITH_WINDOWS_ROOTS})
    set(NAMESMITH_WINDOWS_ROOTS "$ENV{NAMESMITH_WINDOWS_ROOTS}")
endif()
# try_compile() projects get a copy of it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NAMESMITH_WINDOWS_ROOTS)

set(CMAKE_FIND_ROOT_PATH /usr/${NAMESMITH_MINGW_TRIPLE} ${NAMESMITH_WINDOWS_ROOTS})
# Programs (moc, rcc, uic, windres) are the host's; libraries, headers and packages the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "The host's Qt of the same version, for moc, rcc and uic")
endif()

# The host's pkg-config would hand out Linux libraries.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "No pkg-config when cross-compiling" FORCE)

# Tests and try_run() start the .exe files through Wine.
find_program(NAMESMITH_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(NAMESMITH_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${NAMESMITH_WINE})
endif()
