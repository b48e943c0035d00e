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

# Programs built here run under Wine, through the one script that finds Wine's loader and tells
# a start-up failure of Wine from a failing program.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/support/run-under-wine.sh)

# Debian's googletest is sources only; the test framework is compiled with this toolchain
# from them (see googletest/GTestConfig.cmake).
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/googletest CACHE PATH "GoogleTest built from source")
