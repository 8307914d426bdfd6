# Unity builds (CMAKE_UNITY_BUILD, on in run.sh and test.sh) compile a folder's files
# in batches as one unit. A kernel file built for one instruction set (a name ending
# in Sse2, Avx2, Avx512 or Scalar) includes the same lane templates as its siblings
# and may switch the target instruction set for the rest of its unit, so each is
# compiled alone.
function(lumo_keep_kernels_apart)
  foreach(source ${ARGN})
    if(source MATCHES "(Sse2|Avx2|Avx512|Scalar)\\.cpp$")
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The ThreadSanitizer and fuzz trees draw with the scalar span rows alone. The
# SSE2, AVX2 and AVX-512 tables (SpanRows{Sse2,Avx2,Avx512}.cpp) inline 64 row
# loops each and are the costliest files of the library to compile, three times
# over in every tree, while what those trees look for (races between threads,
# faults in reading files) lies outside them; drawing there takes the readable
# reference instead, under the tree's own instrumentation. The main and the
# sanitizer builds test every table against the scalar one.
function(lumo_scalar_span_rows_in_checking_trees)
  if(NOT FENWOLD_FUZZ AND NOT FENWOLD_TSAN)
    return()
  endif()
  foreach(source ${ARGN})
    if(source MATCHES "/SpanRows(Sse2|Avx2|Avx512)\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS LUMO_SPAN_ROWS_SCALAR_ONLY)
    endif()
  endforeach()
endfunction()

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
  lumo_keep_kernels_apart(${sources})
  lumo_scalar_span_rows_in_checking_trees(${sources})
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

# The layers bottom first, as src/CMakeLists.txt adds them.
set(LUMO_LAYERS platform core data render assets catalog ext widgets app world game)

# A test or fuzz program links only the highest layer its own files include
# (which brings the layers below), so building one test of a low layer does not
# build the whole game. The files are the given sources and the headers beside
# them.
function(lumo_link_layers_used target)
  set(files ${ARGN})
  foreach(source ${ARGN})
    get_filename_component(folder ${source} DIRECTORY)
    file(GLOB headers ${folder}/*.h)
    list(APPEND files ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  # An include added later must reach the link: the scan runs again then.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  set(highest -1)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX MATCH "\"([a-z]+)/" unused "${line}")
      list(FIND LUMO_LAYERS "${CMAKE_MATCH_1}" rank)
      if(rank GREATER highest)
        set(highest ${rank})
      endif()
    endforeach()
  endforeach()
  # Folders without sources add no library: take the next one below.
  while(highest GREATER -1)
    list(GET LUMO_LAYERS ${highest} layer)
    if(TARGET lumo_${layer})
      target_link_libraries(${target} PRIVATE lumo_${layer})
      return()
    endif()
    math(EXPR highest "${highest} - 1")
  endwhile()
endfunction()
