#pragma once

#include "cut_list/end_preparation.h"
#include "models/conductor_endpoint_reference.h"
#include "models/wire_color.h"
#include "wiring_table/wiring_conductor_reference.h"
#include "wiring_table/wiring_endpoint_destination.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// The size of a conductor as stored, with the unusable values left out: a
// cross-section only when finite and greater than 0, a gauge only from 0 to
// 40, and the effective cross-section in mm² when there is one.
struct WiringConductorSize {
    bool useAwg = false;
    std::optional<double> crossSectionMm2{};
    std::optional<int> awg{};
    std::optional<double> effectiveCrossSectionMm2{};

    static WiringConductorSize of(bool useAwg, int awg, double crossSectionMm2);

    friend bool operator==(const WiringConductorSize&, const WiringConductorSize&) = default;
};

std::size_t hashValue(const WiringConductorSize& size);

// One end of a conductor and everything it is joined to there.
class WiringEndpoint {
public:
    // Refuses an empty destination list ("destinations", "Must not be
    // empty.") and a free destination beside any other.
    WiringEndpoint(ConductorEndpointReference endpoint,
                   std::vector<WiringEndpointDestination> destinations);

    const ConductorEndpointReference& endpoint() const { return endpoint_; }
    const std::vector<WiringEndpointDestination>& destinations() const { return destinations_; }

    friend bool operator==(const WiringEndpoint&, const WiringEndpoint&) = default;

private:
    ConductorEndpointReference endpoint_;
    std::vector<WiringEndpointDestination> destinations_;
};

std::size_t hashValue(const WiringEndpoint& endpoint);

struct WiringConductorRowValues {
    WiringConductorReference conductor;
    QString displayLabel;
    WireColor color;
    WiringConductorSize size;
    WiringEndpoint sideA;
    WiringEndpoint sideB;
    std::optional<EndPreparation> sideAPreparation{};
    std::optional<EndPreparation> sideBPreparation{};
    // The wire groups holding the core, in group order.
    std::vector<QString> groupIds{};
    // The groups whose drain wire the core is.
    std::vector<QString> drainForGroupIds{};

    friend bool operator==(const WiringConductorRowValues&, const WiringConductorRowValues&) = default;
};

// Where one conductor goes: both ends with their destinations and
// preparations, its label, colour, size and groups.
class WiringConductorRow {
public:
    // Refuses a blank display label.
    explicit WiringConductorRow(WiringConductorRowValues values);

    const WiringConductorReference& conductor() const { return values_.conductor; }
    const QString& displayLabel() const { return values_.displayLabel; }
    const WireColor& color() const { return values_.color; }
    const WiringConductorSize& size() const { return values_.size; }
    const WiringEndpoint& sideA() const { return values_.sideA; }
    const WiringEndpoint& sideB() const { return values_.sideB; }
    const std::optional<EndPreparation>& sideAPreparation() const { return values_.sideAPreparation; }
    const std::optional<EndPreparation>& sideBPreparation() const { return values_.sideBPreparation; }
    const std::vector<QString>& groupIds() const { return values_.groupIds; }
    const std::vector<QString>& drainForGroupIds() const { return values_.drainForGroupIds; }

    friend bool operator==(const WiringConductorRow&, const WiringConductorRow&) = default;

private:
    WiringConductorRowValues values_;
};

std::size_t hashValue(const WiringConductorRow& row);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringConductorSize> {
    std::size_t operator()(const veltrion::WiringConductorSize& size) const {
        return veltrion::hashValue(size);
    }
};

template <>
struct std::hash<veltrion::WiringEndpoint> {
    std::size_t operator()(const veltrion::WiringEndpoint& endpoint) const {
        return veltrion::hashValue(endpoint);
    }
};

template <>
struct std::hash<veltrion::WiringConductorRow> {
    std::size_t operator()(const veltrion::WiringConductorRow& row) const {
        return veltrion::hashValue(row);
    }
};
