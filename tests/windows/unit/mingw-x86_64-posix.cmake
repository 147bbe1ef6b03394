# The 64-bit Windows compiler with POSIX threads: GoogleTest needs std::mutex, which the
# default (Win32 threads) variant of Debian's mingw-w64 lacks. The product never uses it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-x86_64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
