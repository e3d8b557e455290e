/*
 * Holds what is fitted at one end of a cable and keeps it consistent while the cable is edited.
 * The connector has two homes: an unbound end carries it itself, while a bound end reads and
 * writes it through a weakly held binding. The synchronize methods fit wire ends and sleeves to
 * the wires that exist, and the constructor, add and update each refuse a second shield
 * termination for a target. A copy takes the current connector along but not the binding.
 */
#include "models/cable_end.h"

#include "utils/errors.h"


#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace veltrion {

namespace {

const QString& oneTerminationPerTarget() {
    static const QString message =
        QStringLiteral("A CableEnd may contain at most one termination per shield target.");
    return message;
}

// Writes the terminations as "[a, b]" for the constructor's error; an empty list gives "[]".
ErrorValue terminationListValue(const std::vector<ShieldTermination>& terminations) {
    QString text(u'[');
    for (std::size_t i = 0; i < terminations.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += terminations[i].toString();
    }
    return ErrorValue::raw(text + u']');
}

// NaN, an infinity and a negative length become 0, so -5 is stored as 0 and 12.5 as it is. The
// constructor and the setter both go through here, which keeps lengthMm_ finite and not negative.
double normalizedExposureLength(double value) {
    if (!std::isfinite(value) || value < 0) return 0;
    return value;
}

}  // namespace

// A missing termination is replaced by a default one, as copyWith and preparationValidation
// dereference it without a check. The lengths are stored as given.
WireEnd::WireEnd(WireEndOptions options)
    : termination(options.termination ? std::move(options.termination)
                                      : std::make_shared<WireTermination>()),
      terminationLengthMm(options.terminationLengthMm),
      stripLengthMm(options.stripLengthMm),
      tinningLengthMm(options.tinningLengthMm) {}

std::shared_ptr<WireEnd> WireEnd::copyWith(const WireEndCopyOptions& changes) const {
    // The termination is copied whether it comes from the changes or from this end, so the new
    // wire end does not share a mutable object with its source.
    const WireTermination& source = changes.termination ? *changes.termination : *termination;
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = source.copy(),
        .terminationLengthMm = changes.terminationLengthMm.value_or(terminationLengthMm),
        .stripLengthMm = changes.stripLengthMm.applyTo(stripLengthMm),
        .tinningLengthMm = changes.tinningLengthMm.applyTo(tinningLengthMm),
    });
}

// Worked out from the current fields at each call, so an edit leaves no stale answer behind.
ConductorPreparationValidation WireEnd::preparationValidation() const {
    return validateConductorPreparation(stripLengthMm, termination->type(), tinningLengthMm);
}

JacketExposure::JacketExposure(JacketExposureOptions options)
    : enabled(options.enabled), lengthMm_(normalizedExposureLength(options.lengthMm)) {}

JacketExposure& JacketExposure::setLengthMm(double value) {
    lengthMm_ = normalizedExposureLength(value);
    return *this;
}

std::shared_ptr<JacketExposure> JacketExposure::copyWith() const {
    return std::make_shared<JacketExposure>(
        JacketExposureOptions{.enabled = enabled, .lengthMm = lengthMm_});
}

// A missing jacket exposure becomes a default one, which copy() relies on. The connector and
// connectorId are taken over separately and not compared.
CableEnd::CableEnd(std::vector<std::shared_ptr<WireEnd>> wireEnds, CableEndOptions options)
    : connectorId(std::move(options.connectorId)),
      wireEnds(std::move(wireEnds)),
      heatShrinks(std::move(options.heatShrinks)),
      identifications(std::move(options.identifications)),
      markers(std::move(options.markers)),
      jacketExposure(options.jacketExposure ? std::move(options.jacketExposure)
                                            : std::make_shared<JacketExposure>()),
      carriedConnector_(std::move(options.connector)),
      shieldTerminations_(std::move(options.shieldTerminations)) {
    // insert answers false for a target already in the set, so the second termination of a target
    // throws. The error shows the whole list.
    std::unordered_set<ShieldTarget> targets;
    for (const ShieldTermination& termination : shieldTerminations_)
        if (!targets.insert(termination.target()).second)
            throw ArgumentError(QStringLiteral("shieldTerminations"), oneTerminationPerTarget(),
                                terminationListValue(shieldTerminations_));
}

std::shared_ptr<CableEnd> CableEnd::forWireCount(std::size_t count) {
    std::vector<std::shared_ptr<WireEnd>> wireEnds;
    wireEnds.reserve(count);
    // Each position gets an object of its own; filling the vector with one pointer would make all
    // wires share a single mutable end.
    for (std::size_t i = 0; i < count; ++i) wireEnds.push_back(std::make_shared<WireEnd>());
    return std::make_shared<CableEnd>(std::move(wireEnds));
}

// A bound end asks its binding first and falls back to the carried connector when the binding has
// none. If the binding no longer exists, the answer is none, without that fallback.
std::optional<Connector> CableEnd::connector() const {
    if (bound_) {
        const std::shared_ptr<CableEndConnectorBinding> binding = binding_.lock();
        if (!binding) return std::nullopt;
        std::optional<Connector> fitted = binding->readConnector(*this);
        if (fitted) return fitted;
    }
    return carriedConnector_;
}

void CableEnd::setConnector(const std::optional<Connector>& connector) {
    if (bound_) {
        // bound_ stays true after the binding has expired, which tells a lost project from an end
        // that was never bound. Writing is then refused, while connector() merely answers none.
        const std::shared_ptr<CableEndConnectorBinding> binding = binding_.lock();
        if (!binding)
            throw StateError(
                QStringLiteral("The project that this CableEnd belonged to no longer exists."));
        binding->writeConnector(*this, connector);
        return;
    }
    // Unbound, the connector and connectorId change together; clearing one clears the other.
    carriedConnector_ = connector;
    connectorId = connector ? std::optional<QString>(connector->id()) : std::nullopt;
}

// The connector is read before the reset, which would otherwise lose a carried one. Only the
// carried connector is dropped; connectorId stays.
std::optional<Connector> CableEnd::takeConnectorSeed() {
    std::optional<Connector> seed = connector();
    carriedConnector_.reset();
    return seed;
}

// Sets the carried connector alone; unlike setConnector it neither consults the binding nor
// touches connectorId.
void CableEnd::restoreCarriedConnector(std::optional<Connector> connector) {
    carriedConnector_ = std::move(connector);
}

// Drops the carried connector, so one that is still needed must be fetched with
// takeConnectorSeed() before this call. The end does not keep the binding alive; its owner must. A
// null binding leaves the end unbound, but the carried connector is dropped all the same.
void CableEnd::bindConnector(const std::shared_ptr<CableEndConnectorBinding>& binding) {
    binding_ = binding;
    bound_ = binding != nullptr;
    carriedConnector_.reset();
}

// Does not bring the fitted connector along: afterwards connector() answers the carried one, which
// is empty after bindConnector unless restoreCarriedConnector has set it since.
void CableEnd::unbindConnector() {
    binding_.reset();
    bound_ = false;
}

// Adds or drops wire ends at the back only: going from 5 to 3 removes positions 3 and 4. It knows
// the count, not which wire went. Answers whether the list changed.
bool CableEnd::synchronizeWithWireCount(std::size_t count) {
    if (wireEnds.size() == count) return false;
    if (wireEnds.size() > count) {
        wireEnds.resize(count);
        return true;
    }
    while (wireEnds.size() < count) wireEnds.push_back(std::make_shared<WireEnd>());
    return true;
}

// Hashes the IDs once, so that each wire of each sleeve costs one lookup.
bool CableEnd::synchronizeHeatShrinks(const std::vector<QString>& wireIds) {
    return synchronizeHeatShrinksWith(IdSet(wireIds.begin(), wireIds.end()));
}

bool CableEnd::synchronizeHeatShrinksWith(const IdSet& existing) {
    // A sleeve whose wires all exist stays as it is; nothing is rewritten
    // while every sleeve fits (the common case, after every wire edit).
    const auto fitsWhole = [&](const HeatShrink& sleeve) {
        // A sleeve over the cable does not depend on wires, so it fits whatever its wire list
        // holds.
        return sleeve.targetType() == HeatShrinkTargetType::cable ||
               std::all_of(sleeve.wireIds().begin(), sleeve.wireIds().end(),
                           [&](const QString& id) { return existing.contains(id); });
    };
    if (std::all_of(heatShrinks.begin(), heatShrinks.end(), fitsWhole)) return false;
    std::vector<HeatShrink> kept;
    kept.reserve(heatShrinks.size());
    for (const HeatShrink& sleeve : heatShrinks) {
        if (fitsWhole(sleeve)) {
            kept.push_back(sleeve);
            continue;
        }
        // The wires that still exist, in the sleeve's own order.
        std::vector<QString> remaining;
        for (const QString& id : sleeve.wireIds())
            if (existing.contains(id)) remaining.push_back(id);
        // A wire sleeve needs exactly one remaining wire, the other kind at least two. A sleeve of
        // that kind over w1, w2 and w3 shrinks to w1 and w3 when w2 goes, and is dropped when only
        // w1 is left.
        const bool fits = sleeve.targetType() == HeatShrinkTargetType::wire ? remaining.size() == 1
                                                                            : remaining.size() >= 2;
        if (fits) kept.push_back(sleeve.copyWith({.wireIds = std::move(remaining)}));
    }
    heatShrinks = std::move(kept);
    // Reached only when some sleeve did not fit, so at least one was shortened or dropped.
    return true;
}

bool CableEnd::retainShieldTerminations(
    const std::function<bool(const ShieldTermination&)>& predicate) {
    // The predicate names the terminations to keep and erase_if wants those to remove, hence the
    // negation. Answers whether any were removed.
    return std::erase_if(shieldTerminations_,
                         [&](const ShieldTermination& termination) { return !predicate(termination); }) > 0;
}

void CableEnd::addShieldTermination(const ShieldTermination& termination) {
    // Checked before the list is touched, so a refused termination leaves it unchanged.
    for (const ShieldTermination& present : shieldTerminations_)
        if (present.target() == termination.target())
            throw ArgumentError(QStringLiteral("termination"), oneTerminationPerTarget(),
                                ErrorValue::raw(termination.toString()));
    shieldTerminations_.push_back(termination);
}

void CableEnd::updateShieldTermination(const QString& id, const ShieldTermination& replacement) {
    // All three checks stand before the assignment: the ID must be known, the replacement must
    // carry the same ID, and its target must be free. A refused replacement changes nothing.
    const auto found =
        std::find_if(shieldTerminations_.begin(), shieldTerminations_.end(),
                     [&](const ShieldTermination& termination) { return termination.id() == id; });
    if (found == shieldTerminations_.end())
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Unknown termination."), id);
    if (replacement.id() != id)
        throw ArgumentError(QStringLiteral("replacement"),
                            QStringLiteral("Replacement must preserve the termination ID."),
                            replacement.id());
    // The entry being replaced is skipped, so a replacement may keep its own target but not take
    // that of another entry.
    for (auto it = shieldTerminations_.begin(); it != shieldTerminations_.end(); ++it)
        if (it != found && it->target() == replacement.target())
            throw ArgumentError(QStringLiteral("replacement"), oneTerminationPerTarget(),
                                ErrorValue::raw(replacement.toString()));
    *found = replacement;
}

// An unknown ID is passed over silently, where updateShieldTermination throws.
void CableEnd::removeShieldTermination(const QString& id) {
    std::erase_if(shieldTerminations_,
                  [&](const ShieldTermination& termination) { return termination.id() == id; });
}

// Copies element by element, so later edits of a wire end or of the jacket exposure do not reach
// the original. No wire end and no jacket exposure may be null here.
std::shared_ptr<CableEnd> CableEnd::copy() const {
    std::vector<std::shared_ptr<WireEnd>> wireEndCopies;
    wireEndCopies.reserve(wireEnds.size());
    for (const auto& wireEnd : wireEnds) wireEndCopies.push_back(wireEnd->copyWith());

    CableEndOptions options{.connectorId = connectorId,
                            .jacketExposure = jacketExposure->copyWith()};
    // Asks connector() rather than the carried field, so the copy of a bound end carries the
    // connector that the binding reports.
    if (const std::optional<Connector> current = connector())
        options.connector = current->copyWith();
    for (const HeatShrink& sleeve : heatShrinks) options.heatShrinks.push_back(sleeve.copyWith());
    for (const CableEndIdentification& identification : identifications)
        options.identifications.push_back(identification.copyWith());
    for (const CableEndMarker& marker : markers) options.markers.push_back(marker.copyWith());
    for (const ShieldTermination& termination : shieldTerminations_)
        options.shieldTerminations.push_back(termination.copyWith());
    return std::make_shared<CableEnd>(std::move(wireEndCopies), std::move(options));
}

}  // namespace veltrion
