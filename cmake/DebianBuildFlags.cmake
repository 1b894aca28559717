# A program that Debian ships is built with the distribution's own compiler
# and linker flags, as its packaging tools would build it: optimised at -O2,
# with fortified string and memory functions, a stack protector, read-only
# relocations bound at start-up (-z now), and source paths in the build
# written relative to the source folder. dpkg-buildflags gives them, with
# whatever the builder asks of it through its environment (DEB_CXXFLAGS_APPEND
# and the like).
option(VIDEOTEKA_DEBIAN_BUILDFLAGS "Build with the flags dpkg-buildflags gives, hardening all on" OFF)
if(NOT VIDEOTEKA_DEBIAN_BUILDFLAGS)
  return()
endif()
find_program(VIDEOTEKA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VIDEOTEKA_DPKG_BUILDFLAGS)
  message(STATUS "No dpkg-buildflags: building with CMake's own flags")
  return()
endif()

# bindnow is the one hardening feature that is not on by default.
set(maint_options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
  # It writes the source path it is run in into -ffile-prefix-map.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
            ${VIDEOTEKA_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "dpkg-buildflags: ${debian_CPPFLAGS} ${debian_CXXFLAGS}; linking ${debian_LDFLAGS}")

string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
# The build folder's own path goes into the debug information too (generated
# sources, the compiler's working folder) and through it into the program's
# build id, which stripping keeps; named alike from any folder, two builds of
# one commit give the same program. dpkg-buildflags maps the source folder
# only, and not at all when its path holds a space; these come after its map
# on the command line, and the last that fits a path wins, so the build
# folder's wins inside the source folder. As compile options they are quoted
# whatever the paths hold.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
# moc's sources include the headers they were made from by a path relative
# to where they were made, which runs from the build folder up to the root and
# down again; named from the include path instead, a header's path is the same
# from any build folder.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_LDFLAGS}")
# The build type's own optimisation would follow Debian's on the command line
# and win; only its NDEBUG stays.
foreach(config IN ITEMS RELEASE RELWITHDEBINFO)
  set(CMAKE_CXX_FLAGS_${config} "-DNDEBUG")
endforeach()
