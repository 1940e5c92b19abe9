# Build helpers shared by every folder.
#
# The product is a stack of static libraries. cmake/Libraries.cmake declares each one with
# vf_library(); scripts/check-layers.py reads the same declarations and fails the test run when a
# source includes a header of a library its own does not declare, or when the graph has a cycle.

# vf_library(<name> FOLDER <folder> [FILES <stem>...] [PUBLIC <library>...] [PRIVATE <library>...])
#
# FILES lists what the library compiles, as stems relative to the source root ("frame/DataUtils"
# takes frame/DataUtils.h and frame/DataUtils.cpp) or subfolders ending in "/". A folder's one
# library without FILES compiles every other source of the folder, so that a new file lands on
# that library unless a declaration says otherwise. PUBLIC dependencies are those the library's
# headers include; PRIVATE ones only its sources. Declarations only record; vf_create_libraries()
# makes the targets once all are known.
function(vf_library name)
  cmake_parse_arguments(L "" "FOLDER" "FILES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_FOLDER OR L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vf_library(${name}): needs FOLDER, got '${L_UNPARSED_ARGUMENTS}'")
  endif()
  set_property(GLOBAL APPEND PROPERTY VF_DECLARED_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VF_LIB_${name}_FOLDER ${L_FOLDER})
  set_property(GLOBAL PROPERTY VF_LIB_${name}_FILES "${L_FILES}")
  set_property(GLOBAL PROPERTY VF_LIB_${name}_PUBLIC "${L_PUBLIC}")
  set_property(GLOBAL PROPERTY VF_LIB_${name}_PRIVATE "${L_PRIVATE}")
  set_property(GLOBAL APPEND PROPERTY VF_FOLDER_${L_FOLDER}_LIBS ${name})
  set_property(GLOBAL APPEND PROPERTY VF_FOLDERS ${L_FOLDER})
  if(L_FILES)
    set_property(GLOBAL APPEND PROPERTY VF_FOLDER_${L_FOLDER}_CLAIMED ${L_FILES})
  endif()
endfunction()

# True in out when the source-root-relative stem matches one of the FILES entries.
function(vf_stem_matches out stem entries)
  set(${out} FALSE PARENT_SCOPE)
  foreach(entry ${entries})
    if(entry MATCHES "/$")
      string(LENGTH "${entry}" n)
      string(SUBSTRING "${stem}" 0 ${n} prefix)
      if(prefix STREQUAL entry)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    elseif(stem STREQUAL entry)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Precompiled headers. Parsing the toolkit's and the standard library's headers is a large part of
# compiling most sources, so every product library reuses one precompiled header of the external
# headers that most sources include (the test programs share another, tests/CMakeLists.txt).
# Only external headers go in: a project header there would rebuild everything when it changes,
# and would be seen first by the sources that define a macro before including it. A source with
# compile options of its own compiles without it (vf_skip_precompiled_headers below): the
# precompiled state was made under the common options.
set(VF_PRECOMPILED_HEADERS
    <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <memory> <mutex>
    <stdexcept> <string> <utility> <vector>
    <QByteArray> <QColor> <QCoreApplication> <QImage> <QLoggingCategory> <QObject> <QString>
    <QStringList> <QVariant>)

# vf_precompiled_header_target(<name> <header>... [LINK <library>...]): an object library that
# only compiles the headers, with the usage requirements of the libraries it links, for the
# targets that link the same to reuse.
function(vf_precompiled_header_target name)
  cmake_parse_arguments(P "" "" "LINK" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${P_LINK})
  target_precompile_headers(${name} PRIVATE ${P_UNPARSED_ARGUMENTS})
endfunction()

# Run at the end of the top directory, once every source property is set.
function(vf_skip_precompiled_headers)
  get_property(libs GLOBAL PROPERTY VF_DECLARED_LIBRARIES)
  foreach(name ${libs})
    get_target_property(sources ${name} SOURCES)
    foreach(s ${sources})
      get_source_file_property(options ${s} COMPILE_OPTIONS)
      get_source_file_property(flags ${s} COMPILE_FLAGS)
      if(options OR flags)
        set_source_files_properties(${s} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

function(vf_create_libraries)
  get_property(libs GLOBAL PROPERTY VF_DECLARED_LIBRARIES)
  vf_precompiled_header_target(vf_precompiled ${VF_PRECOMPILED_HEADERS} LINK vf_external)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vf_skip_precompiled_headers)
  foreach(name ${libs})
    get_property(folder GLOBAL PROPERTY VF_LIB_${name}_FOLDER)
    get_property(files GLOBAL PROPERTY VF_LIB_${name}_FILES)
    get_property(public GLOBAL PROPERTY VF_LIB_${name}_PUBLIC)
    get_property(private GLOBAL PROPERTY VF_LIB_${name}_PRIVATE)
    get_property(claimed GLOBAL PROPERTY VF_FOLDER_${folder}_CLAIMED)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
         ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    set(sources "")
    set(has_cpp FALSE)
    foreach(s ${all})
      if(s MATCHES "/main\\.cpp$")
        continue()
      endif()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${s})
      string(REGEX REPLACE "\\.[a-z]+$" "" stem "${rel}")
      if(files)
        vf_stem_matches(mine "${stem}" "${files}")
      else()
        vf_stem_matches(other "${stem}" "${claimed}")
        if(other)
          set(mine FALSE)
        else()
          set(mine TRUE)
        endif()
      endif()
      if(mine)
        list(APPEND sources ${s})
        if(s MATCHES "\\.cpp$")
          set(has_cpp TRUE)
        endif()
      endif()
    endforeach()
    if(NOT has_cpp)
      message(FATAL_ERROR "${name}: no source of ${folder}/ matches its declaration")
    endif()
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PUBLIC vf_external ${public} PRIVATE ${private})
    target_precompile_headers(${name} REUSE_FROM vf_precompiled)
  endforeach()
endfunction()

# The product libraries a program needs, read off the project headers its sources include (and
# those that the test support headers they include pull in): every library of each folder named.
# Linking a folder's libraries pulls in their own dependencies, and nothing more.
function(vf_link_for_sources target)
  set(folders "")
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending source)
    if(source IN_LIST seen OR NOT EXISTS ${source})
      continue()
    endif()
    list(APPEND seen ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z_]+)/([^\"]+)\".*" "\\1;\\2" parts "${line}")
      list(GET parts 0 folder)
      list(GET parts 1 header)
      if(folder STREQUAL "support")
        list(APPEND pending ${CMAKE_SOURCE_DIR}/tests/support/${header})
      else()
        list(APPEND folders ${folder})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(libs "")
  foreach(folder ${folders})
    get_property(folder_libs GLOBAL PROPERTY VF_FOLDER_${folder}_LIBS)
    list(APPEND libs ${folder_libs})
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs} vf_external)
endfunction()
