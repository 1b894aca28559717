# CHANGELOG.md at the root is the one changelog kept by hand. The package's
# Debian changelog and the AppStream release notes are both made from it
# here, at configure time, so that they cannot disagree; editing it
# configures again.
#
#   videoteka_read_changelog(<file>)
#
# sets, in the caller's scope:
#   VIDEOTEKA_CHANGELOG_DEBIAN    the whole Debian changelog, newest first
#   VIDEOTEKA_CHANGELOG_APPSTREAM the <release> elements, newest first
#   VIDEOTEKA_CHANGELOG_VERSION   the newest version
#
# The file is read as lines of plain text; semicolons and brackets, which a
# CMake list would take as its own, are stood in for while it is split.

function(videoteka_changelog_weekday year month day out)
  # Sakamoto's method: 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(videoteka_changelog_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(videoteka_read_changelog file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" content)
  string(REPLACE ";" "@SEMICOLON@" content "${content}")
  string(REPLACE "[" "@OPEN@" content "${content}")
  string(REPLACE "]" "@CLOSE@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(debian "")
  set(appstream "")
  set(newest "")
  set(version "")
  set(item "")
  set(number 0)
  # One more, empty, line closes the last item and the last version.
  list(APPEND lines "## END")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(REPLACE "@OPEN@" "[" line "${line}")
    string(REPLACE "@CLOSE@" "]" line "${line}")

    # An item ends at the next item, blank line or heading.
    if(NOT item STREQUAL "" AND NOT line MATCHES "^  [^ ]")
      string(REPLACE "\n" "\n    " debian_item "${item}")
      string(APPEND debian "  * ${debian_item}\n")
      string(REPLACE "\n" " " xml_item "${item}")
      videoteka_changelog_xml_escape("${xml_item}" xml_item)
      string(APPEND appstream "          <li>${xml_item}</li>\n")
      set(item "")
    endif()

    if(line MATCHES "^## ")
      if(NOT version STREQUAL "" AND items EQUAL 0)
        message(FATAL_ERROR "${file}: version ${version} lists no change")
      endif()
      set(items 0)
      if(NOT version STREQUAL "")
        # The trailer's address stays empty: the project has none of its own.
        string(APPEND debian "\n -- ${VIDEOTEKA_PUBLISHER} <>  ${version_date}\n\n")
        string(APPEND appstream "        </ul>\n      </description>\n    </release>\n")
      endif()
      if(line STREQUAL "## END")
        break()
      endif()
      if(NOT line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        message(FATAL_ERROR "${file}:${number}: a version's heading is \"## VERSION (YYYY-MM-DD)\", not \"${line}\"")
      endif()
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month ${CMAKE_MATCH_3})
      set(day ${CMAKE_MATCH_4})
      if(newest STREQUAL "")
        set(newest ${version})
      endif()
      math(EXPR month_number "${month}")
      math(EXPR day_number "${day}")
      math(EXPR month_index "${month_number} - 1")
      list(GET months ${month_index} month_name)
      videoteka_changelog_weekday(${year} ${month_number} ${day_number} weekday)
      set(version_date "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000")
      string(APPEND debian "videoteka (${version}) unstable; urgency=medium\n\n")
      string(APPEND appstream "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
                              "      <description>\n        <ul>\n")
    elseif(version STREQUAL "")
      # The title and the note on how to keep the file.
    elseif(line MATCHES "^- (.+)$")
      set(item "${CMAKE_MATCH_1}")
      math(EXPR items "${items} + 1")
    elseif(line MATCHES "^  ([^ ].*)$")
      if(item STREQUAL "")
        message(FATAL_ERROR "${file}:${number}: an indented line continues no item")
      endif()
      string(APPEND item "\n${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${file}:${number}: a change is an item starting with \"- \", continued on lines indented by two spaces")
    endif()
  endforeach()

  if(newest STREQUAL "")
    message(FATAL_ERROR "${file} names no version")
  endif()
  # The package is named by the project's version; its changelog must begin
  # with that version, or the release has no notes.
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} begins with version ${newest}, but this is version ${PROJECT_VERSION}: "
                        "add its section, or change the version in CMakeLists.txt")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
  set(VIDEOTEKA_CHANGELOG_DEBIAN "${debian}" PARENT_SCOPE)
  set(VIDEOTEKA_CHANGELOG_APPSTREAM "${appstream}" PARENT_SCOPE)
  set(VIDEOTEKA_CHANGELOG_VERSION "${newest}" PARENT_SCOPE)
endfunction()
