# One static library per source folder: every .cpp below the folder belongs to it.
# Headers are included by their path below src/ ("render/Color.h").
function(lumo_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Threads::Threads ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY LUMO_FRAMEWORK_LIBS ${name})
endfunction()

# The framework's libraries call into each other (the application object owns the
# display, images register with the application), so a program that uses them
# links them as one group that the linker rescans.
function(lumo_link_framework target)
  get_property(libs GLOBAL PROPERTY LUMO_FRAMEWORK_LIBS)
  if(NOT libs)
    return()
  endif()
  string(JOIN "," group ${libs})
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
endfunction()
