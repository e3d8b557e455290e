/*
 * Copies a cable project's runs, single wires and connectors into a hash index, applies a fixed
 * series of design rules to them, and returns the findings as one sorted list without duplicates.
 * The checks read the project and the index and append to a shared issue list; none of them
 * depends on what another one found. Ordering and removal of duplicates happen once, after the
 * last check, and use the index again to rank each issue by the position of its run or wire. The
 * index must therefore be complete before the first check and stay unchanged until the sort has
 * finished. Nothing here writes to the project, and no state survives from one check call to the
 * next.
 */
#include "drc/design_rule_checker.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "utils/length_display_formatter.h"
#include "utils/number_text.h"
#include "utils/text.h"
#include "utils/wire_gauge_conversion.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace veltrion {
namespace {

// The leading space belongs to the unit, so the text is appended straight to a number: 0.5 becomes
// "0.5 mm²".
const QString mm2Unit = QStringLiteral(" mm²");
const QString mmUnit = QStringLiteral(" mm");

QString sideLetter(CableSide side) {
    return side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B");
}

// The switch has no default, so a compiler can warn when a new enumerator lacks a text. Such a
// value still yields something readable, because control then reaches the enumName fallback below.
QString jacketWindowIssueText(JacketWindowValidationIssue issue) {
    switch (issue) {
        case JacketWindowValidationIssue::idBlank:
            return QStringLiteral("window ID is missing");
        case JacketWindowValidationIssue::duplicateId:
            return QStringLiteral("window IDs must be unique");
        case JacketWindowValidationIssue::startOffsetNotFinite:
            return QStringLiteral("start offset must be finite");
        case JacketWindowValidationIssue::startOffsetNegative:
            return QStringLiteral("start offset must not be negative");
        case JacketWindowValidationIssue::lengthNotFinite:
            return QStringLiteral("window length must be finite");
        case JacketWindowValidationIssue::lengthNotPositive:
            return QStringLiteral("window length must be greater than zero");
        case JacketWindowValidationIssue::endOutsideJacketBody:
            return QStringLiteral("window exceeds available jacket length");
        case JacketWindowValidationIssue::overlap:
            return QStringLiteral("jacket windows must not overlap");
    }
    return enumName(issue);
}

// Where a cavity sits: positions in the project connector list.
struct CavityPosition {
    // Position in ProjectIndex::connectors, not an ID.
    std::size_t connector = 0;
    // Position in the cavities() of that connector, so it means nothing without the connector
    // position.
    std::size_t cavity = 0;
};

// The project read once, so that every lookup of a check is a hash lookup
// and the whole check stays linear in the size of the project. Each lookup
// answers what the project's own query of the same name answers (first
// match in project order).
class ProjectIndex {
public:
    // The three lists are initialised first because they are declared first, and the body then
    // fills the hashes with positions into these own copies. Positions taken from any other list
    // must not be mixed with them.
    explicit ProjectIndex(const CableProject& project)
        : runs(project.cableRuns()),
          singleWires(project.singleWires()),
          connectors(project.connectors()) {
        runPositions_.reserve(static_cast<qsizetype>(runs.size()));
        // QHash::insert replaces an existing value, so the contains test is what keeps the first
        // of two runs with the same ID. The single wire and connector loops below rely on the same
        // test.
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (!runPositions_.contains(runs[i]->id())) runPositions_.insert(runs[i]->id(), i);
        for (std::size_t i = 0; i < singleWires.size(); ++i)
            if (!singleWirePositions_.contains(singleWires[i]->id()))
                singleWirePositions_.insert(singleWires[i]->id(), i);
        for (std::size_t c = 0; c < connectors.size(); ++c) {
            if (!connectorPositions_.contains(connectors[c].id()))
                connectorPositions_.insert(connectors[c].id(), c);
            const auto& cavities = connectors[c].cavities();
            // Unlike QHash::insert, emplace leaves an existing key alone. An endpoint assigned to
            // two cavities therefore resolves to the one met first, by connector and then by
            // cavity. Empty cavities get no entry.
            for (std::size_t k = 0; k < cavities.size(); ++k)
                if (cavities[k].endpoint()) cavitiesByEndpoint_.emplace(*cavities[k].endpoint(), CavityPosition{c, k});
        }
        // Runs form the outer loop and Side A comes before Side B, so a connector ID found at
        // several cable ends belongs to the earliest run, and to Side A within that run.
        for (const auto& run : runs)
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                const auto& connectorId = endOf(*run, side)->connectorId;
                if (connectorId && !associations_.contains(*connectorId))
                    associations_.insert(*connectorId, ConnectorCableEndAssociation{run, side});
            }
    }

    // The position serves both to reach the run in the list and as its sort rank in memberIndex.
    // An unknown ID gives nullopt, not an error.
    std::optional<std::size_t> runPosition(const QString& id) const {
        const auto found = runPositions_.constFind(id);
        if (found == runPositions_.constEnd()) return std::nullopt;
        return *found;
    }

    std::optional<std::size_t> singleWirePosition(const QString& id) const {
        const auto found = singleWirePositions_.constFind(id);
        if (found == singleWirePositions_.constEnd()) return std::nullopt;
        return *found;
    }

    // The pointer leads into the index's own copy of the connectors, so it must not be kept longer
    // than the index. An unknown ID gives nullptr.
    const Connector* connectorById(const QString& id) const {
        const auto found = connectorPositions_.constFind(id);
        return found == connectorPositions_.constEnd() ? nullptr : &connectors[*found];
    }

    // Indexed on first use: only contacts with a cross-section range ask.
    const Wire* cableCore(const QString& runId, const QString& wireId) const {
        // An unknown run ends the lookup before the per-run table is touched, so the table is
        // sized only when at least one run exists.
        const auto run = runPosition(runId);
        if (!run) return nullptr;
        // Creates one empty hash per run, in the order of runs. This happens once, on the first
        // successful run lookup, and the hashes themselves are filled one run at a time.
        if (wiresByRun_.empty()) wiresByRun_.resize(runs.size());
        auto& wires = wiresByRun_[*run];
        // An empty hash means that this run has not been indexed yet. A run without wires stays in
        // that state and is looked at again on each call, which costs nothing because there is
        // nothing to loop over.
        if (wires.isEmpty())
            for (const auto& wire : runs[*run]->cable()->wires)
                if (!wires.contains(wire->id())) wires.insert(wire->id(), wire.get());
        return wires.value(wireId, nullptr);
    }

    // The conductor's effective cross-section, or nothing when the endpoint
    // names no conductor or the conductor has no usable size.
    std::optional<double> crossSectionOf(const ConductorEndpointReference& endpoint) const {
        // A single wire is its own only conductor, so both IDs of the endpoint have to agree. An
        // endpoint with member W1 and conductor W2 names no conductor and gives nullopt. All other
        // member kinds are looked up as cores of a run.
        if (endpoint.memberKind == ProjectMemberKind::singleWire) {
            if (endpoint.memberId != endpoint.conductorId) return std::nullopt;
            const auto position = singleWirePosition(endpoint.memberId);
            if (!position) return std::nullopt;
            const SingleWire& wire = *singleWires[*position];
            // The gauge, the flag and the metric size are passed on together, so the choice
            // between them is made in one place for single wires and cable cores alike.
            return effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2());
        }
        const Wire* wire = cableCore(endpoint.memberId, endpoint.conductorId);
        if (!wire) return std::nullopt;
        return effectiveCrossSectionMm2(wire->awg(), wire->useAwg(), wire->crossSectionMm2);
    }

    // The whole endpoint is the key, so a caller must build it from the same parts as the one
    // stored in the cavity. checkElectricalSplices does this for each splice connection.
    std::optional<CavityPosition> cavityContaining(const ConductorEndpointReference& endpoint) const {
        const auto found = cavitiesByEndpoint_.find(endpoint);
        if (found == cavitiesByEndpoint_.end()) return std::nullopt;
        return found->second;
    }

    // Returns nullptr for a connector that no cable end names. The pointer leads into the hash,
    // which is not modified after the constructor, so it stays valid as long as the index does.
    const ConnectorCableEndAssociation* associationFor(const QString& connectorId) const {
        const auto found = associations_.constFind(connectorId);
        return found == associations_.constEnd() ? nullptr : &*found;
    }

    // These lists are const because the hashes store positions into them and lookups hand out
    // pointers to their elements. Adding, removing or reordering elements would break both.
    const std::vector<std::shared_ptr<CableRun>> runs;
    const std::vector<std::shared_ptr<SingleWire>> singleWires;
    const std::vector<Connector> connectors;

private:
    QHash<QString, std::size_t> runPositions_;
    // Mutable because cableCore is const but fills it on demand. One index must therefore not be
    // used from several threads at once. The outer vector runs parallel to runs once it has been
    // sized.
    mutable std::vector<QHash<QString, const Wire*>> wiresByRun_;
    QHash<QString, std::size_t> singleWirePositions_;
    QHash<QString, std::size_t> connectorPositions_;
    // Holds assigned cavities only, so a miss means that no connector cavity holds the endpoint.
    std::unordered_map<ConductorEndpointReference, CavityPosition> cavitiesByEndpoint_;
    QHash<QString, ConnectorCableEndAssociation> associations_;
};

// The locations of a project connector and its cavities, carrying the run
// and side of the cable end the connector is installed at.
struct ConnectorLocations {
    // Set together with side, or not at all: both stay empty for a connector that is not installed
    // at a cable end. The locations built from them then carry just the connector and cavity IDs.
    std::optional<QString> cableRunId;
    std::optional<CableSide> side;
    QString connectorId;

    // The association is looked up once here, so all locations made from this object agree on run
    // and side.
    ConnectorLocations(const ProjectIndex& index, const Connector& connector)
        : connectorId(connector.id()) {
        if (const auto* association = index.associationFor(connector.id())) {
            cableRunId = association->cableRun->id();
            side = association->side;
        }
    }

    DesignRuleLocation connector() const {
        return DesignRuleLocation::connector(
            {.cableRunId = cableRunId, .connectorId = connectorId, .side = side});
    }

    DesignRuleLocation cavity(const ConnectorCavity& cavity) const {
        return DesignRuleLocation::connectorCavity({.cableRunId = cableRunId,
                                                    .cavityId = cavity.id(),
                                                    .connectorId = connectorId,
                                                    .side = side});
    }
};

// Runs the rules for one project and collects their issues in issues_. The checks append in
// whatever order they run, since sortedUnique alone decides the order of the result.
class Checker {
public:
    explicit Checker(const CableProject& project) : project_(project), index_(project) {}

    // The order of these calls does not shape the sorted result. It matters only when two issues
    // share code and locations, because the one added first is then kept.
    std::vector<DesignRuleIssue> run() {
        checkEngineeringReviews();
        for (const Connector& connector : index_.connectors) checkConnector(connector);
        for (const auto& wire : index_.singleWires) checkSingleWirePreparation(*wire);
        for (const auto& run : index_.runs) {
            checkJacketWindows(*run);
            checkIndividualShields(*run);
            checkShieldTerminations(*run);
            checkWireGroups(*run);
            checkJacketMarkings(*run);
        }
        // Splices belong to the project, not to a run, and are read as joining cores of the first
        // run. This check therefore stands outside the loop, and a project without runs gets no
        // splice issues.
        if (!index_.runs.empty()) checkElectricalSplices(*index_.runs.front());
        return sortedUnique();
    }

private:
    // The order of the locations matters: their stable keys, in this order, form part of the
    // identity by which sortedUnique drops duplicates. The code is read as Latin-1, so it has to
    // be a plain literal like those used below.
    void add(const char* code, DesignRuleSeverity severity, QString message,
             std::vector<DesignRuleLocation> locations, DesignRuleParameters parameters = {}) {
        issues_.emplace_back(QString::fromLatin1(code), severity, std::move(message),
                             std::move(locations), std::move(parameters));
    }

    // Every engineering review that is not resolved, acknowledged ones too,
    // is a warning.
    void checkEngineeringReviews() {
        for (const EngineeringReview& review : project_.engineeringReviews()) {
            if (review.status() == EngineeringReviewStatus::resolved) continue;
            const EngineeringReviewSource& source = review.source();
            // A review whose source has disappeared is still reported. The missing source only
            // adds a sentence to the message and sets a parameter.
            const bool sourceExists = project_.engineeringReviewSourceExists(source);
            const bool acknowledged = review.status() == EngineeringReviewStatus::acknowledged;
            // The owner must be present for this case to apply, because it is dereferenced further
            // down when the two core ends are built. A review with this code but no owner is
            // reported like any other one.
            const bool legacyIndividualShield =
                review.code() == u"LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS" &&
                source.kind() == EngineeringReviewSourceKind::cableCore && source.ownerId().has_value();

            // The run is taken from the most specific hint available: the endpoint's own run, then
            // the source if it is a run itself, then the owner of a core or splice. An endpoint on
            // a single wire falls through to the source. If nothing fits, the run stays empty and
            // sorting falls back to the object ID.
            std::optional<QString> runId;
            const auto& endpoint = review.endpoint();
            if (endpoint && endpoint->memberKind == ProjectMemberKind::cableRun) {
                runId = endpoint->memberId;
            } else if (source.kind() == EngineeringReviewSourceKind::cableRun) {
                runId = source.objectId();
            } else if (source.kind() == EngineeringReviewSourceKind::cableCore ||
                       source.kind() == EngineeringReviewSourceKind::electricalSplice) {
                runId = source.ownerId();
            }
            // A side stated by the review itself wins over the side of its endpoint.
            std::optional<CableSide> side = review.side();
            if (!side && endpoint) side = endpoint->side;

            std::vector<DesignRuleLocation> locations{DesignRuleLocation::engineeringReview(
                {.cableRunId = runId,
                 .reviewId = review.id(),
                 .sourceObjectId = source.objectId(),
                 .side = side,
                 .endpoint = endpoint})};
            // The source names a core but not one of its ends, so both ends are listed. Such an
            // issue has three locations: the review, Side A and Side B.
            if (legacyIndividualShield)
                for (const CableSide coreSide : {CableSide::a, CableSide::b})
                    locations.push_back(DesignRuleLocation::conductorEndpoint(
                        ConductorEndpointReference::cableCore(*source.ownerId(), source.objectId(),
                                                              coreSide)));

            QString message = acknowledged
                                  ? QStringLiteral("Acknowledged engineering review remains active")
                                  : QStringLiteral("Engineering review required");
            // In the legacy case a fixed text replaces the explanation in the message. The
            // original explanation is still passed on in the parameters, so it is not lost.
            message += legacyIndividualShield
                           ? QStringLiteral(": historical individual-shield data could not be "
                                            "interpreted unambiguously.")
                           : QStringLiteral(": ") + review.explanation();
            if (!sourceExists) message += QStringLiteral(" The referenced source is no longer present.");

            DesignRuleParameters parameters;
            parameters.insert(QStringLiteral("acknowledged"), acknowledged);
            parameters.insert(QStringLiteral("legacyIndividualShield"), legacyIndividualShield);
            parameters.insert(QStringLiteral("explanation"), review.explanation());
            parameters.insert(QStringLiteral("sourceMissing"), !sourceExists);
            add("ENGINEERING_REVIEW_REQUIRED", DesignRuleSeverity::warning, std::move(message),
                std::move(locations), std::move(parameters));
        }
    }

    // One project connector: each cavity against its contact, assigned
    // cavities without a designation, and designations used twice.
    void checkConnector(const Connector& connector) {
        // Built once per connector and shared by the checks below, so that their locations carry
        // the same run and side.
        const ConnectorLocations where(index_, connector);
        const auto& cavities = connector.cavities();
        for (const ConnectorCavity& cavity : cavities) {
            checkContactCrossSection(connector, cavity, where);
            if (cavity.endpoint() && isBlank(cavity.designation()))
                add("CONN_ASSIGNED_CAVITY_UNDESIGNATED", DesignRuleSeverity::warning,
                    QStringLiteral("An assigned connector cavity has no designation."),
                    {where.cavity(cavity), where.connector(),
                     DesignRuleLocation::conductorEndpoint(*cavity.endpoint())});
        }

        // Groups positions by trimmed designation, so "1" and " 1" count as the same. The map
        // keeps the order of first appearance.
        InsertionOrderedMap<QString, std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < cavities.size(); ++i) {
            const QString designation = trimmed(cavities[i].designation());
            // Blank designations are left out, otherwise two undesignated cavities would be
            // reported as duplicates of each other.
            if (designation.isEmpty()) continue;
            if (auto* members = groups.find(designation))
                members->push_back(i);
            else
                groups.insert(designation, {i});
        }
        for (const auto& [designation, members] : groups) {
            // One issue covers a whole group. Designations "1", "2" and " 1" give the groups "1"
            // with positions 0 and 2 and "2" with position 1. Only the first is reported, with
            // three locations: both cavities and the connector.
            if (members.size() < 2) continue;
            std::vector<DesignRuleLocation> locations;
            locations.reserve(members.size() + 1);
            for (const std::size_t member : members) locations.push_back(where.cavity(cavities[member]));
            locations.push_back(where.connector());
            DesignRuleParameters parameters;
            parameters.insert(QStringLiteral("designation"), designation);
            add("CONN_DUPLICATE_CAVITY_DESIGNATION", DesignRuleSeverity::warning,
                QStringLiteral("Connector cavity designation \"") + designation +
                    QStringLiteral("\" is used more than once."),
                std::move(locations), std::move(parameters));
        }
    }

    // The conductor in a cavity against the cross-section range of the
    // cavity's contact.
    void checkContactCrossSection(const Connector& connector, const ConnectorCavity& cavity,
                                  const ConnectorLocations& where) {
        // The rule stays silent when it has nothing to compare: no conductor, no contact, no limit
        // on either side, or a conductor without a usable size. The limits are tested before the
        // size, so the core lookup runs only when needed.
        if (!cavity.endpoint() || !cavity.contact()) return;
        const ContactSpecification& specification = cavity.contact()->specification();
        const auto& minimum = specification.minimumCrossSectionMm2();
        const auto& maximum = specification.maximumCrossSectionMm2();
        if (!minimum && !maximum) return;
        const std::optional<double> crossSection = index_.crossSectionOf(*cavity.endpoint());
        if (!crossSection) return;
        // Both limits are inclusive, and a missing one is never violated. With a range of 0.5 to
        // 1.0, a conductor of 0.5 or 1.0 passes, 0.34 is below and 1.5 is above.
        const bool belowMinimum = minimum && *crossSection < *minimum;
        const bool aboveMaximum = maximum && *crossSection > *maximum;
        if (!belowMinimum && !aboveMaximum) return;

        const QString reference = trimmed(connector.reference());
        const QString designation = trimmed(cavity.designation());
        const QString connectorLabel =
            reference.isEmpty() ? QStringLiteral("unnamed connector") : reference;
        const QString cavityLabel =
            designation.isEmpty() ? QStringLiteral("undesignated cavity") : designation;
        QString message = QStringLiteral("Connector ") + connectorLabel + QStringLiteral(", cavity ") +
                          cavityLabel + QStringLiteral(": conductor ") +
                          designRuleNumberText(*crossSection) + mm2Unit + u' ';
        // One issue names one limit. Should both tests hold, which takes a minimum above the
        // maximum, the minimum is the one reported. A full message reads "Connector X1, cavity 3:
        // conductor 0.34 mm² is below Contact minimum 0.5 mm²."
        message += belowMinimum ? QStringLiteral("is below Contact minimum ") +
                                      designRuleNumberText(*minimum) + mm2Unit
                                : QStringLiteral("exceeds Contact maximum ") +
                                      designRuleNumberText(*maximum) + mm2Unit;
        message += u'.';

        // A missing limit becomes an empty parameter value, so both limit keys are present in
        // every issue of this rule.
        const auto number = [](const std::optional<double>& value) {
            return value ? DesignRuleParameterValue(*value) : DesignRuleParameterValue();
        };
        DesignRuleParameters parameters;
        parameters.insert(QStringLiteral("connector"), connectorLabel);
        parameters.insert(QStringLiteral("cavity"), cavityLabel);
        // These two flags tell a substitute label from a real one: a connector might actually be
        // called "unnamed connector".
        parameters.insert(QStringLiteral("connectorUnnamed"), reference.isEmpty());
        parameters.insert(QStringLiteral("cavityUndesignated"), designation.isEmpty());
        parameters.insert(QStringLiteral("crossSectionMm2"), *crossSection);
        parameters.insert(QStringLiteral("minimumMm2"), number(minimum));
        parameters.insert(QStringLiteral("maximumMm2"), number(maximum));
        parameters.insert(QStringLiteral("belowMinimum"), belowMinimum);
        add("CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE", DesignRuleSeverity::error,
            std::move(message),
            {where.cavity(cavity), where.connector(),
             DesignRuleLocation::conductorEndpoint(*cavity.endpoint())},
            std::move(parameters));
    }

    // The strip lengths of a single wire against its raw cut length.
    void checkSingleWirePreparation(const SingleWire& wire) {
        const std::optional<double> stripA = wire.sideA()->stripLengthMm;
        const std::optional<double> stripB = wire.sideB()->stripLengthMm;
        // A strip length that is absent, negative, infinite or NaN makes the sum meaningless, so
        // the rule is skipped for the wire. Zero is a valid strip length.
        const auto usable = [](const std::optional<double>& value) {
            return value && std::isfinite(*value) && *value >= 0;
        };
        const double rawCutLength = wire.lengthMm();
        if (!usable(stripA) || !usable(stripB) || !std::isfinite(rawCutLength)) return;
        const double total = *stripA + *stripB;
        // Captures by reference and runs only when an issue is raised, so a wire without findings
        // builds no parameters.
        const auto parameters = [&] {
            DesignRuleParameters result;
            result.insert(QStringLiteral("stripTotalMm"), total);
            result.insert(QStringLiteral("rawCutLengthMm"), rawCutLength);
            return result;
        };
        // The comparison has no tolerance. Strips of 5 and 7 mm total 12 mm: a 10 mm wire gives
        // the error, a 12 mm wire the warning and a 20 mm wire nothing. The two codes exclude each
        // other.
        if (total > rawCutLength)
            add("SINGLE_WIRE_STRIP_EXCEEDS_LENGTH", DesignRuleSeverity::error,
                QStringLiteral("SingleWire strip lengths total ") + designRuleNumberText(total) +
                    QStringLiteral(" mm and exceed its ") + designRuleNumberText(rawCutLength) +
                    QStringLiteral(" mm raw cut length."),
                {DesignRuleLocation::singleWire(wire.id())}, parameters());
        else if (total == rawCutLength)
            add("SINGLE_WIRE_STRIP_EQUALS_LENGTH", DesignRuleSeverity::warning,
                QStringLiteral("SingleWire strip lengths consume its complete ") +
                    designRuleNumberText(rawCutLength) + QStringLiteral(" mm raw cut length."),
                {DesignRuleLocation::singleWire(wire.id())}, parameters());
    }

    // The jacket windows of a run (distinct IDs, within the jacket body, no
    // overlaps): all their problems in one issue.
    void checkJacketWindows(const CableRun& run) {
        // Validation is done by the run itself; this method only turns the result into an issue.
        const JacketWindowValidation validation = run.jacketWindowValidation();
        if (validation.isValid()) return;
        QStringList texts;
        QStringList names;
        // Both lists are filled in step: readable sentences for the message, enumerator names for
        // the "issues" parameter, where they are joined by commas.
        for (const JacketWindowValidationIssue issue : validation.issues()) {
            texts.append(jacketWindowIssueText(issue));
            names.append(enumName(issue));
        }
        DesignRuleParameters parameters;
        parameters.insert(QStringLiteral("issues"), names.join(u','));
        add("JACKET_WINDOWS_INVALID", DesignRuleSeverity::error,
            QStringLiteral("CableRun jacket windows are invalid: ") + texts.join(QStringLiteral(", ")) +
                u'.',
            {DesignRuleLocation::cableRun(run.id())}, std::move(parameters));
    }

    // Each end of an individual wire shield needs a finite positive
    // preparation length.
    void checkIndividualShields(const CableRun& run) {
        for (const auto& wire : run.cable()->wires) {
            // A wire without an individual shield has no ends to validate, and the dereferences
            // below rely on this test.
            if (!wire->individualShield) continue;
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                const IndividualWireShieldEnd& end = side == CableSide::a
                                                         ? wire->individualShield->sideA()
                                                         : wire->individualShield->sideB();
                // The two ends are judged separately, so one wire can yield two issues. They
                // differ in the side of their endpoint location, which keeps them from being
                // merged as duplicates.
                const IndividualWireShieldValidation validation = validateIndividualWireShieldEnd(end);
                if (validation.isValid()) continue;
                // A missing length takes precedence over other findings at the same end, so each
                // end gets at most one of the two codes.
                const bool missing =
                    validation.issues().contains(IndividualWireShieldValidationIssue::lengthMissing);
                const QString prefix = QStringLiteral("Individual shield Side ") + sideLetter(side);
                DesignRuleParameters parameters;
                parameters.insert(QStringLiteral("side"), sideLetter(side));
                add(missing ? "INDIVIDUAL_SHIELD_LENGTH_REQUIRED" : "INDIVIDUAL_SHIELD_LENGTH_INVALID",
                    DesignRuleSeverity::error,
                    prefix + (missing ? QStringLiteral(" requires a positive preparation length.")
                                      : QStringLiteral(" preparation length must be finite and "
                                                       "greater than 0 mm.")),
                    {DesignRuleLocation::conductorEndpoint(
                        ConductorEndpointReference::cableCore(run.id(), wire->id(), side))},
                    std::move(parameters));
            }
        }
    }

    // Circumferential terminations need the connector or backshell
    // installed at their own cable end.
    void checkShieldTerminations(const CableRun& run) {
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const std::shared_ptr<CableEnd> end = endOf(run, side);
            for (const ShieldTermination& termination : end->shieldTerminations()) {
                // Terminations made by another method are not examined here, whatever their
                // destination.
                if (termination.method() != ShieldContactMethod::circumferential) continue;
                const ShieldTerminationDestination& destination = termination.destination();
                const auto location = [&] {
                    return std::vector<DesignRuleLocation>{
                        DesignRuleLocation::shieldTermination(run.id(), termination.id(), side)};
                };
                if (destination.destinationKind() == ShieldTerminationDestinationKind::connectorShell) {
                    // Three cases count as missing: the end holds another connector or none, the
                    // destination has no ID, or the ID is not in the project. The second test is
                    // needed because two empty optionals compare equal and would pass the first.
                    // It also has to precede the dereference in the third.
                    const bool missing = end->connectorId != destination.referencedId() ||
                                         !destination.referencedId() ||
                                         !index_.connectorById(*destination.referencedId());
                    if (missing)
                        add("SHIELD_DESTINATION_MISSING_CONNECTOR", DesignRuleSeverity::error,
                            QStringLiteral("The shield termination references a connector that is "
                                           "not installed on this cable end."),
                            location());
                } else if (destination.destinationKind() == ShieldTerminationDestinationKind::backshell) {
                    // Stays null when the end has no connector or names one that the project does
                    // not contain. Both then count as having no backshell.
                    const Connector* installed =
                        end->connectorId ? index_.connectorById(*end->connectorId) : nullptr;
                    std::optional<QString> backshellId;
                    if (installed && installed->backshell()) backshellId = installed->backshell()->id();
                    // Compares two optionals, so an ID present on just one side is a mismatch, as
                    // are two different IDs.
                    if (backshellId != destination.referencedId())
                        add("SHIELD_DESTINATION_MISSING_BACKSHELL", DesignRuleSeverity::error,
                            QStringLiteral("The shield termination references a backshell that is "
                                           "not installed on this cable end."),
                            location());
                }
            }
        }
    }

    // A twisted pair or quad cannot be made without a positive lay length.
    void checkWireGroups(const CableRun& run) {
        for (const auto& group : run.cable()->wireGroups) {
            // Custom groups are exempt even when they are twisted. The next test also lets through
            // groups without construction data, and it must come before the lay length is read.
            if (group->type == WireGroupType::custom) continue;
            if (!group->construction || group->construction->mode != WireGroupConstructionMode::twisted)
                continue;
            const double lay = group->construction->layLengthMm;
            // Zero, negative, infinite and NaN lay lengths all fail this test and are reported.
            if (std::isfinite(lay) && lay > 0) continue;
            add("GROUP_TWIST_LAY_INVALID", DesignRuleSeverity::error,
                QStringLiteral("An active twisted group requires a finite positive lay length."),
                {DesignRuleLocation::wireGroup(run.id(), group->id())});
        }
    }

    // A jacket marking with text must land on the jacket: an exact position
    // within the body, or a repeat configuration that gives a marking count.
    void checkJacketMarkings(const CableRun& run) {
        // Read once per run, since all markings of the cable are measured against the same body
        // length.
        const double body = run.jacketBodyLengthMm();
        for (const auto& marking : run.cable()->jacketMarkings) {
            // A marking without text prints nothing, so its placement is not examined.
            if (isBlank(marking->text)) continue;
            switch (marking->placementMode) {
                // A preset placement has no position or distance of its own that this rule would
                // test.
                case CableJacketMarkingPlacementMode::preset:
                    break;
                case CableJacketMarkingPlacementMode::exact: {
                    const double position = marking->positionMm;
                    // Both ends of the body are allowed: on a body of 100 mm, positions 0 and 100
                    // pass and 100.5 does not. If the body length is not finite and positive, no
                    // exact position is valid.
                    const bool valid = std::isfinite(position) && position >= 0 &&
                                       std::isfinite(body) && body > 0 && position <= body;
                    if (!valid)
                        add("MARK_EXACT_POSITION_INVALID", DesignRuleSeverity::warning,
                            QStringLiteral("The exact jacket-marking position is outside the cable."),
                            {DesignRuleLocation::jacketMarking(run.id(), marking->id())});
                    break;
                }
                case CableJacketMarkingPlacementMode::repeated:
                    // The count itself is not used here; what matters is whether the three values
                    // yield one.
                    if (!cableJacketMarkingRepeatCount(body, marking->repeatDistanceMm,
                                                       marking->repeatStartMm))
                        add("MARK_REPEAT_CONFIGURATION_INVALID", DesignRuleSeverity::warning,
                            QStringLiteral("The repeated jacket-marking configuration is invalid."),
                            {DesignRuleLocation::jacketMarking(run.id(), marking->id())});
                    break;
            }
        }
    }

    // Splices join wire ends of the first run on one side, none of them held
    // by a connector cavity.
    void checkElectricalSplices(const CableRun& firstRun) {
        // A splice connection carries only a wire ID and a side. The run ID is added here to form
        // complete endpoints, which the cavity lookup and the locations need.
        const QString& runId = firstRun.id();
        for (const ElectricalSplice& splice : project_.electricalSplices) {
            const DesignRuleLocation spliceLocation =
                DesignRuleLocation::electricalSplice(runId, splice.id());
            const QString reference = trimmed(splice.reference());
            // The ID stands in for a blank reference, so the message always has something to name
            // the splice by.
            const QString label = reference.isEmpty() ? splice.id() : reference;
            const auto& connections = splice.connections();
            const auto endpointOf = [&](const SpliceConnection& connection) {
                return ConductorEndpointReference::cableCore(runId, connection.wireId(),
                                                             connection.side());
            };

            // Comparing each side with the first is enough to find a mix: for A, A, B the third
            // one differs. front() is called only inside the predicate, so a splice without
            // connections never reaches it.
            const bool crossSide = std::any_of(connections.begin(), connections.end(),
                                               [&](const SpliceConnection& connection) {
                                                   return connection.side() != connections.front().side();
                                               });
            if (crossSide) {
                std::vector<DesignRuleLocation> locations{spliceLocation};
                // All connections are listed, not just those that differ from the first, since
                // neither side can be singled out as the wrong one.
                for (const SpliceConnection& connection : connections)
                    locations.push_back(DesignRuleLocation::conductorEndpoint(endpointOf(connection)));
                DesignRuleParameters parameters;
                parameters.insert(QStringLiteral("splice"), label);
                add("SPLICE_CROSS_SIDE", DesignRuleSeverity::error,
                    QStringLiteral("Electrical splice ") + label +
                        QStringLiteral(" contains connections from both Side A and Side B."),
                    std::move(locations), std::move(parameters));
            }

            // This test does not depend on the one above, so a splice can be reported for both.
            // Each conflicting endpoint gets its own issue, and a connection listed twice yields
            // equal locations that sortedUnique reduces to one.
            for (const SpliceConnection& connection : connections) {
                const ConductorEndpointReference endpoint = endpointOf(connection);
                const std::optional<CavityPosition> position = index_.cavityContaining(endpoint);
                if (!position) continue;
                const Connector& connector = index_.connectors[position->connector];
                const ConnectorCavity& cavity = connector.cavities()[position->cavity];
                const QString designation = trimmed(cavity.designation());
                // Falls back to the cavity's ID when it has no designation, so the message can
                // still identify it.
                const QString cavityText = designation.isEmpty() ? cavity.id() : designation;
                const ConnectorLocations where(index_, connector);
                DesignRuleParameters parameters;
                parameters.insert(QStringLiteral("cavity"), cavityText);
                add("SPLICE_CONNECTOR_CONFLICT", DesignRuleSeverity::error,
                    QStringLiteral("A splice endpoint is also assigned to connector cavity ") +
                        cavityText + u'.',
                    {spliceLocation, DesignRuleLocation::conductorEndpoint(endpoint),
                     where.cavity(cavity), where.connector()},
                    std::move(parameters));
            }
        }
    }

    // Position of the location's member: cable runs first, then single
    // wires, then everything not found; -1 for the project itself.
    long long memberIndex(const DesignRuleLocation& location) const {
        // Example with 3 runs and 2 single wires: the project gives -1, the runs 0 to 2, the
        // single wires 3 and 4, and anything else 5.
        if (location.kind() == DesignRuleLocationKind::project) return -1;
        const auto runCount = static_cast<long long>(index_.runs.size());
        const auto singleCount = static_cast<long long>(index_.singleWires.size());
        // A run ID that is not in the project does not end the search. The object ID is tried
        // next, and only if that fails too does the location rank last.
        if (location.cableRunId())
            if (const auto run = index_.runPosition(*location.cableRunId()))
                return static_cast<long long>(*run);
        if (location.objectId())
            if (const auto wire = index_.singleWirePosition(*location.objectId()))
                return runCount + static_cast<long long>(*wire);
        return runCount + singleCount;
    }

    // The location's own side wins over that of its endpoint. Without either the result is -1, so
    // such issues sort ahead of Side A with 0 and Side B with 1.
    static int sideIndex(const DesignRuleLocation& location) {
        std::optional<CableSide> side = location.side();
        if (!side && location.endpoint()) side = location.endpoint()->side;
        if (!side) return -1;
        return *side == CableSide::a ? 0 : 1;
    }

    // Sort keys of one issue, computed once so that the comparisons need no further index lookups
    // or key building.
    struct SortEntry {
        // Position in issues_. The issues stay where they are during the sort, and only these
        // entries move.
        std::size_t issue;
        int severity;
        long long member;
        int side;
        QStringList locationKeys;
        // The entries of locationKeys joined by "::", used for ordering only and never for
        // equality.
        QString locationsKey;
    };

    // Two issues are the same when code and location keys agree. Message, severity and parameters
    // are not compared, so a difference in those alone does not keep a second issue alive.
    struct DedupKey {
        QString code;
        QStringList locationKeys;
        friend bool operator==(const DedupKey&, const DedupKey&) = default;
    };
    struct DedupKeyHash {
        std::size_t operator()(const DedupKey& key) const {
            // Hashes the same two fields that the equality compares, as the set requires: equal
            // keys must give equal hashes.
            return qHashMulti(0, key.code, key.locationKeys);
        }
    };

    std::vector<DesignRuleIssue> sortedUnique() const {
        std::vector<SortEntry> entries;
        entries.reserve(issues_.size());
        // The stable keys are compared as lists, not as one joined text, so
        // that no ID can make two different location lists look alike.
        std::unordered_set<DedupKey, DedupKeyHash> seen;
        seen.reserve(issues_.size());
        for (std::size_t i = 0; i < issues_.size(); ++i) {
            const DesignRuleIssue& issue = issues_[i];
            QStringList keys;
            keys.reserve(static_cast<qsizetype>(issue.locations().size()));
            for (const DesignRuleLocation& location : issue.locations()) keys.append(location.stableKey());
            // The insert reports false for a known key, so the first issue with this code and
            // these locations survives and later ones are dropped.
            if (!seen.insert(DedupKey{issue.code(), keys}).second) continue;
            const DesignRuleLocation& primary = issue.primaryLocation();
            // Must be built before the next statement, which moves keys into the entry and leaves
            // it without reliable content.
            QString joined = keys.join(QStringLiteral("::"));
            // Member and side are taken from the primary location alone; the other locations
            // influence the order only through their keys.
            entries.push_back(SortEntry{i, static_cast<int>(issue.severity()), memberIndex(primary),
                                        sideIndex(primary), std::move(keys), std::move(joined)});
        }
        // Orders by severity value, then member, side, code and locations. Entries that agree in
        // code and location keys were dropped above, so no two are left tied and the result does
        // not depend on std::sort being unstable.
        std::sort(entries.begin(), entries.end(), [this](const SortEntry& a, const SortEntry& b) {
            if (a.severity != b.severity) return a.severity < b.severity;
            if (a.member != b.member) return a.member < b.member;
            if (a.side != b.side) return a.side < b.side;
            // The comparison gives a negative, zero or positive number. Zero means the codes are
            // equal and the next criterion decides.
            if (const int byCode = compareCodeUnits(issues_[a.issue].code(), issues_[b.issue].code()))
                return byCode < 0;
            if (const int byKey = compareCodeUnits(a.locationsKey, b.locationsKey)) return byKey < 0;
            // Reached when different lists join to the same text: the single key "a::b" and the
            // pair "a", "b" both give "a::b". Compared key by key, the pair comes first because
            // "a" precedes "a::b".
            return std::lexicographical_compare(a.locationKeys.begin(), a.locationKeys.end(),
                                                b.locationKeys.begin(), b.locationKeys.end(),
                                                CodeUnitLess{});
        });
        std::vector<DesignRuleIssue> result;
        result.reserve(entries.size());
        // Copies instead of moving, because the method is const and leaves issues_ as it is.
        for (const SortEntry& entry : entries) result.push_back(issues_[entry.issue]);
        return result;
    }

    // Held by reference, so the project has to outlive the checker. Reviews and splices are read
    // from it directly, everything else through the index.
    const CableProject& project_;
    // Const, so the checks cannot alter it, which keeps the positions used by the final sort the
    // same as those used during the checks.
    const ProjectIndex index_;
    std::vector<DesignRuleIssue> issues_;
};

}  // namespace

// Six decimals at most, without trailing zeros: 0.5 is first written as 0.500000 and then cut to
// "0.5". Only the texts use this form; the issue parameters carry the unrounded values.
QString designRuleNumberText(double value) { return trimDecimalZeros(toFixed(value, 6)); }

// The temporary checker lives until the end of this statement, and the result is returned by
// value, so the caller's list does not refer to the checker or its index.
std::vector<DesignRuleIssue> DesignRuleChecker::check(const CableProject& project) {
    return Checker(project).run();
}

}  // namespace veltrion
