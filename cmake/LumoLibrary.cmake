# One static library per source folder: every .cpp below the folder belongs to it.
# Headers are included by their path below src/ ("render/Color.h").
# Folders are added bottom first (src/CMakeLists.txt); each library links the
# library added before it, so a library reaches only what lies below it and a
# call into a higher layer fails to link. Folders with no sources yet add no
# library and the chain passes over them.
function(lumo_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  get_property(below GLOBAL PROPERTY LUMO_TOP_LIBRARY)
  target_link_libraries(${name} PUBLIC Threads::Threads ${below} ${ARG_LINKS})
  set_property(GLOBAL PROPERTY LUMO_TOP_LIBRARY ${name})
endfunction()

# A program links the highest library, which brings every one below it.
function(lumo_link_framework target)
  get_property(top GLOBAL PROPERTY LUMO_TOP_LIBRARY)
  if(top)
    target_link_libraries(${target} PRIVATE ${top})
  endif()
endfunction()
