# The Debian package, made by CPack from the same install rules as
# `cmake --install`: `cpack --preset deb` after building the release preset,
# or `./build.sh package`, which also installs it.
set(CPACK_PACKAGE_NAME videoteka)
set(CPACK_PACKAGE_VENDOR "Videoteka developers")
set(CPACK_PACKAGE_CONTACT "Videoteka developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "film catalogue: a table of films and film files")
set(CPACK_PACKAGE_DESCRIPTION
    "Видеотека keeps a catalogue of films in one window: a table filled from entry\n"
    "fields and a pick list of titles, and binary film files of fixed-size\n"
    "records that can be created, loaded into the table, written and deleted.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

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
