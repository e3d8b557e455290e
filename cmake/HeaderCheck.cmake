# Every header must compile on its own: a source that includes it first must
# not depend on what its unity batch neighbours or the precompiled header
# happened to include before. The check compiles, for each header, a
# generated source that includes only that header (twice, which also proves
# its include guard), each as its own translation unit. A header that leans
# on one of our headers it does not include fails the build.
#
# Parsing Qt's headers is most of a header's cost, so the check reuses the
# precompiled header of the target it checks for (Qt and standard headers):
# with it the check costs a small part of the build. A header that forgets
# a Qt or standard include which that precompiled header makes passes here;
# scripts/compile-alone.sh, without precompiled headers, finds it.
#
#   veltrion_add_header_check(<target>
#     BASE <folder>          the include root the headers are named from
#     HEADERS <header> ...   absolute paths
#     LIBS <target> ...      whose usage requirements the headers need
#     [PCH_FROM <target>])   whose precompiled header the check reuses
#
# Off with -DVELTRION_CHECK_HEADERS=OFF.
function(veltrion_add_header_check target)
  cmake_parse_arguments(ARG "" "BASE;PCH_FROM" "HEADERS;LIBS" ${ARGN})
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
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  if(ARG_PCH_FROM AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${ARG_PCH_FROM})
  else()
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
