# The Debian package, made by CPack from the same install rules as
# `cmake --install`: `cpack --preset deb` after building the release preset,
# or `./build.sh package`, which also installs it.
set(CPACK_PACKAGE_NAME videoteka)
set(CPACK_PACKAGE_VENDOR "${VIDEOTEKA_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${VIDEOTEKA_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "film catalogue: a table of films and film files")
set(CPACK_PACKAGE_DESCRIPTION
    "Видеотека keeps a catalogue of films in one window: a table filled from entry\n"
    "fields and a pick list of titles, and binary film files of fixed-size\n"
    "records that can be created, loaded into the table, written and deleted.\n"
    "The companion command videoteka-films turns film files into CSV\n"
    "spreadsheets and back, and checks a damaged one.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
# Folders are made as the install rules need them, with the builder's umask
# unless told otherwise; a package's folders are rwxr-xr-x whoever builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Stripping keeps the compiler's .comment section and a bare .note section,
# which nothing reads at run time; Debian's own tools take them out too. This
# runs for the package and for `cmake --install --strip` alike, after the
# programs' own install rules (app/ and films/ are added before this file is
# included).
foreach(program IN ITEMS videoteka videoteka-films)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt libraries and the C++ runtime come from dpkg-shlibdeps, which reads
# them off the program file. The window's font is no library: it is Tahoma,
# which Debian ships, with its Cyrillic, only in fonts-wine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine")

include(CPack)
