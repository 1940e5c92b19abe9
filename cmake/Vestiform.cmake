# Build helpers shared by every folder.

set(VF_LIBRARIES "" CACHE INTERNAL "")

# A folder's sources (every .cpp below it but main.cpp) make one static library, vf_<folder>.
# Folders without sources yet make none.
function(vf_folder_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s ${sources})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    return()
  endif()
  add_library(vf_${folder} STATIC ${sources})
  set_target_properties(vf_${folder} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(vf_${folder} PUBLIC vf_external)
  set(VF_LIBRARIES ${VF_LIBRARIES} vf_${folder} CACHE INTERNAL "")
endfunction()

# Links every folder library into a program. The folders call each other both ways (the frame
# uses the product's names, the product window uses the frame), so the linker rescans the group.
function(vf_link_product target)
  string(REPLACE ";" "," libs "${VF_LIBRARIES}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>" vf_external)
endfunction()
