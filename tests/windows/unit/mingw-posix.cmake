# A Windows compiler with POSIX threads: GoogleTest needs std::mutex, which the default (Win32
# threads) variant of Debian's mingw-w64 lacks. The product never uses it. VELQUOR_WINDOWS_ARCH
# says which: i686 (the 32-bit release's kind) or x86_64 (its 64-bit twin's).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELQUOR_WINDOWS_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-${VELQUOR_WINDOWS_ARCH}.cmake)
set(CMAKE_C_COMPILER ${VELQUOR_WINDOWS_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELQUOR_WINDOWS_ARCH}-w64-mingw32-g++-posix)
