# Cross build for 64-bit Windows with Debian's mingw-w64, the programs and tests run under
# wine (the `windows` preset). The -posix compiler, because only its libstdc++ has
# std::thread; everything linked statically, so that an .exe needs nothing beyond the
# system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kwotomat_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kwotomat_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kwotomat_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kwotomat_mingw}-windres)

# Libraries, headers and CMake packages only from the target's tree, so that the host's
# GoogleTest or Qt is never taken for a Windows one; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${kwotomat_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Every run of a built program (the tests, their discovery at build time) goes through
# wine-run, with a wine prefix of its own inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wine)
