/*
 * Walks the cable runs, then the connectors, then the single wires, and appends what each one
 * needs to one shared list. Measured and counted material goes through add, which drops unusable
 * amounts; loose terminals go through addTerminal, which drops terminations that need no purchased
 * part. A lookup built once per call tells which conductor ends sit in a connector cavity, and
 * those get no loose terminal. Each requirement carries a description for people and a fingerprint
 * by which the parts list groups equal material.
 */
#include "bom/material_requirement_generator.h"

#include "models/conductor_end_lookup.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/heat_shrink.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_termination.h"
#include "utils/length_display_formatter.h"
#include "utils/number_text.h"
#include "utils/wire_gauge_conversion.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace veltrion {

namespace {

using Unit = MaterialRequirementUnit;
using Requirements = std::vector<std::shared_ptr<const MaterialRequirement>>;

// Stands for a missing size or length. As a quantity it makes add skip the entry, and as a size it
// keeps a cable from counting as uniform.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Appends a requirement whose quantity is finite and greater than zero, of
// the category that the source's kind causes.
void add(Requirements& list, const MaterialRequirementSource& source, const QString& description,
         std::vector<FingerprintValue> values, const char* kind, double quantity, Unit unit) {
    // A cable run without a cut length arrives here as not-a-number and leaves no entry, as does a
    // length of zero. BomQuantity throws on such amounts, so they have to be stopped before the
    // parts list is built.
    if (!std::isfinite(quantity) || !(quantity > 0)) return;
    list.push_back(std::make_shared<const MaterialRequirement>(
        source, materialRequirementCategory(source.kind()), description,
        MaterialRequirementFingerprint(MaterialRequirementFingerprint::currentSchemaVersion,
                                       QString::fromLatin1(kind), std::move(values)),
        quantity, unit));
}

// The English label of a terminal that has to be bought, or null for an end that needs none;
// addTerminal relies on the null to skip it. A new termination type needs a case here to reach the
// parts list.
const char16_t* terminalTypeLabel(TerminationType type) {
    switch (type) {
    case TerminationType::ferrule: return u"Ferrule";
    case TerminationType::ringTerminal: return u"Ring terminal";
    case TerminationType::forkTerminal: return u"Fork terminal";
    case TerminationType::pinTerminal: return u"Pin terminal";
    case TerminationType::maleBlade: return u"Male blade terminal";
    case TerminationType::femaleReceptacle: return u"Female receptacle terminal";
    case TerminationType::bulletMale: return u"Male bullet terminal";
    case TerminationType::bulletFemale: return u"Female bullet terminal";
    case TerminationType::none:
    case TerminationType::stripped:
    case TerminationType::tinned:
    case TerminationType::splice: return nullptr;
    }
    return nullptr;
}

// A loose terminal, for the termination types that fit a purchased part.
void addTerminal(Requirements& list, const MaterialRequirementSource& source,
                 const WireTermination& termination) {
    // Each call stands for one wire end and so for one piece, described for example as "Ring
    // terminal, insulated".
    const char16_t* label = terminalTypeLabel(termination.type());
    if (!label) return;
    const QString description = QString::fromUtf16(label) + QStringLiteral(", ") +
                                (termination.insulated() ? QStringLiteral("insulated")
                                                         : QStringLiteral("uninsulated"));
    // The amount is fixed at one, so the check in add is not needed, and the fingerprint comes
    // ready-made from the termination instead of from a list of values.
    list.push_back(std::make_shared<const MaterialRequirement>(
        source, materialRequirementCategory(source.kind()), description,
        MaterialRequirementFingerprint::terminal(termination),
        1.0, Unit::piece));
}

QString contactTechnologyLabel(ContactTechnology technology) {
    static constexpr std::array<const char16_t*, 7> labels{
        u"Unspecified", u"Crimp", u"Solder cup", u"IDC", u"Spring clamp", u"Fixed", u"Other"};
    // The label is picked by the enum's numeric value, so the array has to follow the order of
    // ContactTechnology. A value past the seven labels makes at() throw std::out_of_range.
    return QString::fromUtf16(labels.at(static_cast<std::size_t>(technology)));
}

// Joins the known properties with commas: a crimp socket for 0.5 to 1.5 mm² without further text
// gives "Crimp contact, socket, 0.5–1.5 mm²".
QString contactDescription(const ContactSpecification& specification) {
    static constexpr std::array<const char16_t*, 4> interfaces{u"unspecified interface", u"pin",
                                                               u"socket", u"neutral"};
    QStringList parts{
        contactTechnologyLabel(specification.technology()) + QStringLiteral(" contact"),
        QString::fromUtf16(interfaces.at(static_cast<std::size_t>(specification.interfaceForm())))};
    const auto& minimum = specification.minimumCrossSectionMm2();
    const auto& maximum = specification.maximumCrossSectionMm2();
    using G = MaterialRequirementGenerator;
    // The case with both limits has to come first, since each of the later tests would also match
    // it and show only one limit. Without limits the size is left out.
    if (minimum && maximum)
        parts << G::number(*minimum) + u'\u2013' + G::number(*maximum) + QStringLiteral(" mm²");
    else if (maximum)
        parts << QStringLiteral("max. ") + G::number(*maximum) + QStringLiteral(" mm²");
    else if (minimum)
        parts << QStringLiteral("min. ") + G::number(*minimum) + QStringLiteral(" mm²");
    if (!specification.technicalDescription().isEmpty()) parts << specification.technicalDescription();
    return parts.join(QStringLiteral(", "));
}

// The core's cross-section in mm², or not-a-number when none can be determined.
double wireSize(const Wire& wire) {
    return effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2).value_or(notANumber);
}

double singleWireSize(const SingleWire& wire) {
    return effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2())
        .value_or(notANumber);
}

// Describes the cable by core count, common core size, jacket colour and overall shield, for
// example "Cable, 3 cores, 0.75 mm², black jacket, braid shield". The text is coarser than the
// fingerprint, so different cables can share a description and still get separate lines.
QString cableDescription(const Cable& cable) {
    const std::size_t count = cable.wires.size();
    QStringList parts{QStringLiteral("Cable, ") + QString::number(count) +
                      (count == 1 ? QStringLiteral(" core") : QStringLiteral(" cores"))};
    if (count > 0) {
        const double first = wireSize(*cable.wires.front());
        // The size is shown only when all cores have the same usable one: 0.5, 0.5 and 0.75 give
        // no size. The loop stops at the first difference.
        bool uniform = std::isfinite(first) && first > 0;
        for (std::size_t i = 1; uniform && i < count; ++i) uniform = wireSize(*cable.wires[i]) == first;
        if (uniform) parts << MaterialRequirementGenerator::number(first) + QStringLiteral(" mm²");
    }
    parts << cable.construction()->outerJacket->color.name() + QStringLiteral(" jacket");
    static constexpr std::array<const char16_t*, 4> shields{u"no overall shield", u"braid shield",
                                                            u"foil shield", u"foil + braid shield"};
    // Picked by numeric value, so the labels have to keep the order of the shield type's values.
    parts << QString::fromUtf16(
        shields.at(static_cast<std::size_t>(cable.construction()->overallShield->type)));
    return parts.join(QStringLiteral(", "));
}

// The colour's name followed by each of its ARGB values.
void appendColor(std::vector<FingerprintValue>& values, const WireColor& color) {
    // Both name and values go in, so colours that share a name but differ in shade stay different
    // material.
    values.emplace_back(color.name());
    for (ArgbColor argb : color.colors()) values.emplace_back(static_cast<long long>(argb));
}

// Flattens the cable's build into one list of values. Counts stand before the wires, elements and
// groups so that their boundaries stay recognisable. Adding, removing or reordering values makes
// fingerprints stored with earlier assignments differ from new ones, and the parts list then marks
// those lines for review.
std::vector<FingerprintValue> cableFingerprint(const Cable& cable) {
    // A repeated wire ID takes its last position.
    std::unordered_map<QString, long long> positions;
    positions.reserve(cable.wires.size());
    for (std::size_t i = 0; i < cable.wires.size(); ++i)
        positions[cable.wires[i]->id()] = static_cast<long long>(i);
    // Groups refer to wires by position instead of by ID, so cables of the same build match
    // although their wire IDs differ. With wires w1, w2 and w3, a pair of w1 and w3 is written as
    // 0 and 2. An ID that is not in the cable gives -1, which is no valid position.
    const auto positionOf = [&](const QString& wireId) -> long long {
        const auto found = positions.find(wireId);
        return found == positions.end() ? -1 : found->second;
    };

    const CableConstruction& construction = *cable.construction();
    std::vector<FingerprintValue> values;
    appendColor(values, construction.outerJacket->color);
    values.emplace_back(enumName(construction.overallShield->type));
    values.emplace_back(construction.innerJacket->enabled);
    // The colour of a switched-off inner jacket is left out, so changing it does not turn the
    // cable into different material.
    if (construction.innerJacket->enabled) appendColor(values, construction.innerJacket->color);
    values.emplace_back(cable.wiresAreShielded);
    values.emplace_back(static_cast<long long>(cable.wires.size()));
    for (const auto& wire : cable.wires) {
        appendColor(values, wire->color);
        // A wire without an area (a gauge outside the table, kept from an
        // older file) gives an empty value: a not-a-number would never equal
        // itself, so an assigned part would always look stale, and it cannot
        // be stored in a project file.
        const std::optional<double> area =
            effectiveCrossSectionMm2(wire->awg(), wire->useAwg(), wire->crossSectionMm2);
        if (area)
            values.emplace_back(*area);
        else
            values.emplace_back();
    }
    values.emplace_back(static_cast<long long>(construction.internalElements.size()));
    for (const auto& element : construction.internalElements) {
        values.emplace_back(enumName(element->type));
        appendColor(values, element->color);
    }
    values.emplace_back(static_cast<long long>(cable.wireGroups.size()));
    for (const auto& group : cable.wireGroups) {
        values.emplace_back(enumName(group->type));
        values.emplace_back(static_cast<long long>(group->wireIds.size()));
        for (const QString& wireId : group->wireIds) values.emplace_back(positionOf(wireId));
        values.emplace_back(enumName(group->shieldType));
        // A group without a drain wire gets -1 as well, so this place in the list is always
        // filled.
        values.emplace_back(group->drainWireId ? positionOf(*group->drainWireId) : -1LL);
        values.emplace_back(enumName(group->construction->mode));
        // The lay length matters only for twisted groups; a value kept in any other group has no
        // effect on the fingerprint.
        if (group->construction->mode == WireGroupConstructionMode::twisted)
            values.emplace_back(group->construction->layLengthMm);
    }
    return values;
}

// Adds the cable, then for side A and side B the sleeves and loose terminals, and last the
// coverings. Each entry stands alone: a run without a cut length loses its cable entry but keeps
// the others.
void addCableRun(Requirements& list, const CableRun& run, const ConductorEndLookup& lookup) {
    const Cable& cable = *run.cable();
    add(list, MaterialRequirementSource::cableRun(run.id()), cableDescription(cable),
        cableFingerprint(cable), "cable", run.rawCableCutLengthMm().value_or(notANumber), Unit::millimetre);

    for (CableSide side : {CableSide::a, CableSide::b}) {
        const CableEnd& end = side == CableSide::a ? *run.sideA() : *run.sideB();
        // Sleeves are added before the connector test below, because its continue leaves the rest
        // of this side; an end fitted with a connector still needs its heat shrink.
        for (const HeatShrink& sleeve : end.heatShrinks)
            add(list, MaterialRequirementSource::heatShrink(run.id(), sleeve.id(), side),
                QStringLiteral("Heat shrink, ") + heatShrinkColorEnglishName(sleeve.color()),
                {enumName(sleeve.color()), enumName(sleeve.targetType())}, "heatShrink", sleeve.lengthMm(),
                Unit::millimetre);
        // A cable end fitted with a project connector needs no loose terminals.
        if (end.connectorId && !end.connectorId->isEmpty()) continue;
        // Core k belongs to wire end k. The shorter list sets the limit, so surplus cores or wire
        // ends get no terminal and nothing is read past the end.
        const std::size_t count = std::min(cable.wires.size(), end.wireEnds.size());
        for (std::size_t k = 0; k < count; ++k) {
            const QString& wireId = cable.wires[k]->id();
            // A core can sit in a connector cavity although its cable end names no connector, so
            // each core is looked up separately by run, wire and side.
            if (lookup.cavityHolding(ConductorEndpointReference::cableCore(run.id(), wireId, side))) continue;
            addTerminal(list, MaterialRequirementSource::cableWireTerminal(run.id(), wireId, side),
                        *end.wireEnds[k]->termination);
        }
    }

    for (const HarnessCovering& covering : cable.harnessCoverings) {
        // Only braided sleeves and conduits are listed as material; any other covering type gives
        // null and is skipped.
        const char16_t* description = covering.type() == HarnessCoveringType::braidedSleeve ? u"Braided sleeve"
                                      : covering.type() == HarnessCoveringType::conduit     ? u"Conduit"
                                                                                            : nullptr;
        if (!description) continue;
        add(list, MaterialRequirementSource::harnessCovering(run.id(), covering.id()),
            QString::fromUtf16(description), {enumName(covering.type())},
            "harnessCovering", covering.lengthMm(), Unit::millimetre);
    }
}

// Adds the connector itself, one contact for each filled cavity, and the backshell and boot if
// present, each as one piece.
void addConnector(Requirements& list, const Connector& connector) {
    const ConnectorMaterialSourceOptions owner{.projectConnectorId = connector.id()};
    std::vector<FingerprintValue> values{enumName(connector.type().family()),
                                         enumName(connector.type().variant())};
    // The cavity designations are part of the material: connectors of the same family and variant
    // but with different designations get different fingerprints.
    for (const ConnectorCavity& cavity : connector.cavities()) values.emplace_back(cavity.designation());
    add(list, MaterialRequirementSource::connector(connector.id(), owner),
        QStringLiteral("Connector, ") + connector.type().label(), std::move(values), "connector", 1, Unit::piece);

    for (const ConnectorCavity& cavity : connector.cavities()) {
        // An empty cavity needs no contact and adds nothing.
        if (!cavity.contact()) continue;
        const ContactSpecification& specification = cavity.contact()->specification();
        // A missing limit becomes an empty value and not zero, so that "no minimum" stays distinct
        // from a minimum of 0.
        const auto optionalNumber = [](const std::optional<double>& value) {
            return value ? FingerprintValue(*value) : FingerprintValue();
        };
        add(list, MaterialRequirementSource::contact(cavity.contact()->id(), connector.id()),
            contactDescription(specification),
            {specification.technicalDescription(), enumName(specification.technology()),
             enumName(specification.interfaceForm()), optionalNumber(specification.minimumCrossSectionMm2()),
             optionalNumber(specification.maximumCrossSectionMm2())},
            "contact", 1, Unit::piece);
    }

    using G = MaterialRequirementGenerator;
    // The length describes the part and is not the amount, which is one piece. The fingerprint
    // takes the exact length, while the description shows at most six decimals.
    if (const auto& backshell = connector.backshell())
        add(list, MaterialRequirementSource::backshell(backshell->id(), owner),
            QStringLiteral("Backshell, ") + G::number(backshell->lengthMm()) + QStringLiteral(" mm"),
            {backshell->lengthMm()}, "backshell", 1, Unit::piece);
    if (const auto& boot = connector.boot())
        add(list, MaterialRequirementSource::boot(boot->id(), owner),
            QStringLiteral("Connector boot, ") + G::number(boot->lengthMm()) + QStringLiteral(" mm"),
            {boot->lengthMm()}, "boot", 1, Unit::piece);
}

// Adds the wire by its length, then a loose terminal for each end that is not in a cavity. The
// terminals do not depend on the wire entry: they are added even when its length is unusable.
void addSingleWire(Requirements& list, const SingleWire& wire, const ConductorEndLookup& lookup) {
    const double size = singleWireSize(wire);
    std::vector<FingerprintValue> values;
    appendColor(values, wire.color());
    values.emplace_back(size);
    add(list, MaterialRequirementSource::singleWire(wire.id()),
        QStringLiteral("Single wire, ") + MaterialRequirementGenerator::number(size) + QStringLiteral(" mm², ") +
            wire.color().name(),
        std::move(values), "singleWire", wire.lengthMm(), Unit::millimetre);
    for (CableSide side : {CableSide::a, CableSide::b}) {
        // Skips this side only; the other end can still need a terminal.
        if (lookup.cavityHolding(ConductorEndpointReference::singleWire(wire.id(), side))) continue;
        const WireEnd& end = side == CableSide::a ? *wire.sideA() : *wire.sideB();
        addTerminal(list, MaterialRequirementSource::singleWireTerminal(wire.id(), side), *end.termination);
    }
}

}  // namespace

QString MaterialRequirementGenerator::number(double value) {
    // Has to come first: not-a-number differs from its own truncation and would otherwise be taken
    // for a value with decimals.
    if (std::isnan(value)) return QStringLiteral("NaN");
    // 0.5 becomes "0.500000" and then "0.5". Whole numbers and infinities equal their truncation
    // and go on to the lines below.
    if (value != std::trunc(value)) return trimDecimalZeros(toFixed(value, 6));
    if (value == 0) return QStringLiteral("0");  // also -0.0
    if (std::isinf(value) || std::fabs(value) < 1e21) return toFixed(value, 0);
    // Whole values from 1e21 upwards; the 'f' format writes them without an exponent.
    return QString::number(value, 'f', 0);
}

// The order of the three loops is visible in the result: the parts list takes its description from
// the first requirement of a group and keeps this order among lines that sort as equal.
Requirements MaterialRequirementGenerator::generate(const CableProject& project) {
    // Built before the loops because cable runs and single wires both ask it about cavities, which
    // belong to the connectors.
    const ConductorEndLookup lookup(project);
    Requirements list;
    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) addCableRun(list, *run, lookup);
    for (const Connector& connector : project.connectors()) addConnector(list, connector);
    for (const std::shared_ptr<SingleWire>& wire : project.singleWires()) addSingleWire(list, *wire, lookup);
    return list;
}

}  // namespace veltrion
