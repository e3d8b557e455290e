# The Windows branches of our sources are never built on this platform. This
# check compiles them with the MinGW cross compiler (syntax and warnings only,
# nothing is linked), so that they cannot rot unnoticed. The Linux Qt headers
# serve: they pick the Windows parts by the compiler's own _WIN32.
#
#   veltrion_add_windows_syntax_check(<test name>
#     FILES <source> ...               relative to the project's root
#     [QT_TARGETS <Qt target> ...])    whose headers the sources include
#
# Adds a CTest test of that name, or skips it with a note when no cross
# compiler is installed (Debian: g++-mingw-w64-x86-64-posix).
find_program(VELTRION_MINGW_CXX
  NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++
  DOC "MinGW C++ cross compiler for the Windows syntax check")

function(veltrion_add_windows_syntax_check name)
  cmake_parse_arguments(ARG "" "" "FILES;QT_TARGETS" ${ARGN})
  if(NOT ARG_QT_TARGETS)
    set(ARG_QT_TARGETS Qt6::Core)
  endif()
  if(NOT VELTRION_MINGW_CXX)
    message(STATUS "No MinGW cross compiler: Windows syntax check ${name} skipped")
    return()
  endif()

  set(include_flags -I${PROJECT_SOURCE_DIR}/src)
  foreach(qt_target IN LISTS ARG_QT_TARGETS)
    get_target_property(dirs ${qt_target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      # The Linux mkspec's platform definitions would contradict Windows.
      if(NOT dir MATCHES "/mkspecs/")
        list(APPEND include_flags -isystem${dir})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES include_flags)

  set(sources)
  foreach(file IN LISTS ARG_FILES)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${file})
  endforeach()

  add_test(NAME ${name}
    COMMAND ${VELTRION_MINGW_CXX} -std=c++20 -fsyntax-only
      -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE
      ${include_flags} ${sources})
  set_tests_properties(${name} PROPERTIES LABELS windows)
endfunction()
