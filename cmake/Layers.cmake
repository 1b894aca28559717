# The program's layers: each a static library that sees only the layers it
# links. A layer's headers are reached through a folder of its own in the
# build tree, which holds one forwarding header for each of them under the
# name the code includes it by ("os/Files.h"); the source tree itself is on
# no layer's include path. A header of a layer that a target does not link
# is therefore not there for it, and an include against the direction fails
# to compile (tests/layers holds the build to that).
#
#   videoteka_layer(NAME HEADERS header... [SOURCES source...] [LINKS layer...])
#
# LINKS are the layers below it, public since its headers include theirs.
function(videoteka_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;SOURCES;LINKS")
  add_library(${name} STATIC ${arg_HEADERS} ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE videoteka_warnings)
  videoteka_layer_headers(${name} ${arg_HEADERS})
endfunction()

# Makes the headers given the ones that `target` and whatever links it see,
# by the path from the project's folder. A header forwarded before and no
# longer named goes, so that it cannot be included by its old name.
function(videoteka_layer_headers target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(forwarded)
  foreach(header IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE real)
    cmake_path(RELATIVE_PATH real BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE included)
    # Written only when it changes, so that configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${included} CONTENT "#pragma once\n#include \"${real}\"\n")
    list(APPEND forwarded ${root}/${included})
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST forwarded)
      file(REMOVE ${file})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
