# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files it is about to put
# into the installer and the zip, so that two builds of one commit give the
# same installer whoever builds it, wherever and whenever.
# windows/reproducible-zip.cmake does the same for the zip, once it is made.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${staged}" "${staged}/*")
if(NOT files)
  message(FATAL_ERROR "no files to package in ${staged}")
endif()

# The installer records each file's time, which is when that file was built,
# stripped or checked out. Given SOURCE_DATE_EPOCH (./build.sh sets it to the
# last commit's time), every file and folder takes that time instead, as the
# zip's and the Debian package's entries do.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch STREQUAL "")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a count of seconds")
  endif()
  execute_process(COMMAND touch --no-dereference --date=@${epoch} -- ${entries}
                  WORKING_DIRECTORY "${staged}" COMMAND_ERROR_IS_FATAL ANY)
endif()

# The uninstaller removes the files it was built with and then their
# folders, which CPack lists in the order the file system keeps them in,
# and that differs from one file system to another. Sorted, the list is the
# same from any; a folder's files and folders sort after it, so the folders
# in reverse go before the folder that holds them.
set(entries_only_folders ${entries})
list(REMOVE_ITEM entries_only_folders ${files})
list(REVERSE entries_only_folders)
set(delete_files "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND delete_files "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
set(delete_folders "")
foreach(folder IN LISTS entries_only_folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND delete_folders "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
set(CPACK_NSIS_DELETE_FILES "${delete_files}")
set(CPACK_NSIS_DELETE_DIRECTORIES "${delete_folders}")
