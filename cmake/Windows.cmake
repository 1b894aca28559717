# What only the Windows program needs beyond the one description of the
# program: the folder it runs from, and the installer and portable zip made
# from that folder (`cpack --preset windows` after building the windows
# preset, or `./build.sh windows`).
#
# The folder holds the program, exactly the DLLs and Qt plugins it loads, the
# C++ runtime those DLLs were linked against, and the licences that shipping
# them asks for. The DLLs are read off the program's and the plugins' import
# tables at install time, so the list follows the build instead of being
# kept by hand. A Qt kit on Windows has windeployqt for the same; this is the
# cross-build's own (see the README).

find_package(Qt6 REQUIRED COMPONENTS Widgets)

# Qt's plugins for the modules the program links, that Qt itself marks as
# loaded by default on this platform: the windows platform and the Windows
# styles. offscreen and minimal are for tests and stay out.
set(deployed_plugins "")
foreach(module IN ITEMS Gui Widgets)
  get_target_property(plugins Qt6::${module} QT_PLUGINS)
  foreach(plugin IN LISTS plugins)
    if(TARGET Qt6::${plugin})
      get_target_property(default Qt6::${plugin} QT_DEFAULT_PLUGIN)
      if(default)
        list(APPEND deployed_plugins Qt6::${plugin})
      endif()
    endif()
  endforeach()
endforeach()
if(NOT deployed_plugins)
  message(FATAL_ERROR "Qt names no default plugins for Gui and Widgets; is ${VIDEOTEKA_WINDOWS_QT} a Qt for Windows?")
endif()
message(STATUS "Qt plugins shipped with the program: ${deployed_plugins}")

# A plugin goes where Qt looks for it beside the program: platforms/,
# styles/ and so on, by the plugin's type.
set(plugin_files "")
set(plugin_types "")
foreach(plugin IN LISTS deployed_plugins)
  get_target_property(type ${plugin} QT_PLUGIN_TYPE)
  list(APPEND plugin_files "$<TARGET_FILE:${plugin}>")
  list(APPEND plugin_types ${type})
endforeach()

# Where the DLLs come from: Qt's bin/, and the compiler's own folders for
# the C++ runtime (libstdc++, libgcc and winpthread) that Qt was linked with.
get_target_property(qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
cmake_path(GET qt_core_location PARENT_PATH qt_bin_dir)
set(dll_dirs ${qt_bin_dir})
foreach(runtime IN ITEMS libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}")
    cmake_path(GET found PARENT_PATH dir)
    cmake_path(NORMAL_PATH dir)
    list(APPEND dll_dirs ${dir})
  endif()
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
# The same folders let wine find the DLLs when tests run from the build tree.
set(VIDEOTEKA_WINDOWS_DLL_DIRS ${dll_dirs})

# A DLL found in none of those folders must be one of Windows' own; wine's
# set of system DLLs tells which those are.
find_path(VIDEOTEKA_WINE_SYSTEM_DLLS kernel32.dll
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

configure_file(${PROJECT_SOURCE_DIR}/windows/deploy-dlls.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/deploy-dlls.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/deploy-dlls-$<CONFIG>.cmake
     INPUT ${CMAKE_CURRENT_BINARY_DIR}/deploy-dlls.cmake.gen)
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/deploy-dlls-$<CONFIG>.cmake)

# Qt finds its plugins beside the program; qt.conf keeps it from also
# looking in the folder above the program's, which is not ours.
install(FILES ${PROJECT_SOURCE_DIR}/windows/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})

# The licences: Qt's LGPL with the GPL it builds on, the copyright of Qt and
# of the libraries bundled into it, and where Qt's source comes from.
set(qt_version ${Qt6_VERSION})
file(STRINGS ${VIDEOTEKA_WINDOWS_QT}/licenses/debian-version.txt qt_debian_version LIMIT_COUNT 1)
# The snapshot service's address spells a version's "+" and ":" escaped.
string(REPLACE "+" "%2B" qt_debian_version_url "${qt_debian_version}")
string(REPLACE ":" "%3A" qt_debian_version_url "${qt_debian_version_url}")
configure_file(${PROJECT_SOURCE_DIR}/windows/Qt-NOTICE.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
install(FILES ${VIDEOTEKA_WINDOWS_QT}/licenses/LGPL-3.0-only.txt ${VIDEOTEKA_WINDOWS_QT}/licenses/GPL-3.0-only.txt
              ${VIDEOTEKA_WINDOWS_QT}/licenses/configure-options.txt
        DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/Qt)
install(FILES ${VIDEOTEKA_WINDOWS_QT}/licenses/debian-copyright.txt
        DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/Qt RENAME copyright.txt)
# The program's own licence, under a name Windows opens with a double click.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME LICENSE.txt)
# What is in the folder, and how to add the Send to entries by hand to a
# folder unpacked from the zip: UTF-8 with its byte-order mark and CRLF, as
# every Notepad reads it.
configure_file(${PROJECT_SOURCE_DIR}/windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README-folder.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-folder.txt DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME README.txt)

# The installer and the zip: CPack with NSIS, both named
# videoteka-<version>-win64.
set(CPACK_PACKAGE_NAME videoteka)
set(CPACK_PACKAGE_VENDOR "${VIDEOTEKA_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Видеотека: каталог фильмов")
set(VIDEOTEKA_WINDOWS_PACKAGE_NAME "videoteka-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_FILE_NAME "${VIDEOTEKA_WINDOWS_PACKAGE_NAME}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Видеотека")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Videoteka")
# The installer's licence page.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME "Видеотека")
set(CPACK_NSIS_DISPLAY_NAME "Видеотека")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/app/desktop/videoteka.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/app/desktop/videoteka.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "videoteka.exe")
set(CPACK_NSIS_MODIFY_PATH OFF)
# The Start menu entry starts the program in the user's own folder, where a
# bare film file name is then made and looked for: an ordinary user may not
# write into the program's folder. The shortcut keeps the variable, so each
# user gets their own folder; CreateShortCut takes the start folder from
# $OUTDIR, which is set back afterwards.
#
# A second entry opens a command prompt there in which the film tool is
# found by its name: the program's folder goes first on that prompt's own
# PATH, set by the prompt itself as it starts, so that no PATH of the
# user's or the system's is ever read or written by the installer (NSIS
# reads and writes at most 1024 characters of one). The user's PATH as it
# is when the prompt opens follows it, whatever its length.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Видеотека.lnk" "$INSTDIR\videoteka.exe"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Видеотека — командная строка.lnk" "$SYSDIR\cmd.exe" '/k set "PATH=$INSTDIR;%PATH%" && videoteka-films --help'
  SetOutPath "$INSTDIR"
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\Видеотека.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\Видеотека — командная строка.lnk"
]])
# The film tool from Explorer: two entries of its Send to menu, which takes
# any file, as the window does (a film file has no extension of its own,
# and a command on every file's menu would crowd it). Each entry is a
# shortcut to videoteka-films-sendto with the command; Explorer adds the
# chosen files' names. Windows keeps a Send to menu for each user and none
# for all users, so the entries go into that of the user who installs, and
# the list of installed programs keeps where, so that the uninstaller
# removes them whoever runs it. Their icon is the program's.
set(videoteka_send_to_entries
  "Видеотека — в таблицу CSV.lnk=export" "Видеотека — в файл фильмов.lnk=import")
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(send_to_install "")
set(send_to_uninstall "")
foreach(entry IN LISTS videoteka_send_to_entries)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 link)
  list(GET entry 1 command)
  string(APPEND send_to_install
    "  CreateShortCut \"$SENDTO\\${link}\" \"$INSTDIR\\videoteka-films-sendto.exe\" \"${command}\" \"$INSTDIR\\videoteka.exe\" 0\n")
  string(APPEND send_to_uninstall
    "  StrCmp $0 \"\" +2\n  Delete \"$0\\${link}\"\n  Delete \"$SENDTO\\${link}\"\n")
endforeach()
string(APPEND send_to_install
  "  WriteRegStr SHCTX \"${uninstall_key}\" \"SendToFolder\" \"$SENDTO\"\n")
set(send_to_uninstall
  "  ReadRegStr $0 SHCTX \"${uninstall_key}\" \"SendToFolder\"\n${send_to_uninstall}")
# A newer version installed over an older one first runs the older one's
# own uninstaller, which removes exactly the files that version shipped;
# the user's film files never lie among them.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer that writes into the 64-bit Program Files and registry
# (makensis makes a 32-bit one otherwise), reading its script as UTF-8.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The template removes its own key but leaves the vendor's key above it,
# which holds nothing else. Last, the template looks for its own folder on
# the PATH to take off unless a variable it never declares says "1"; this
# installer puts nothing on the PATH, so the uninstaller says so and reads
# no PATH either.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "${send_to_uninstall}  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  Var /GLOBAL DO_NOT_ADD_TO_PATH_
  StrCpy $DO_NOT_ADD_TO_PATH_ \"1\"")
# The same bytes from every build of one commit, on any machine: before
# packaging, windows/reproducible-files.cmake gives the files the commit's
# time and the uninstaller's list of them a fixed order; afterwards
# python3 writes the zip again in a fixed order (windows/reproducible-zip.py).
# The one file CPack writes itself when it packages, the page of install
# options that the installer unpacks into its own temporary folder, would
# carry the time of packaging: every file the script takes after the
# program's own records no time at all.
find_program(VIDEOTEKA_PYTHON python3 REQUIRED)
set(CPACK_VIDEOTEKA_PYTHON ${VIDEOTEKA_PYTHON})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/windows/reproducible-files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/windows/reproducible-zip.cmake)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${send_to_install}  SetDateSave off")
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
