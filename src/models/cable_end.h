#pragma once

#include "models/cable_end_marker.h"
#include "models/conductor_preparation.h"
#include "models/connector.h"
#include "models/heat_shrink.h"
#include "models/id_lookup.h"
#include "models/shield_termination.h"
#include "models/wire_termination.h"
#include "utils/field_update.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class CableEnd;

struct WireEndOptions {
    // Null: a new termination of type none, not insulated.
    std::shared_ptr<WireTermination> termination{};
    double terminationLengthMm = 15;
    std::optional<double> stripLengthMm{};
    std::optional<double> tinningLengthMm{};
};

struct WireEndCopyOptions {
    // Null: a copy of the current termination.
    std::shared_ptr<WireTermination> termination{};
    std::optional<double> terminationLengthMm{};
    FieldUpdate<double> stripLengthMm{};
    FieldUpdate<double> tinningLengthMm{};
};

// One conductor end at a cable end: its termination and preparation
// (lengths in mm; an absent strip or tinning length is not specified).
// Edited in place; compared by identity.
class WireEnd {
public:
    explicit WireEnd(WireEndOptions options = {});
    WireEnd(const WireEnd&) = delete;
    WireEnd& operator=(const WireEnd&) = delete;

    std::shared_ptr<WireTermination> termination;
    // Drawn length of the termination part.
    double terminationLengthMm;
    std::optional<double> stripLengthMm;
    std::optional<double> tinningLengthMm;

    // The result always gets its own termination object, so that editing
    // one end's termination never changes another end.
    std::shared_ptr<WireEnd> copyWith(const WireEndCopyOptions& changes = {}) const;

    ConductorPreparationValidation preparationValidation() const;
};

struct JacketExposureOptions {
    bool enabled = false;
    double lengthMm = 20;
};

// The stretch of outer jacket removed at a cable end. The length is always
// finite and not negative: other values are stored as 0.
class JacketExposure {
public:
    explicit JacketExposure(JacketExposureOptions options = {});
    JacketExposure(const JacketExposure&) = delete;
    JacketExposure& operator=(const JacketExposure&) = delete;

    bool enabled;

    double lengthMm() const { return lengthMm_; }
    JacketExposure& setLengthMm(double value);

    std::shared_ptr<JacketExposure> copyWith() const;

private:
    double lengthMm_;
};

// Reads and writes the connector of a cable end where the connector lives
// outside the end, in the project's connector list. The project implements
// it, owns it and installs it with CableEnd::bindConnector. The end holds it
// weakly: an end may outlive its project (a removed run kept by a panel),
// and must then neither keep the project alive nor reach into freed memory.
class CableEndConnectorBinding {
public:
    virtual ~CableEndConnectorBinding() = default;

    // The connector fitted at end, or nothing.
    virtual std::optional<Connector> readConnector(const CableEnd& end) const = 0;
    // Fits connector at end (nothing removes it); the binder also keeps the
    // end's connectorId up to date.
    virtual void writeConnector(CableEnd& end, const std::optional<Connector>& connector) = 0;
};

struct CableEndOptions {
    std::optional<QString> connectorId{};
    // A connector carried inside the end until the project adopts it.
    std::optional<Connector> connector{};
    std::vector<HeatShrink> heatShrinks{};
    std::vector<CableEndIdentification> identifications{};
    std::vector<CableEndMarker> markers{};
    std::vector<ShieldTermination> shieldTerminations{};
    // Null: a new exposure, not enabled, 20 mm.
    std::shared_ptr<JacketExposure> jacketExposure{};
};

// Side A or side B of a cable run. Mutable, compared by identity.
//
// The connector has two states. Unbound (from construction, and every copy),
// the end reads and writes a connector carried inside itself. Bound, reading
// and writing go through the installed CableEndConnectorBinding.
class CableEnd {
public:
    explicit CableEnd(std::vector<std::shared_ptr<WireEnd>> wireEnds, CableEndOptions options = {});
    CableEnd(const CableEnd&) = delete;
    CableEnd& operator=(const CableEnd&) = delete;

    // count new default wire ends, everything else at its default.
    static std::shared_ptr<CableEnd> forWireCount(std::size_t count);

    // ID of the project connector fitted at this end.
    std::optional<QString> connectorId;
    // One per wire of the cable, in wire order.
    std::vector<std::shared_ptr<WireEnd>> wireEnds;
    std::vector<HeatShrink> heatShrinks;
    std::vector<CableEndIdentification> identifications;
    std::vector<CableEndMarker> markers;
    std::shared_ptr<JacketExposure> jacketExposure;

    // Bound: what the binding reads, falling back to the carried connector
    // when it reads nothing; nothing once the binding's owner is gone.
    // Unbound: the carried connector.
    std::optional<Connector> connector() const;
    // Bound: handed to the binding and nothing else; a StateError once the
    // binding's owner is gone. Unbound: becomes the carried connector, and
    // connectorId follows its ID.
    void setConnector(const std::optional<Connector>& connector);
    // The connector carried inside the end, whatever the state.
    const std::optional<Connector>& carriedConnector() const { return carriedConnector_; }
    // The end's connector as connector() reads it; the carried connector is
    // emptied in every case. Used when the project adopts the connector.
    std::optional<Connector> takeConnectorSeed();

    // Puts back a carried connector that takeConnectorSeed took, when the
    // project refuses the adoption and undoes it. Leaves the binding alone.
    void restoreCarriedConnector(std::optional<Connector> connector);

    // Installs the binding (held weakly) and empties the carried connector.
    void bindConnector(const std::shared_ptr<CableEndConnectorBinding>& binding);
    // Back to the unbound state (the carried connector stays empty).
    void unbindConnector();
    // Whether a binding was installed, also when its owner is gone since.
    bool isConnectorBound() const { return bound_; }

    // A copy of the list; later changes of the end do not show in it.
    std::vector<ShieldTermination> shieldTerminations() const { return shieldTerminations_; }

    // Appends default wire ends or removes surplus ones from the end of the
    // list, so that there are exactly count; earlier wire ends stay as they
    // are. Answers whether the count changed.
    bool synchronizeWithWireCount(std::size_t count);
    // Keeps only the wire IDs of existing wires in the sleeves (same IDs) and
    // drops sleeves whose target no longer fits the remaining count. Answers
    // whether a sleeve changed or went.
    bool synchronizeHeatShrinks(const std::vector<QString>& wireIds);
    // The same, with the wire IDs looked up in a set the caller keeps.
    bool synchronizeHeatShrinksWith(const IdSet& wireIds);
    // Removes every termination for which predicate is false; answers
    // whether one went.
    bool retainShieldTerminations(const std::function<bool(const ShieldTermination&)>& predicate);
    void addShieldTermination(const ShieldTermination& termination);
    void updateShieldTermination(const QString& id, const ShieldTermination& replacement);
    // Removes every termination with this ID; an unknown ID changes nothing.
    void removeShieldTermination(const QString& id);

    // A deep, unbound copy; a bound end's project connector travels with it
    // as the carried connector.
    std::shared_ptr<CableEnd> copy() const;

private:
    std::optional<Connector> carriedConnector_;
    std::weak_ptr<CableEndConnectorBinding> binding_;
    bool bound_ = false;
    std::vector<ShieldTermination> shieldTerminations_;
};

}  // namespace veltrion
