# Build helpers shared by every folder.
#
# The product is a stack of libraries (static, or shared with VF_SHARED_LIBS), each a folder.
# cmake/Libraries.cmake declares each one with vf_library(); scripts/check-layers.py reads the
# same declarations and fails the test run when a source includes a header of a library its own
# does not declare, when a declaration lists files, or when the graph has a cycle.

# vf_library(<name> FOLDER <folder> [PUBLIC <library>...] [PRIVATE <library>...])
#
# A library is a folder relative to the source root ("frame", "hostbridge"): it compiles every
# source under the folder except those under the folder of another library, so that a new file
# lands on the library of the folder it is put in. PUBLIC dependencies are those the library's
# headers include; PRIVATE ones only its sources. Declarations only record; vf_create_libraries()
# makes the targets once all are known.
function(vf_library name)
  cmake_parse_arguments(L "" "FOLDER" "PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_FOLDER OR L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vf_library(${name}): needs FOLDER and nothing but PUBLIC and PRIVATE, "
                        "got '${L_UNPARSED_ARGUMENTS}'")
  endif()
  get_property(taken GLOBAL PROPERTY VF_FOLDER_${L_FOLDER}_LIB)
  if(taken)
    message(FATAL_ERROR "vf_library(${name}): folder ${L_FOLDER} is already ${taken}'s")
  endif()
  set_property(GLOBAL APPEND PROPERTY VF_DECLARED_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VF_LIB_${name}_FOLDER ${L_FOLDER})
  set_property(GLOBAL PROPERTY VF_LIB_${name}_PUBLIC "${L_PUBLIC}")
  set_property(GLOBAL PROPERTY VF_LIB_${name}_PRIVATE "${L_PRIVATE}")
  set_property(GLOBAL PROPERTY VF_FOLDER_${L_FOLDER}_LIB ${name})
  set_property(GLOBAL APPEND PROPERTY VF_FOLDERS ${L_FOLDER})
endfunction()

# The library whose folder is the deepest one holding the source-root-relative path, or "" in out.
function(vf_library_of_path out path)
  set(${out} "" PARENT_SCOPE)
  get_filename_component(dir "${path}" DIRECTORY)
  while(dir)
    get_property(lib GLOBAL PROPERTY VF_FOLDER_${dir}_LIB)
    if(lib)
      set(${out} ${lib} PARENT_SCOPE)
      return()
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endfunction()

function(vf_create_libraries)
  get_property(libs GLOBAL PROPERTY VF_DECLARED_LIBRARIES)
  foreach(name ${libs})
    get_property(folder GLOBAL PROPERTY VF_LIB_${name}_FOLDER)
    get_property(public GLOBAL PROPERTY VF_LIB_${name}_PUBLIC)
    get_property(private GLOBAL PROPERTY VF_LIB_${name}_PRIVATE)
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
      vf_library_of_path(owner "${rel}")
      if(owner STREQUAL name)
        list(APPEND sources ${s})
        if(s MATCHES "\\.cpp$")
          set(has_cpp TRUE)
        endif()
      endif()
    endforeach()
    if(NOT has_cpp)
      message(FATAL_ERROR "${name}: its folder ${folder}/ holds no source of its own")
    endif()
    add_library(${name} ${VF_LIBRARY_TYPE} ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PUBLIC vf_external ${public} PRIVATE ${private})
  endforeach()
endfunction()

# vf_sources_and_test_headers(<out> <source>...)
#
# The sources and the tests' own headers they include, in turn, each once, in the order they are
# reached: a header of tests/support/, or a fixture beside the tests of a folder, named from the
# tests' root or (for a file under tests/) beside the file.
function(vf_sources_and_test_headers out)
  set(files "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending source)
    if(source IN_LIST files OR NOT EXISTS ${source})
      continue()
    endif()
    list(APPEND files ${source})
    get_filename_component(source_dir ${source} DIRECTORY)
    string(FIND "${source_dir}/" "${CMAKE_SOURCE_DIR}/tests/" in_tests)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${header})
        list(APPEND pending ${CMAKE_SOURCE_DIR}/tests/${header})
      elseif(NOT header MATCHES "/" AND EXISTS ${source_dir}/${header} AND in_tests EQUAL 0)
        list(APPEND pending ${source_dir}/${header})
      endif()
    endforeach()
  endwhile()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The product libraries a program needs, read off the project headers its sources include (and
# those that the test headers they include pull in): the library of each header's folder.
# Linking a library pulls in its own dependencies, and nothing more.
function(vf_link_for_sources target)
  vf_sources_and_test_headers(files ${ARGN})
  set(libs "")
  foreach(source ${files})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
      vf_library_of_path(lib "${header}")
      if(lib)
        list(APPEND libs ${lib})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES libs)
  target_link_libraries(${target} PRIVATE ${libs} vf_external)
  # A program that reaches the formats, directly or through a library above them, starts the
  # camera-file decoder: every program is built after it.
  if(NOT target STREQUAL vestiform-raw-decoder)
    add_dependencies(${target} vestiform-raw-decoder)
  endif()
endfunction()

# vf_share_library_precompiled_header(<library>...)
#
# The libraries compile against one precompiled header of the standard and toolkit headers most
# of their sources include: parsing them was about a second of each of several hundred objects,
# half the compile of a small one. Only external headers go in, so that a change to a project
# header does not rebuild it. The header is compiled once with the options every library shares
# (the first library's) and without a library's export definition, which the compiler would find
# missing in the others. A source with options of its own compiles without it, as some of them
# (-fno-math-errno) change what the headers define and the compiler would refuse the header
# (-Winvalid-pch, an error with -Werror). Only the test configuration calls this: the product's
# own builds compile every source as before.
function(vf_share_library_precompiled_header first)
  set(source ${CMAKE_BINARY_DIR}/vf_library_precompiled.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(vf_library_precompiled OBJECT ${source})
  target_link_libraries(vf_library_precompiled PRIVATE vf_external)
  get_target_property(options ${first} COMPILE_OPTIONS)
  if(options)
    target_compile_options(vf_library_precompiled PRIVATE ${options})
  endif()
  target_precompile_headers(vf_library_precompiled PRIVATE
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <functional>
    <limits> <map> <memory> <mutex> <stdexcept> <string> <type_traits> <utility> <vector>
    <QApplication> <QByteArray> <QColor> <QCoreApplication> <QCursor> <QFrame> <QHBoxLayout>
    <QIODevice> <QImage> <QLabel> <QMouseEvent> <QObject> <QPainter> <QPointer> <QString>
    <QStringList> <QToolButton> <QVBoxLayout> <QVariant> <QWidget>)
  foreach(name ${first} ${ARGN})
    target_precompile_headers(${name} REUSE_FROM vf_library_precompiled)
  endforeach()
  # Source options are often set after the libraries are made: look once the whole tree is read.
  set_property(GLOBAL PROPERTY VF_PRECOMPILED_LIBRARIES ${first} ${ARGN})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vf_skip_precompiled_header_of_own_options)
endfunction()

function(vf_skip_precompiled_header_of_own_options)
  get_property(libraries GLOBAL PROPERTY VF_PRECOMPILED_LIBRARIES)
  foreach(name ${libraries})
    get_target_property(sources ${name} SOURCES)
    foreach(s ${sources})
      get_source_file_property(options ${s} COMPILE_OPTIONS)
      get_source_file_property(definitions ${s} COMPILE_DEFINITIONS)
      if(options OR definitions)
        set_source_files_properties(${s} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
