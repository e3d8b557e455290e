#include "models/cable_project.h"

#include <unordered_set>

namespace veltrion {

InsertionOrderedSet<SpliceConnection> CableProject::duplicateElectricalSpliceEndpoints() const {
    InsertionOrderedSet<SpliceConnection> repeated;
    std::unordered_set<SpliceConnection> seen;
    for (const ElectricalSplice& splice : electricalSplices)
        for (const SpliceConnection& connection : splice.connections())
            if (!seen.insert(connection).second) repeated.insert(connection);
    return repeated;
}

}  // namespace veltrion
