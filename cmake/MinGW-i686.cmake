# Cross-compiling for 32-bit Windows with Debian's MinGW-w64, POSIX-thread flavour
# (the default flavour has no std::thread or std::mutex).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-i686.cmake -DCMAKE_FIND_ROOT_PATH="<prefixes>"
# The prefixes are where scripts/windows-toolchain installed the toolkit and the
# libraries; the compiler's own folder is added here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
