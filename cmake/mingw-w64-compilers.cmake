# The compilers for 64-bit Windows: Debian's mingw-w64 with posix threads.
# Qt for Windows (windows/qt/build-qt.sh) and the program are both built
# with exactly these, so that the program links against a Qt built by the
# same compiler and runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIDEOTEKA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIDEOTEKA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIDEOTEKA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VIDEOTEKA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VIDEOTEKA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
