# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, for std::thread and std::mutex). Programs are linked
# statically, so that they run on a bare Windows (and under Wine) without
# the compiler's DLLs; tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)

# Qt for Windows, when the build has it (scripts/setup --windows builds it
# into a cache of its own), is one more root to look for libraries in.
set(TOLVERA_QT_WINDOWS "" CACHE PATH "Qt for Windows (MinGW-w64), installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVERA_QT_WINDOWS)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX} ${TOLVERA_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
