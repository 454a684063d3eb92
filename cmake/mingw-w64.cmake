# Cross-build for 64-bit Windows with Debian's MinGW-w64.
#
# Thread model: the program runs on one thread and uses the "win32" model;
# the "posix" one links libwinpthread into the exception runtime, room in
# the executable for nothing (docs/size.md). GoogleTest needs std::mutex, which only the
# posix model has: the Wine-side test builds set MINGW_THREADS to posix
# before their project() line (or pass -DMINGW_THREADS=posix).
if(NOT MINGW_THREADS)
  set(MINGW_THREADS win32)
endif()
# try_compile projects read this file again: hand them the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_THREADS)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-${MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-${MINGW_THREADS})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
