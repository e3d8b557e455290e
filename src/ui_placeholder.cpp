// Keeps the user-interface library non-empty until its first sources exist.
namespace veltrion {
void uiLibraryPlaceholder() {}
}  // namespace veltrion
