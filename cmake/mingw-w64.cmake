# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads), and
# run what it builds under wine. Used by the mingw preset.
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

# libgcc, libstdc++ and winpthread linked in, so that an .exe starts
# under wine (or on a bare Windows) without the mingw DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VIDEOTEKA_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VIDEOTEKA_WINE})
