# Shared by the Windows toolchain files, which set MINGW_TRIPLET first: Debian's
# mingw-w64 compilers with POSIX threads (std::thread), and every runtime linked
# in statically, so the program needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release programs go to users without their symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# Libraries found as archives switch the linker to static and back; end static,
# or the C++ runtime and winpthread come in as DLLs after all.
set(CMAKE_LINK_SEARCH_END_STATIC ON)
