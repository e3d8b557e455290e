#pragma once

#include "models/conductor_endpoint_reference.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// One wire end joined by a splice; the endpoint is absent when the first
// cable run has no such wire.
struct WiringSpliceMember {
    QString wireId{};
    CableSide side = CableSide::a;
    std::optional<ConductorEndpointReference> endpoint{};

    friend bool operator==(const WiringSpliceMember&, const WiringSpliceMember&) = default;
};

std::size_t hashValue(const WiringSpliceMember& member);

// An electrical splice with its members in connection order.
class WiringSpliceNode {
public:
    // Refuses a blank splice ID or display label.
    WiringSpliceNode(QString spliceId, QString reference, QString displayLabel,
                     std::vector<WiringSpliceMember> members);

    const QString& spliceId() const { return spliceId_; }
    // Trimmed; possibly empty.
    const QString& reference() const { return reference_; }
    const QString& displayLabel() const { return displayLabel_; }
    const std::vector<WiringSpliceMember>& members() const { return members_; }

    friend bool operator==(const WiringSpliceNode&, const WiringSpliceNode&) = default;

private:
    QString spliceId_{};
    QString reference_{};
    QString displayLabel_{};
    std::vector<WiringSpliceMember> members_;
};

std::size_t hashValue(const WiringSpliceNode& node);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringSpliceMember> {
    std::size_t operator()(const veltrion::WiringSpliceMember& member) const {
        return veltrion::hashValue(member);
    }
};

template <>
struct std::hash<veltrion::WiringSpliceNode> {
    std::size_t operator()(const veltrion::WiringSpliceNode& node) const {
        return veltrion::hashValue(node);
    }
};
