# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads), and
# run what it builds under wine. Used by the mingw preset.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# The window needs a Qt for Windows: the one windows/qt/build-qt.sh has
# built, unless the preset names another. Its folder joins the places
# searched, which a cross build otherwise keeps to the compiler's own.
if(NOT VIDEOTEKA_BUILD_APP STREQUAL "OFF" AND NOT VIDEOTEKA_WINDOWS_QT)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../windows/qt/build-qt.sh --prefix
                  OUTPUT_VARIABLE VIDEOTEKA_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(VIDEOTEKA_WINDOWS_QT "${VIDEOTEKA_WINDOWS_QT}" CACHE PATH "Qt built for Windows" FORCE)
endif()
if(VIDEOTEKA_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VIDEOTEKA_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${VIDEOTEKA_WINDOWS_QT})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIDEOTEKA_BUILD_APP VIDEOTEKA_WINDOWS_QT)

# libgcc, libstdc++ and winpthread linked into every .exe, so that the
# core's test programs start under wine without the mingw DLLs beside them.
# The program keeps its own copy as well; Qt's DLLs use the copies shipped
# beside it, and what passes between the program and Qt are Qt's own types.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VIDEOTEKA_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VIDEOTEKA_WINE})
