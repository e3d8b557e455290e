# Test files compiled on their own rather than together with their
# neighbours (see veltrion_add_tests). A test file that defines a file-scope
# name that another test file of its executable defines too shows up as a
# redefinition error when both share a batch; a helper of the same name with
# other parameters compiles but silently becomes an overload of its
# neighbour's. Name such a helper for what it makes, or share one helper in
# tests/support (or a fixture header of the folder), rather than listing the
# file here. None needs to be listed at present.
set(VELTRION_STANDALONE_TEST_FILES
)
