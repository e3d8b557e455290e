# Use ccache when it is installed. Precompiled headers need the sloppiness
# settings below, otherwise ccache never hits.
find_program(VELTRION_CCACHE ccache)
if(VELTRION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${VELTRION_CCACHE})
endif()
