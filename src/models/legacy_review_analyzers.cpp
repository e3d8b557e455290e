/*
 * Searches a project for older shield and preparation data that cannot be converted with
 * certainty, and words each case as a finding. Both analyzers work alike: analyze reads the
 * project, builds findings and sorts them by ID, and registerReviews runs analyze and hands each
 * finding to the project. The shield analyzer gives at most one finding per cable wire, while the
 * preparation analyzer passes every conductor end through analyseEndpoint, which may give several.
 * An ID is derived from the code and the place, not from the explanation, so the wording can
 * change without making a new review.
 */
#include "models/legacy_review_analyzers.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "utils/number_text.h"
#include "utils/text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace veltrion {

namespace {

const QString lengthConflictCode = QStringLiteral("LEGACY_PREPARATION_LENGTH_CONFLICT");
const QString requiredStripCode = QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN");
const QString connectorStripCode = QStringLiteral("LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN");
const QString standaloneTerminationCode =
    QStringLiteral("LEGACY_CONNECTOR_STANDALONE_TERMINATION");

// A shield length equal to this counts as untouched and is no sign that a shield was meant.
constexpr double defaultLegacyShieldLength = 15;

// "15 mm", "12.5 mm". A value that is not finite cannot come from a file;
// it is written as the bare number text without a unit.
QString lengthText(double value) {
    QString text = doubleToText(value);
    if (!std::isfinite(value)) return text;
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text + QStringLiteral(" mm");
}

// The last sentence serves any code not tested above it, so a new code needs its own branch here.
QString firstSentence(const QString& code) {
    if (code == lengthConflictCode)
        return QStringLiteral("Legacy fields contain different potentially relevant preparation "
                              "lengths.");
    if (code == requiredStripCode)
        return QStringLiteral("The legacy termination requires stripping, but no authoritative "
                              "strip length was stored.");
    if (code == connectorStripCode)
        return QStringLiteral("The connector-assigned endpoint has no authoritative strip length.");
    return QStringLiteral("A connector assignment and standalone legacy termination coexist; the "
                          "intended preparation must be confirmed.");
}

// Sorts findings by ID, working out each ID once instead of at every comparison. Findings with
// equal IDs keep the order in which they were found.
template <typename Finding>
void sortById(std::vector<Finding>& findings) {
    std::vector<std::pair<QString, Finding>> keyed;
    keyed.reserve(findings.size());
    // std::move is only a cast here. The finding is moved inside emplace_back, after id() has
    // returned, so the key is read from an intact object.
    for (Finding& finding : findings) keyed.emplace_back(finding.id(), std::move(finding));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return compareCodeUnits(a.first, b.first) < 0;
    });
    // What is left here are moved-from objects, which must go before the sorted ones come back.
    findings.clear();
    for (auto& entry : keyed) findings.push_back(std::move(entry.second));
}

// One conductor end as the preparation analysis sees it.
struct AnalysedEndpoint {
    EngineeringReviewSource source;
    ConductorEndpointReference endpoint;
    // Only a reference, so the caller must keep the wire end alive until analyseEndpoint returns.
    const WireEnd& wireEnd;
    // Empty for single wires, which rules out a length conflict for them.
    std::optional<double> legacyCoreLength;
};

// Gathers the codes that apply to one conductor end, then adds one finding per code, all with the
// same details. For example, a tinned end in a connector cavity with a core length of 5 and a
// termination length of 8 gets four findings: length conflict, required strip length, connector
// strip length and standalone termination.
void analyseEndpoint(const CableProject& project, const AnalysedEndpoint& input,
                     std::vector<LegacyPreparationReviewFinding>& findings) {
    const std::optional<ConnectorCavityLocation> place =
        project.cavityContainingEndpoint(input.endpoint);
    const TerminationType type = input.wireEnd.termination->type();
    const bool needsStripping = type == TerminationType::stripped || type == TerminationType::tinned;

    QStringList codes;
    // Differing lengths matter only where the end is stripped, tinned or placed in a cavity. The
    // comparison is exact, with no tolerance.
    if ((needsStripping || place) && input.legacyCoreLength &&
        *input.legacyCoreLength != input.wireEnd.terminationLengthMm)
        codes.append(lengthConflictCode);
    if (needsStripping) codes.append(requiredStripCode);
    if (place) {
        codes.append(connectorStripCode);
        // A termination of its own competes with the connector's assignment, so both are put up
        // for confirmation.
        if (type != TerminationType::none) codes.append(standaloneTerminationCode);
    }
    // An end outside any cavity that is neither stripped nor tinned leaves here, even when its
    // lengths differ.
    if (codes.isEmpty()) return;

    QStringList details;
    // The older core length belongs to the wire, not to its end, so the field name in the text
    // depends on the side.
    if (input.legacyCoreLength)
        details.append(QStringLiteral("Legacy ") +
                       (input.endpoint.side == CableSide::a ? QStringLiteral("coreLeft")
                                                            : QStringLiteral("coreRight")) +
                       QStringLiteral(": ") + lengthText(*input.legacyCoreLength) + u'.');
    details.append(QStringLiteral("Legacy terminationLengthMm: ") +
                   lengthText(input.wireEnd.terminationLengthMm) + u'.');
    details.append(QStringLiteral("Legacy termination type: ") + enumName(type) + u'.');
    details.append(QStringLiteral("Authoritative stripLengthMm: unknown."));
    details.append(QStringLiteral("Authoritative tinningLengthMm: unknown."));
    details.append(QStringLiteral("Side: ") +
                   (input.endpoint.side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B")) +
                   u'.');
    if (place)
        details.append(QStringLiteral("Connector assignment: ") + place->connector.id() +
                       QStringLiteral(" / ") + place->cavity.id() + u'.');
    const QString detailText = details.join(u' ');

    // The general sentence for the code comes first, then the shared details.
    for (const QString& code : codes)
        findings.emplace_back(input.source, input.endpoint, code,
                              firstSentence(code) + u' ' + detailText);
}

}  // namespace

const QString& LegacyIndividualShieldReviewFinding::code() {
    static const QString value = QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");
    return value;
}

QString LegacyIndividualShieldReviewFinding::id() const {
    return EngineeringReview::stableIdFor(code(), source_);
}

// Endpoint and side go into the ID besides code and source, because both ends of a wire share one
// source.
QString LegacyPreparationReviewFinding::id() const {
    return EngineeringReview::stableIdFor(code_, source_, endpoint_, endpoint_.side);
}

std::vector<LegacyIndividualShieldReviewFinding> LegacyIndividualShieldReviewAnalyzer::analyze(
    const CableProject& project) {
    std::vector<LegacyIndividualShieldReviewFinding> findings;
    for (const auto& run : project.cableRuns()) {
        const Cable& cable = *run->cable();
        for (const auto& wire : cable.wires) {
            // A valid individual shield settles the question. An invalid one does not, so the
            // older fields are still examined.
            if (wire->individualShield && wire->individualShield->isValid()) continue;
            const bool legacyMode = wire->shieldMode != WireShieldMode::none;
            // A length that is not a number differs from the default too.
            const bool legacyLengths = !(wire->shieldLeftLength == defaultLegacyShieldLength) ||
                                       !(wire->shieldRightLength == defaultLegacyShieldLength);
            // Mode none with lengths 15 and 15 is skipped, while mode none with 15 and 20 gives a
            // finding. The global wiresAreShielded switch alone does not.
            if (!legacyMode && !legacyLengths) continue;

            QStringList sentences{
                QStringLiteral("Historical data suggests an intended individual wire shield, but "
                               "its material and independent Side A/Side B preparation cannot be "
                               "determined safely."),
                QStringLiteral("CableRun: ") + run->id() + u'.',
                QStringLiteral("Wire: ") + wire->id() + u'.',
                QStringLiteral("Legacy wiresAreShielded: ") +
                    (cable.wiresAreShielded ? QStringLiteral("true") : QStringLiteral("false")) +
                    u'.',
                QStringLiteral("Legacy shieldMode: ") + enumName(wire->shieldMode) + u'.',
                QStringLiteral("Legacy shieldLeftLength: ") + lengthText(wire->shieldLeftLength) +
                    u'.',
                QStringLiteral("Legacy shieldRightLength: ") +
                    lengthText(wire->shieldRightLength) + u'.',
            };
            // The mode asks for a shield while the cable's switch denies it, so the text points
            // out the contradiction.
            if (!cable.wiresAreShielded && legacyMode)
                sentences.append(QStringLiteral(
                    "The per-wire mode conflicts with the disabled global legacy shield switch."));
            // A valid shield has already been skipped above, so one that is present here is
            // invalid.
            if (wire->individualShield)
                sentences.append(
                    QStringLiteral("The new individualShield value is present but invalid."));
            sentences.append(QStringLiteral(
                "Configure a valid authoritative individual shield, or explicitly resolve this "
                "review to confirm that this wire has no individual shield."));

            findings.emplace_back(EngineeringReviewSource::cableCore(run->id(), wire->id()),
                                  sentences.join(u' '));
        }
    }
    sortById(findings);
    return findings;
}

int LegacyIndividualShieldReviewAnalyzer::registerReviews(CableProject& project) {
    const std::vector<LegacyIndividualShieldReviewFinding> findings = analyze(project);
    // The number of new reviews is the growth of the project's list, since registering a known
    // finding adds no entry. The count must therefore be taken before the loop.
    const std::size_t before = project.engineeringReviews().size();
    for (const auto& finding : findings)
        project.registerEngineeringReview(LegacyIndividualShieldReviewFinding::code(),
                                          finding.explanation(), finding.source());
    return static_cast<int>(project.engineeringReviews().size() - before);
}

std::vector<LegacyPreparationReviewFinding> LegacyPreparationReviewAnalyzer::analyze(
    const CableProject& project) {
    std::vector<LegacyPreparationReviewFinding> findings;
    for (const auto& run : project.cableRuns()) {
        const auto& wires = run->cable()->wires;
        // The index matters: wire i of the cable belongs to wire end i on each side of the run, so
        // both lists must keep the same order.
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const Wire& wire = *wires[i];
            const EngineeringReviewSource source =
                EngineeringReviewSource::cableCore(run->id(), wire.id());
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                const auto& wireEnds =
                    (side == CableSide::a ? run->sideA() : run->sideB())->wireEnds;
                // A run that was never synchronised may lack the wire end:
                // there is then no stored preparation to review.
                if (i >= wireEnds.size()) continue;
                // Side A is paired with coreLeft and side B with coreRight. analyseEndpoint names
                // the fields by the same rule, so the two places must change together.
                analyseEndpoint(
                    project,
                    {source, ConductorEndpointReference::cableCore(run->id(), wire.id(), side),
                     *wireEnds[i], side == CableSide::a ? wire.coreLeft : wire.coreRight},
                    findings);
            }
        }
    }
    for (const auto& single : project.singleWires()) {
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            // The local variable keeps the copied end alive while analyseEndpoint holds a
            // reference to it.
            const auto wireEnd = (side == CableSide::a ? single->sideA() : single->sideB())->copyWith();
            analyseEndpoint(project,
                            {EngineeringReviewSource::singleWire(single->id()),
                             ConductorEndpointReference::singleWire(single->id(), side), *wireEnd,
                             std::nullopt},
                            findings);
        }
    }
    // Cable cores and single wires are sorted together, so the order of the two loops shows only
    // between equal IDs.
    sortById(findings);
    return findings;
}

int LegacyPreparationReviewAnalyzer::registerReviews(CableProject& project) {
    const std::vector<LegacyPreparationReviewFinding> findings = analyze(project);
    const std::size_t before = project.engineeringReviews().size();
    // Endpoint and side are passed on just as the finding's id() uses them. Leaving them out would
    // break the match between finding and stored review.
    for (const auto& finding : findings)
        project.registerEngineeringReview(
            finding.code(), finding.explanation(), finding.source(),
            {.endpoint = finding.endpoint(), .side = finding.endpoint().side});
    return static_cast<int>(project.engineeringReviews().size() - before);
}

}  // namespace veltrion
