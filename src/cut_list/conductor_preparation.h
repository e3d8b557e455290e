#pragma once

#include "cut_list/end_preparation.h"
#include "models/conductor_endpoint_reference.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// One conductor with the preparation of both of its ends; a side without a
// wire end has no preparation.
class ConductorPreparation {
public:
    // Refuses a blank label, endpoints that are not side A and side B of one
    // conductor, and a preparation of the other side.
    ConductorPreparation(QString displayLabel, ConductorEndpointReference endpointA,
                         ConductorEndpointReference endpointB, std::optional<EndPreparation> sideA,
                         std::optional<EndPreparation> sideB);

    const QString& displayLabel() const { return displayLabel_; }
    const ConductorEndpointReference& endpointA() const { return endpointA_; }
    const ConductorEndpointReference& endpointB() const { return endpointB_; }
    const std::optional<EndPreparation>& sideA() const { return sideA_; }
    const std::optional<EndPreparation>& sideB() const { return sideB_; }

    friend bool operator==(const ConductorPreparation&, const ConductorPreparation&) = default;

private:
    QString displayLabel_;
    ConductorEndpointReference endpointA_;
    ConductorEndpointReference endpointB_;
    std::optional<EndPreparation> sideA_;
    std::optional<EndPreparation> sideB_;
};

std::size_t hashValue(const ConductorPreparation& preparation);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConductorPreparation> {
    std::size_t operator()(const veltrion::ConductorPreparation& preparation) const {
        return veltrion::hashValue(preparation);
    }
};
