# The program's translations and the application object's network layer.
#
# Every resources/translations/<name>.ts compiles at build time (lrelease) to <name>.qm, and a
# generated resource bundle named "translations" serves the .qm files under
# ":/translate/Translations/". The bundle is compiled into vf_application, whose application object
# registers it with Q_INIT_RESOURCE(translations) (a static library's resources are not registered
# by themselves). Include this file after the folder libraries are declared.

find_program(VF_LRELEASE NAMES lrelease lrelease-qt5 PATHS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin
             REQUIRED)

file(GLOB VF_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/translations/*.ts)
set(VF_QM_DIR ${CMAKE_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${VF_QM_DIR})

set(vf_qm_files "")
set(vf_qrc_entries "")
foreach(ts ${VF_TS_FILES})
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${VF_QM_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
                     COMMAND ${VF_LRELEASE} -silent ${ts} -qm ${qm}
                     DEPENDS ${ts}
                     COMMENT "Compiling translation ${name}.qm"
                     VERBATIM)
  list(APPEND vf_qm_files ${qm})
  string(APPEND vf_qrc_entries "    <file alias=\"${name}.qm\">${qm}</file>\n")
endforeach()

# Written only when its content changes, so a reconfigure does not rebuild the bundle.
set(VF_TRANSLATIONS_QRC ${VF_QM_DIR}/translations.qrc)
file(CONFIGURE OUTPUT ${VF_TRANSLATIONS_QRC}
     CONTENT "<RCC>\n  <qresource prefix=\"/translate/Translations\">\n${vf_qrc_entries}  </qresource>\n</RCC>\n")

set(VF_TRANSLATIONS_CPP ${VF_QM_DIR}/qrc_translations.cpp)
add_custom_command(OUTPUT ${VF_TRANSLATIONS_CPP}
                   COMMAND Qt5::rcc --name translations --output ${VF_TRANSLATIONS_CPP} ${VF_TRANSLATIONS_QRC}
                   DEPENDS ${VF_TRANSLATIONS_QRC} ${vf_qm_files}
                   COMMENT "Bundling the translations"
                   VERBATIM)
set_source_files_properties(${VF_TRANSLATIONS_CPP} PROPERTIES SKIP_AUTOGEN ON GENERATED ON)
target_sources(vf_application PRIVATE ${VF_TRANSLATIONS_CPP})

# The application object owns the program's network access manager.
if(NOT TARGET Qt5::Network)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Network)
endif()
target_link_libraries(vf_external INTERFACE Qt5::Network)
