/*
 * Combines one hash per list over the same four lists that equality compares, so no compared part
 * is left out.
 */
#include "wiring_table/wiring_table_result.h"

#include "utils/hashing.h"

namespace veltrion {

std::size_t hashValue(const WiringTableResult& result) {
    return hashFields(hashList(result.conductors()), hashList(result.spliceNodes()),
                      hashList(result.shieldConnections()), hashList(result.unresolvedReferences()));
}

}  // namespace veltrion
