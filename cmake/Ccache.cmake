# Use ccache when it is installed. Precompiled headers need the sloppiness
# settings below, otherwise ccache never hits. Paths are hashed relative to
# the checkout, so a second clone or work tree reuses what the first compiled.
find_program(VELTRION_CCACHE ccache)
if(VELTRION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      ${VELTRION_CCACHE})
endif()
