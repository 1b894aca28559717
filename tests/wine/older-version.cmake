# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files it is about to put
# into the older version's installer, which the upgrade test installs
# first: that version's program file differs from the newer one's, and it
# ships a file, in a folder of its own, that the newer version does not.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT EXISTS "${staged}/videoteka.exe")
  message(FATAL_ERROR "no program among the files to package in ${staged}")
endif()
# Bytes past a program file's last section are never loaded: it still runs.
file(APPEND "${staged}/videoteka.exe" "older version")
file(WRITE "${staged}/retired/only-in-the-older-version.txt" "shipped by the older version alone\n")
