#pragma once

#include "wiring_table/wiring_conductor_row.h"
#include "wiring_table/wiring_shield_connection.h"
#include "wiring_table/wiring_splice_node.h"
#include "wiring_table/wiring_unresolved_reference.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

// Where every conductor of a project goes: one row per cable core (runs in
// project order) and per single wire, the splices, the shield terminations
// and every reference that leads nowhere, in the order found.
class WiringTableResult {
public:
    WiringTableResult(std::vector<WiringConductorRow> conductors,
                      std::vector<WiringSpliceNode> spliceNodes,
                      std::vector<WiringShieldConnection> shieldConnections,
                      std::vector<WiringUnresolvedReference> unresolvedReferences)
        : conductors_(std::move(conductors)),
          spliceNodes_(std::move(spliceNodes)),
          shieldConnections_(std::move(shieldConnections)),
          unresolvedReferences_(std::move(unresolvedReferences)) {}

    const std::vector<WiringConductorRow>& conductors() const { return conductors_; }
    const std::vector<WiringSpliceNode>& spliceNodes() const { return spliceNodes_; }
    const std::vector<WiringShieldConnection>& shieldConnections() const { return shieldConnections_; }
    const std::vector<WiringUnresolvedReference>& unresolvedReferences() const {
        return unresolvedReferences_;
    }

    friend bool operator==(const WiringTableResult&, const WiringTableResult&) = default;

private:
    std::vector<WiringConductorRow> conductors_;
    std::vector<WiringSpliceNode> spliceNodes_;
    std::vector<WiringShieldConnection> shieldConnections_;
    std::vector<WiringUnresolvedReference> unresolvedReferences_;
};

std::size_t hashValue(const WiringTableResult& result);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringTableResult> {
    std::size_t operator()(const veltrion::WiringTableResult& result) const {
        return veltrion::hashValue(result);
    }
};
