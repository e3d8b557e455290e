/*
 * Walks a project's cable runs, then its single wires, and builds two lists side by side: the
 * pieces to cut and the conductor preparations. addCut drops pieces without a usable length, while
 * a conductor gets its preparation entry whatever its length. One ConductorEndLookup is built up
 * front and handed to fromWireEnd, which merges a wire end, its cavity, its reviews and its
 * release result into an EndPreparation. The order follows the project: for each run the cable,
 * the heat shrinks of side A then B, the coverings and the cores.
 */
#include "cut_list/cut_list_generator.h"

#include "models/conductor_end_lookup.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/heat_shrink.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "utils/text.h"

#include <cmath>

namespace veltrion {

namespace {

void addCut(std::vector<CutItem>& items, CutItemCategory category, const QString& description,
            const CutSourceReference& source, double lengthMm,
            const std::optional<QString>& instanceLabel) {
    // CutLength throws on exactly these values, so they are filtered first: one unset or zero
    // length skips its piece instead of ending the whole run. The negated comparison also catches
    // NaN.
    if (!std::isfinite(lengthMm) || !(lengthMm > 0)) return;
    items.emplace_back(category, description, CutLength(lengthMm), source, instanceLabel);
}

// CutItem refuses a blank label, so blank text becomes "no label" here; other text loses its
// surrounding blanks.
std::optional<QString> nonblankOrNull(QStringView text) {
    QString result = trimmed(text);
    if (result.isEmpty()) return std::nullopt;
    return result;
}

// Collects everything known about one conductor end. The side and the endpoint must name the same
// end: the side picks the shield end, the endpoint finds the cavity, the reviews and the release
// result.
EndPreparation fromWireEnd(const ConductorEndLookup& lookup, const WireEnd& wireEnd, CableSide side,
                           const ConductorEndpointReference& endpoint,
                           const std::optional<IndividualWireShield>& individualShield) {
    const std::optional<ConductorEndCavity> place = lookup.cavityHolding(endpoint);
    const ConductorPreparationReleaseResult release =
        ConductorPreparationReleaseProjection::evaluate(lookup, endpoint);

    EndPreparationValues values{
        .side = side,
        .terminationType = wireEnd.termination->type(),
        .stripLengthMm = wireEnd.stripLengthMm,
        .tinningLengthMm = wireEnd.tinningLengthMm,
    };
    // Without a cavity the connection keeps its default, free, and both connector texts stay
    // absent.
    if (place) {
        values.connectionKind = ConductorConnectionKind::connector;
        values.connectorReference = place->connector->reference();
        values.cavityDesignation = place->cavity->designation();
    }
    using Blocker = ConductorPreparationReleaseBlocker;
    // An active review outranks the other blockers: an end blocked by a review and something else
    // reads reviewRequired, and blocked is left for ends without an active review. The full set of
    // blockers is kept below.
    values.status = release.isEligible() ? ConductorPreparationStatus::ready
                    : release.blockers().contains(Blocker::activeEngineeringReview)
                        ? ConductorPreparationStatus::reviewRequired
                        : ConductorPreparationStatus::blocked;
    values.releaseBlockers = release.blockers();
    // The named local keeps the result alive while the loop reads from it.
    const ConductorPreparationValidation validation = wireEnd.preparationValidation();
    for (ConductorPreparationIssue issue : validation.issues()) values.validationIssues.insert(issue);
    // A vector, unlike the set of issues above, keeps repeats: two reviews with the same status
    // give two entries.
    for (const EngineeringReview* review : lookup.preparationReviews(endpoint))
        values.reviewStatuses.push_back(review->status());
    // The type is asked first because EndPreparation throws on insulated with a type that cannot
    // be insulated; a flag left on such a termination is dropped here.
    values.insulated = supportsInsulation(values.terminationType) && wireEnd.termination->insulated();
    if (individualShield) {
        const IndividualWireShieldEnd& shieldEnd =
            side == CableSide::a ? individualShield->sideA() : individualShield->sideB();
        values.individualShield =
            IndividualShieldPreparation(individualShield->material(), shieldEnd.mode(), shieldEnd.lengthMm(),
                                        validateIndividualWireShieldEnd(shieldEnd).issues());
    }
    return EndPreparation(std::move(values));
}

}  // namespace

CutListResult CutListGenerator::generate(const CableProject& project) {
    const ConductorEndLookup lookup(project);
    std::vector<CutItem> items;
    std::vector<ConductorPreparation> preparations;

    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) {
        const Cable& cable = *run->cable();
        // A missing raw length becomes NaN, which addCut discards, so the cable yields no piece
        // but its cores are still prepared below.
        addCut(items, CutItemCategory::cable, QStringLiteral("Cable, raw cut length"),
               CutSourceReference::cableRun(run->id()), run->rawCableCutLengthMm().value_or(NAN),
               nonblankOrNull(cable.cableId));

        for (CableSide side : {CableSide::a, CableSide::b}) {
            const CableEnd& end = side == CableSide::a ? *run->sideA() : *run->sideB();
            for (const HeatShrink& sleeve : end.heatShrinks)
                addCut(items, CutItemCategory::heatShrink,
                       QStringLiteral("Heat shrink, ") + heatShrinkColorEnglishName(sleeve.color()),
                       CutSourceReference::heatShrink(run->id(), sleeve.id(), side), sleeve.lengthMm(),
                       nonblankOrNull(sleeve.label()));
        }

        // Only braided sleeves and conduits are cut to length here; a covering of another type
        // adds nothing.
        for (const HarnessCovering& covering : cable.harnessCoverings) {
            if (covering.type() == HarnessCoveringType::braidedSleeve)
                addCut(items, CutItemCategory::braidedSleeve, QStringLiteral("Braided sleeve"),
                       CutSourceReference::harnessCovering(run->id(), covering.id()), covering.lengthMm(),
                       std::nullopt);
            else if (covering.type() == HarnessCoveringType::conduit)
                addCut(items, CutItemCategory::conduit, QStringLiteral("Conduit"),
                       CutSourceReference::harnessCovering(run->id(), covering.id()), covering.lengthMm(),
                       std::nullopt);
        }

        const CableEnd& endA = *run->sideA();
        const CableEnd& endB = *run->sideB();
        // Wire ends belong to cores by position: entry k on each side is the end of wire k, so the
        // three lists must keep the same order.
        for (std::size_t k = 0; k < cable.wires.size(); ++k) {
            const Wire& wire = *cable.wires[k];
            // Counts from one for the reader: the third core without a custom label reads "Core
            // 3".
            const QString label = nonblankOrNull(wire.customLabel)
                                      .value_or(QStringLiteral("Core ") + QString::number(k + 1));
            const auto endpointA = ConductorEndpointReference::cableCore(run->id(), wire.id(), CableSide::a);
            const auto endpointB = ConductorEndpointReference::cableCore(run->id(), wire.id(), CableSide::b);
            std::optional<EndPreparation> sideA;
            std::optional<EndPreparation> sideB;
            // A side with fewer ends than the cable has wires leaves its preparation empty, though
            // the endpoint is still recorded.
            if (endA.wireEnds.size() > k)
                sideA = fromWireEnd(lookup, *endA.wireEnds[k], CableSide::a, endpointA, wire.individualShield);
            if (endB.wireEnds.size() > k)
                sideB = fromWireEnd(lookup, *endB.wireEnds[k], CableSide::b, endpointB, wire.individualShield);
            preparations.emplace_back(label, endpointA, endpointB, std::move(sideA), std::move(sideB));
        }
    }

    const auto singleWires = project.singleWires();
    for (std::size_t i = 0; i < singleWires.size(); ++i) {
        const SingleWire& wire = *singleWires[i];
        const std::optional<QString> instanceLabel = nonblankOrNull(wire.customLabel());
        addCut(items, CutItemCategory::singleWire, QStringLiteral("Single wire, ") + wire.color().name(),
               CutSourceReference::singleWire(wire.id()), wire.lengthMm(), instanceLabel);
        // The number is the wire's position in the project, so the second unlabelled wire reads
        // "Single wire 2" even if the first has a label. The cut piece itself stays unlabelled.
        const QString label = instanceLabel.value_or(QStringLiteral("Single wire ") + QString::number(i + 1));
        const auto endpointA = ConductorEndpointReference::singleWire(wire.id(), CableSide::a);
        const auto endpointB = ConductorEndpointReference::singleWire(wire.id(), CableSide::b);
        // Both sides are present for a single wire, and neither carries an individual shield.
        preparations.emplace_back(label, endpointA, endpointB,
                                  fromWireEnd(lookup, *wire.sideA(), CableSide::a, endpointA, std::nullopt),
                                  fromWireEnd(lookup, *wire.sideB(), CableSide::b, endpointB, std::nullopt));
    }
    return CutListResult(std::move(items), std::move(preparations));
}

}  // namespace veltrion
