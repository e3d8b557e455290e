# Every header must compile on its own: a source that includes it first must
# not depend on what its unity batch neighbours or the precompiled header
# happened to include before. The check compiles, for each header, a
# generated source that includes only that header (twice, which also proves
# its include guard), each as its own translation unit without precompiled
# headers. A header that leans on an include it does not make fails the build.
#
#   veltrion_add_header_check(<target>
#     BASE <folder>          the include root the headers are named from
#     HEADERS <header> ...   absolute paths
#     LIBS <target> ...)     whose usage requirements the headers need
#
# Off with -DVELTRION_CHECK_HEADERS=OFF.
function(veltrion_add_header_check target)
  cmake_parse_arguments(ARG "" "BASE" "HEADERS;LIBS" ${ARGN})
  if(NOT VELTRION_CHECK_HEADERS OR NOT ARG_HEADERS)
    return()
  endif()
  set(stubs)
  foreach(header IN LISTS ARG_HEADERS)
    file(RELATIVE_PATH relative ${ARG_BASE} ${header})
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}/${relative}.cpp)
    # Written only when its text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${stub}
      CONTENT "#include \"${relative}\"\n#include \"${relative}\"\n" @ONLY)
    list(APPEND stubs ${stub})
  endforeach()
  add_library(${target} OBJECT ${stubs})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrion_warnings)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON AUTOMOC OFF)
endfunction()
