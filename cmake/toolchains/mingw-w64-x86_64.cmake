# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain; the tests run under Wine.
# The -posix compiler variants give std::thread and std::mutex; the runtime libraries are linked
# statically so the programs import only system DLLs and run from any folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TF_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TF_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the cross sysroot; programs run at build time are the
# host's.
set(CMAKE_FIND_ROOT_PATH /usr/${TF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian keeps the 64-bit Wine loader in Wine's library folder, off PATH; /usr/bin/wine looks
# for the 32-bit one first.
find_program(TF_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine
             NO_DEFAULT_PATH)
find_program(TF_WINE64 NAMES wine64 wine)
if(TF_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TF_WINE64})
endif()

# Debian's googletest is sources only; the test framework is compiled with this toolchain
# from them (see googletest/GTestConfig.cmake).
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/googletest CACHE PATH "GoogleTest built from source")
