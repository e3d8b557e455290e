# Sources compiled on their own rather than together with their neighbours
# (see veltrion_add_library). A source that defines a file-scope name that
# another file of its library defines too shows up as a redefinition error
# when both share a batch; a helper of the same name with other parameters
# compiles but silently becomes an overload of its neighbour's. Give such a
# helper a name that says what it is, or share one helper in a header of the
# folder, rather than listing the file here.
#
# Listed only where a file cannot share a batch for another reason:
#   the Windows file operations include <windows.h>, whose macros (min, max
#   and many short names) would reach every later source of the batch.
set(VELTRION_STANDALONE_SOURCE_FILES
  preferences/win32/native_preference_files_win32.cpp
)
