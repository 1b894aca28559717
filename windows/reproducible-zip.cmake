# Run by CPack (CPACK_POST_BUILD_SCRIPTS) on the packages it has made: the
# zip is written again by windows/reproducible-zip.py, which tells why.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND "${CPACK_VIDEOTEKA_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/reproducible-zip.py" "${package}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
