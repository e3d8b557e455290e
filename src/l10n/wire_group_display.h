#pragma once

#include <QString>

namespace veltrion {

class DrawingTextCatalog;
class WireGroup;

// The name of a wire group on drawings, in the cross-section legend and in
// the group lists: its trimmed name when that is not empty; otherwise the
// word of its type ("Pair", "Quad", "Group" in the catalogue's language), a
// blank and the ordinal, the caller's 1-based number of the group among
// the groups of its type (wireGroupTypeOrdinal).
QString presentedWireGroupName(const WireGroup& group, int ordinal, const DrawingTextCatalog& catalog);

}  // namespace veltrion
