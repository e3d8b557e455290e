/*
 * Turns a seed into a varied cable project in two steps. randomShape draws the choices into a
 * RandomShape, a plain description with zero-based wire indices and sides 0 and 1; the build
 * functions then translate that shape into model objects, which refer to each other by ID strings.
 * The draw functions fill one shared shape in a fixed order, since later ones read what earlier
 * ones settled, while each feature takes its random numbers from its own engine.
 * buildRandomProject ends by checking that the model kept what was drawn; describeRandomProject
 * draws the same shape again and puts it into words.
 */
#include "support/random_projects.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/connector_type.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/individual_wire_shield.h"
#include "models/jacket_window.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "utils/enum_info.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltrion::testing_support {

namespace {

// Serves both as the ID of the cable run and in the cable core references of the cavities. The two
// must agree, or the cavities would point at a run that the project does not have.
const QString runId = QStringLiteral("R1");

// Index 0 gives "w1". Wires, group members, drains, sleeves, splices, cavities and shield
// terminations take their wire IDs from here, so a change of the form stays consistent among them.
QString wireId(std::size_t index) { return QStringLiteral("w") + QString::number(index + 1); }
// Keeps the IDs of the two cable ends apart, as in "sleeve_a_1" and "sleeve_b_1", or the
// connectors "Xa" and "Xb".
QChar sideLetter(std::size_t side) { return side == 0 ? u'a' : u'b'; }

// Every feature draws from an engine of its own, seeded by the project's
// seed, the feature's number and the side it is drawn for: a change in one
// feature's odds (or in how many draws it takes) does not move another
// feature's draws. The numbers are fixed: a new feature takes a new one.
enum class Feature : std::uint32_t {
    // Each enumerator after this one takes its predecessor's number plus one, from cableLength = 2
    // to presentation = 39. Inserting or removing one in the middle therefore renumbers those
    // behind it and changes the project of nearly any seed; a new feature goes at the end.
    wireCount = 1,
    cableLength,
    breakouts,
    coreLengths,
    gauge,
    jacketColour,
    wireColours,
    labelMode,
    customLabels,
    groups,
    groupDetails,
    drains,
    individualShields,
    overallShield,
    pullBacks,
    innerJacket,
    cableId,
    splices,
    connector,
    connectorType,
    connectorReference,
    seating,
    cavities,
    backshell,
    boot,
    terminations,
    preparations,
    exposure,
    cableSleeves,
    groupSleeves,
    wireSleeves,
    markers,
    identifications,
    shieldTerminations,
    prints,
    windows,
    coverings,
    singleWires,
    presentation,
};

// The draws of one feature. The engine's output and the seed sequence's
// are fixed by the standard, and the picks are made from them by
// remainders, so a seed gives the same values everywhere.
class Draw {
public:
    // Two Draws made with the same three values replay the same sequence. Features that are not
    // drawn by side leave `side` at 0; a caller that needs further streams of one feature passes
    // other numbers, as drawSingleWires does with 2 and up.
    Draw(std::uint32_t seed, Feature feature, std::size_t side = 0) {
        std::seed_seq sequence{seed, static_cast<std::uint32_t>(feature), static_cast<std::uint32_t>(side)};
        engine_.seed(sequence);
    }

    // `count` must not be 0, as the remainder would be undefined. Callers that draw from a list
    // which may be empty check that first.
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(engine_() % count); }
    // From `low` to `high`, both included.
    std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
    // True `in` times out of `of`.
    bool chance(std::size_t in, std::size_t of) { return below(of) < in; }
    // The result refers into `values`. Many callers pass a temporary array, which ends with the
    // full expression, so the picked value has to be copied at once and not bound to a reference.
    // An entry that is listed twice is twice as likely.
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& values) {
        return values[below(N)];
    }
    // An index into `weights`, each as likely as its weight.
    template <std::size_t N>
    std::size_t weighted(const std::array<std::size_t, N>& weights) {
        // With the weights {2, 1, 1} the roll is 0 to 3: 0 and 1 give index 0; 2 becomes 0 after
        // the first weight is taken off and gives index 1; 3 gives index 2. An index of weight 0
        // is never chosen, which callers use to rule out a choice. The weights must not all be 0.
        std::size_t roll = below(std::accumulate(weights.begin(), weights.end(), std::size_t{0}));
        for (std::size_t i = 0; i < N; ++i) {
            if (roll < weights[i]) return i;
            roll -= weights[i];
        }
        // Not reached, since the roll starts below the sum of the weights; the function needs a
        // return here all the same.
        return N - 1;
    }

private:
    std::mt19937 engine_;
};

// Texts of every length a user types, in both languages.
const std::array<QString, 10> shortWireLabels{
    QStringLiteral("PE"),    QStringLiteral("GND"),   QStringLiteral("24V"),      QStringLiteral("0V"),
    QStringLiteral("CAN H"), QStringLiteral("CAN L"), QStringLiteral("Signal +"), QStringLiteral("Signal -"),
    QStringLiteral("A"),     QStringLiteral("Shield")};
const std::array<QString, 5> longWireLabels{
    QStringLiteral("Temperaturfühler Vorlauf"), QStringLiteral("Drehzahlsensor Ausgang"),
    QStringLiteral("Motor brake release"), QStringLiteral("Endschalter oben Rückmeldung"),
    QStringLiteral("Encoder channel A inverted")};
const std::array<QString, 5> shortGroupNames{QStringLiteral("Sensor"), QStringLiteral("CAN"), QStringLiteral("RS485"),
                                             QStringLiteral("Enc A"), QStringLiteral("PT100")};
const std::array<QString, 5> longGroupNames{
    QStringLiteral("Temperaturfühler Rücklauf"), QStringLiteral("Drehgeber Spur A/B"),
    QStringLiteral("Bremsansteuerung Motor 3"), QStringLiteral("Encoder feedback channel"),
    QStringLiteral("Datenleitung Feldbus")};
const std::array<QString, 6> shortSleeveLabels{QStringLiteral("HS1"), QStringLiteral("W1"), QStringLiteral("X1"),
                                               QStringLiteral("24V"), QStringLiteral("L1"), QStringLiteral("A")};
const std::array<QString, 4> longSleeveLabels{
    QStringLiteral("Kennzeichnung 24V Versorgung"), QStringLiteral("Schirmauflage Gehäuse"),
    QStringLiteral("Motor 3 brake"), QStringLiteral("Drain to housing")};

// One conductor end of the cable.
struct EndShape {
    TerminationType type = TerminationType::none;
    bool insulated = false;
    double terminationMm = 8;
    // Empty where no strip length is given. A tin length is set only together with a strip length,
    // since endShape limits it by that.
    std::optional<double> stripMm;
    std::optional<double> tinMm;
};

// One wire of the cable. The arrays are indexed by side, 0 for A and 1 for B. Both mm2 and awg are
// filled in, and useAwg tells the model which of them counts; the label is filled in whatever the
// cable's label mode is.
struct WireShape {
    std::array<double, 2> breakoutMm{40, 40};
    std::array<double, 2> coreMm{6, 6};
    WireColor color = basicWireColor(u"Black");
    QString label;
    double mm2 = 0.5;
    bool useAwg = false;
    int awg = 20;
    std::optional<IndividualWireShield> shield;
};

// A group covers the neighbouring wires first to first + size - 1, so no list of members is
// needed. The drain is the index of a wire outside the group, and shieldMm holds a length for each
// side.
struct GroupShape {
    WireGroupType type = WireGroupType::pair;
    std::size_t first = 0;
    std::size_t size = 2;
    GroupShieldType shield = GroupShieldType::none;
    QString name;
    bool twisted = true;
    double layMm = 25;
    std::array<double, 2> shieldMm{10, 10};
    std::optional<std::size_t> drain;
};

// For a sleeve over the cable `wires` stays empty; for a group it lists the covered wires in
// ascending order, and for a wire it holds that one. A negative offset puts part of the sleeve on
// the cable body.
struct SleeveShape {
    HeatShrinkTargetType target = HeatShrinkTargetType::cable;
    std::vector<std::size_t> wires;
    double lengthMm = 25;
    HeatShrinkColor color = HeatShrinkColor::black;
    QString label;
    double offsetMm = 0;
    // For the description: "over a splice", "over pair 2", ...
    QString over;
};

struct MarkerShape {
    CableEndMarkerType type = CableEndMarkerType::flag;
    QString text;
    WireColor color = basicWireColor(u"White");
};

// The order matters: drawEndMarks casts an index into its five weights to this type, so a new
// value needs a weight at the same place.
enum class ShieldEnd { none, cutBack, conductor, shell, backshell };

// The wires are zero-based, ascending and at least two by the time a splice is put into the shape.
// They are joined at one side of the cable; the same wire may be in another splice at the other
// side.
struct SpliceShape {
    std::size_t side = 1;
    std::vector<std::size_t> wires;
    QString reference;
};

// Where an end of a single wire goes.
enum class LooseEnd { free, ownConnector, cableEndConnector };

// A wire outside the cable. Both arrays are indexed by the wire's own ends, 0 for A and 1 for B,
// which are not the sides of the cable; cableSide counts only where `go` is cableEndConnector.
struct SingleWireShape {
    WireColor color = basicWireColor(u"Black");
    QString label;
    double lengthMm = 200;
    double mm2 = 0.75;
    std::array<EndShape, 2> ends;
    std::array<LooseEnd, 2> go{LooseEnd::free, LooseEnd::free};
    // For an end in a cable-end connector: the cable side whose connector.
    std::array<std::size_t, 2> cableSide{0, 1};
};

// One end of the cable. The backshell, the boot and the seating are drawn even when the end has no
// connector; they then have no effect, because endConnector is called only for an end that has
// one.
struct SideShape {
    bool connector = true;
    // An index into connectorTypeCatalogue().
    std::size_t connectorType = 1;
    QString reference;
    bool reversed = false;
    std::size_t spareCavities = 0;
    std::size_t designationStyle = 0;
    std::optional<double> backshellMm;
    std::optional<double> bootMm;
    std::vector<EndShape> ends;
    // The length of jacket taken off at this end. It shortens the body on which drawJacket places
    // windows and coverings.
    std::optional<double> exposureMm;
    std::vector<SleeveShape> sleeves;
    std::vector<MarkerShape> markers;
    std::vector<QString> identifications;
    ShieldEnd overallShieldEnd = ShieldEnd::none;
    // The wire on which the overall shield lands; read only when overallShieldEnd is `conductor`.
    std::size_t overallShieldWire = 0;
    // Per group (in group order).
    std::vector<ShieldEnd> groupShieldEnds;
};

// The fields for all three placement modes are filled in whichever mode is drawn; `mode` is passed
// to the model along with them.
struct PrintShape {
    QString text;
    CableJacketMarkingPlacementMode mode = CableJacketMarkingPlacementMode::preset;
    CableJacketMarkingPosition position = CableJacketMarkingPosition::center;
    CableJacketMarkingOrientation orientation = CableJacketMarkingOrientation::horizontal;
    double positionMm = 0;
    double repeatStartMm = 100;
    double repeatDistanceMm = 300;
};

// The whole project as plain values, without model objects or IDs. Since buildRandomProject and
// describeRandomProject both start from it, the description of a seed fits the project of that
// seed.
struct RandomShape {
    std::size_t wireCount = 2;
    double lengthMm = 1000;
    std::vector<WireShape> wires;
    WireColor jacketColor = basicWireColor(u"Grey");
    WireLabelMode labelMode = WireLabelMode::numbers;
    std::vector<GroupShape> groups;
    ShieldMode shieldMode = ShieldMode::normal;
    OverallShieldType overallShield = OverallShieldType::braid;
    std::array<double, 2> pullBackMm{15, 15};
    bool innerJacket = false;
    std::size_t fillers = 0;
    QString cableId;
    bool showCableId = true;
    std::vector<SpliceShape> splices;
    std::array<SideShape, 2> sides;
    std::vector<PrintShape> prints;
    // Start and length of each window along the jacket body, in order.
    std::vector<std::pair<double, double>> windows;
    // Type, then start and length along the jacket body, in that order; buildCable has to swap the
    // two lengths for the model's constructor.
    std::vector<std::pair<HarnessCoveringType, std::pair<double, double>>> coverings;
    std::vector<SingleWireShape> singleWires;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
};

// Looks at the given side only: a wire spliced at side A still gets a filled cavity in the
// connector of side B.
bool spliced(const RandomShape& shape, std::size_t side, std::size_t wire) {
    return std::ranges::any_of(shape.splices, [&](const SpliceShape& splice) {
        return splice.side == side && std::ranges::find(splice.wires, wire) != splice.wires.end();
    });
}

// Never less than 2, which the group, splice and sleeve draws rely on. Four seeds in five give 2
// to 12 wires from a list whose repeated entries serve as weights (4 stands there three times in
// fifteen); the others give 13 to 40.
std::size_t wireCountOf(std::uint32_t seed) {
    Draw draw(seed, Feature::wireCount);
    // Mostly small cables, now and then a large one.
    if (draw.chance(4, 5)) return draw.pick(std::array<std::size_t, 15>{2, 2, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 8, 10, 12});
    return draw.between(13, 40);
}

// The three numbers are the weights of no label, a short one and a long one: 2, 2, 1 leaves two
// labels in five empty. The text takes a second draw only when there is one, so a label's kind
// also shifts the draws that follow it in the same feature.
QString labelFrom(Draw& draw, std::size_t noneIn, std::size_t shortIn, std::size_t longIn,
                  const auto& shortTexts, const auto& longTexts) {
    const std::size_t kind = draw.weighted(std::array<std::size_t, 3>{noneIn, shortIn, longIn});
    if (kind == 0) return {};
    return kind == 1 ? draw.pick(shortTexts) : draw.pick(longTexts);
}

// A conductor end the model accepts: bare ends are stripped, tinned ends
// tinned, a tin length never exceeds the strip length.
EndShape endShape(Draw& kinds, Draw& lengths, std::optional<TerminationType> uniform) {
    // This table and the weights below belong together by position: ferrule is the fourth entry
    // and has the fourth weight, 20 out of 95. A new type needs an entry in both and the larger
    // size in both.
    static constexpr std::array<TerminationType, 12> types{
        TerminationType::none,         TerminationType::stripped,     TerminationType::tinned,
        TerminationType::ferrule,      TerminationType::ringTerminal, TerminationType::forkTerminal,
        TerminationType::pinTerminal,  TerminationType::maleBlade,    TerminationType::femaleReceptacle,
        TerminationType::bulletMale,   TerminationType::bulletFemale, TerminationType::splice};
    static constexpr std::array<std::size_t, 12> weights{10, 10, 12, 20, 10, 6, 8, 5, 5, 3, 3, 3};
    EndShape end;
    // With a given type no draw is spent on it. Insulation and lengths are still drawn for this
    // end, so ends of one type are alike in type but not in every detail.
    end.type = uniform ? *uniform : types[kinds.weighted(weights)];
    // The draw is taken only for types that can be insulated, so an end never claims an insulation
    // that its type does not support.
    end.insulated = supportsInsulation(end.type) && kinds.chance(2, 5);
    end.terminationMm = kinds.pick(std::array<double, 6>{4, 6, 8, 10, 15, 20});
    const bool bare = end.type == TerminationType::stripped || end.type == TerminationType::tinned;
    // Bare ends get a strip length without a draw for whether they have one; the others get one
    // half of the time.
    if (bare || lengths.chance(1, 2)) end.stripMm = lengths.pick(std::array<double, 7>{4, 5, 6, 8, 10, 12, 15});
    // A tinned end has its strip length from the step above, so reading it here is valid. The
    // smaller value wins: a strip length of 4 with a drawn tin length of 8 gives 4. Other stripped
    // ends are tinned one time in five.
    if (end.type == TerminationType::tinned || (end.stripMm && lengths.chance(1, 5))) {
        end.tinMm = std::min(*end.stripMm, lengths.pick(std::array<double, 5>{2, 3, 4, 5, 8}));
    }
    return end;
}

// The ends come back in wire order, one for each cable wire, and are later handed to the CableEnd
// in that order. Types and lengths have separate engines, so new odds for the types leave the
// strip and tin lengths' engine unchanged.
std::vector<EndShape> endShapes(std::uint32_t seed, std::size_t side, std::size_t wires) {
    Draw kinds(seed, Feature::terminations, side);
    Draw lengths(seed, Feature::preparations, side);
    // Stays empty where each end is to draw its own type. Otherwise a whole end is drawn just for
    // its type and the rest of it is dropped; its draws are still used up, so leaving out that
    // sample would change the ends that follow.
    std::optional<TerminationType> uniform;
    // Most ends of one side are made alike.
    if (kinds.chance(2, 3)) uniform = endShape(kinds, lengths, std::nullopt).type;
    std::vector<EndShape> ends;
    for (std::size_t i = 0; i < wires; ++i) ends.push_back(endShape(kinds, lengths, uniform));
    return ends;
}

// Casts an index to the enum, which needs the colours to be numbered from 0 without gaps, one for
// each name.
HeatShrinkColor sleeveColour(Draw& draw) {
    return static_cast<HeatShrinkColor>(draw.below(EnumInfo<HeatShrinkColor>::names.size()));
}

double sleeveLength(Draw& draw) {
    // Short sleeves (10-30 mm) as often as long ones.
    return draw.chance(1, 2) ? draw.pick(std::array<double, 5>{10, 15, 20, 25, 30})
                             : draw.pick(std::array<double, 5>{35, 40, 50, 60, 100});
}

// Fills the wires' properties one feature after the other. Each block has its own engine, which
// ends with the block, so the blocks can be changed one by one without moving the values of the
// others.
void drawWires(std::uint32_t seed, RandomShape& shape) {
    const std::size_t n = shape.wireCount;
    // Has to come first: the blocks below write into existing wires by index or loop over them,
    // and would do nothing or run out of bounds on an empty list.
    shape.wires.resize(n);
    {
        Draw draw(seed, Feature::breakouts);
        constexpr std::array<double, 9> breakouts{20, 30, 40, 50, 60, 80, 100, 150, 200};
        for (std::size_t side = 0; side < 2; ++side) {
            // Drawn before the pattern and also when the pattern does not use it, so each side
            // starts with the same two draws.
            const double base = draw.pick(breakouts);
            // Alike, staggered in pairs, or each its own.
            const std::size_t pattern = draw.weighted(std::array<std::size_t, 3>{2, 1, 1});
            for (std::size_t i = 0; i < n; ++i) {
                // The second pattern divides whole numbers: with a base of 40, the first three
                // wires get 40, the next four 45 and the next four 50. Only the third pattern
                // takes a draw for each wire.
                shape.wires[i].breakoutMm[side] = pattern == 0   ? base
                                                  : pattern == 1 ? base + 5 * double((i + 1) / 4)
                                                                 : draw.pick(breakouts);
            }
        }
    }
    {
        Draw draw(seed, Feature::coreLengths);
        constexpr std::array<double, 6> cores{3, 5, 6, 8, 10, 15};
        for (std::size_t side = 0; side < 2; ++side) {
            const bool alike = draw.chance(3, 4);
            const double base = draw.pick(cores);
            // The base is drawn in either case; unlike ends then draw again for each wire and may
            // still come out equal.
            for (WireShape& wire : shape.wires) wire.coreMm[side] = alike ? base : draw.pick(cores);
        }
    }
    {
        Draw draw(seed, Feature::gauge);
        // One choice for the whole cable, so a cable does not mix the two units. The sizes below
        // are drawn in both units regardless of it.
        const bool awg = draw.chance(3, 20);
        const double mm2 = draw.pick(std::array<double, 9>{0.14, 0.25, 0.34, 0.5, 0.75, 1, 1.5, 2.5, 4});
        const int gauge = static_cast<int>(draw.between(16, 28));
        const bool alike = draw.chance(4, 5);
        for (WireShape& wire : shape.wires) {
            wire.useAwg = awg;
            // Where the wires differ, each takes one draw for the gauge and one for the
            // cross-section, in this order; changing the order would change the sizes that a seed
            // gives.
            wire.awg = alike ? gauge : static_cast<int>(draw.between(16, 28));
            wire.mm2 = alike ? mm2 : draw.pick(std::array<double, 4>{0.25, 0.5, 0.75, 1.5});
        }
    }
    {
        Draw draw(seed, Feature::wireColours);
        const std::size_t scheme = draw.weighted(std::array<std::size_t, 3>{2, 1, 1});
        for (std::size_t i = 0; i < n; ++i) {
            // Schemes 0 and 1 go through their list in order and start again at its end: with a
            // list of ten, the eleventh wire has the colour of the first. Scheme 2 draws each
            // wire's colour, so neighbours may be alike.
            const std::vector<WireColor>& pool = scheme == 0 ? din47100WireColors()
                                                 : scheme == 1 ? basicWireColors()
                                                               : selectableWireColors();
            shape.wires[i].color = scheme == 2 ? pool[draw.below(pool.size())] : pool[i % pool.size()];
        }
    }
    {
        Draw draw(seed, Feature::labelMode);
        // Out of 20 seeds, on average 9 number the wires, 4 use letters and 7 show the custom
        // labels.
        shape.labelMode = std::array{WireLabelMode::numbers, WireLabelMode::letters,
                                     WireLabelMode::custom}[draw.weighted(std::array<std::size_t, 3>{9, 4, 7})];
    }
    {
        // Each wire draws its label whatever the label mode is, so a custom label can also be
        // present on a cable that shows numbers or letters.
        Draw draw(seed, Feature::customLabels);
        for (WireShape& wire : shape.wires) wire.label = labelFrom(draw, 2, 2, 1, shortWireLabels, longWireLabels);
    }
    {
        Draw draw(seed, Feature::individualShields);
        // None, a few wires, or every wire.
        const std::size_t reach = draw.weighted(std::array<std::size_t, 3>{14, 4, 2});
        constexpr std::array materials{IndividualWireShieldMaterial::braid, IndividualWireShieldMaterial::foil,
                                       IndividualWireShieldMaterial::foilAndBraid};
        // Draws the shield of one wire at one end. A normal end has no length of its own; an
        // exposed or pulled back one takes a length as a further draw.
        const auto shieldEnd = [&] {
            const std::size_t mode = draw.weighted(std::array<std::size_t, 3>{2, 1, 1});
            if (mode == 0) return IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt);
            return IndividualWireShieldEnd(
                mode == 1 ? IndividualWireShieldMode::exposed : IndividualWireShieldMode::pulledBack,
                draw.pick(std::array<double, 4>{3, 5, 10, 15}));
        };
        for (WireShape& wire : shape.wires) {
            // In the middle case each wire has a chance of one in four, so a cable may still end
            // up without any shielded wire.
            if (reach == 0 || (reach == 1 && !draw.chance(1, 4))) continue;
            const IndividualWireShieldMaterial material = draw.pick(materials);
            // Side A is drawn into a variable first. Were both calls arguments of the constructor,
            // the language would not fix which of them draws first, and a seed could give
            // different shields with different compilers.
            const IndividualWireShieldEnd a = shieldEnd();
            wire.shield = IndividualWireShield(material, a, shieldEnd());
        }
    }
}

// Walks through the wires once and either starts a group at the current wire or goes on to the
// next. As a group moves the walk past its last member, groups never overlap and stand in
// ascending order. Details have their own engine, so new odds for a shield or a name do not
// regroup the wires.
void drawGroups(std::uint32_t seed, RandomShape& shape) {
    const std::size_t n = shape.wireCount;
    Draw draw(seed, Feature::groups);
    Draw details(seed, Feature::groupDetails);
    // No groups, a few, many, or the whole cable in pairs.
    const std::size_t density = draw.weighted(std::array<std::size_t, 4>{5, 7, 5, 3});
    // Without groups there is nothing to find drains for either, so the function can end here.
    if (density == 0) return;
    for (std::size_t i = 0; i + 1 < n;) {
        // The dense case takes no draw: it pairs the wires from the first on, and an odd wire
        // count leaves the last wire alone. Otherwise a group starts at one wire in three, or at
        // two in three.
        const bool start = density == 3 || (density == 1 ? draw.chance(1, 3) : draw.chance(2, 3));
        if (!start) {
            ++i;
            continue;
        }
        GroupShape group;
        // Pairs, triples and quads in the ratio 12 to 3 to 5; the index set here decides both the
        // type and the size, which have to agree.
        const std::size_t kind = density == 3 ? 0 : draw.weighted(std::array<std::size_t, 3>{12, 3, 5});
        group.type = kind == 2 ? WireGroupType::quad : kind == 1 ? WireGroupType::custom : WireGroupType::pair;
        group.size = kind == 2 ? 4 : kind == 1 ? 3 : 2;
        group.first = i;
        // A group that would run past the last wire is given up and the walk goes on one wire
        // further. With 5 wires, a quad drawn at index 3 would need indices up to 6; the walk
        // moves to 4 and ends there.
        if (i + group.size > n) {
            ++i;
            continue;
        }
        // Drawn only for groups that fit, so a group given up above takes nothing from this
        // engine.
        group.shield = std::array{GroupShieldType::none, GroupShieldType::foil, GroupShieldType::braid,
                                  GroupShieldType::foilAndBraid}[details.weighted(std::array<std::size_t, 4>{8, 5, 4, 3})];
        group.name = labelFrom(details, 11, 5, 4, shortGroupNames, longGroupNames);
        group.twisted = details.chance(17, 20);
        group.layMm = details.pick(std::array<double, 3>{12, 25, 40});
        // One length for each side, A first.
        for (double& length : group.shieldMm) length = details.pick(std::array<double, 5>{5, 10, 15, 20, 30});
        shape.groups.push_back(group);
        i += group.size;
    }
    // A drain for some shielded groups: the nearest wire in no group and
    // serving no other drain, after the group first.
    Draw drains(seed, Feature::drains);
    // Marks the members of all groups before the first drain is looked for; otherwise a group
    // could take a wire of a later group as its drain.
    std::vector<bool> taken(n, false);
    for (const GroupShape& group : shape.groups)
        for (std::size_t k = 0; k < group.size; ++k) taken[group.first + k] = true;
    for (GroupShape& group : shape.groups) {
        // Unshielded groups are passed over without a draw.
        if (group.shield == GroupShieldType::none || !drains.chance(1, 2)) continue;
        std::optional<std::size_t> drain;
        // Looks outwards in turns, behind the group before in front of it. For a group of the
        // wires 2 and 3 the order is 4, 1, 5, 0, then 6 and up, and the first free wire is taken.
        for (std::size_t distance = 0; distance < n && !drain; ++distance) {
            const std::size_t after = group.first + group.size + distance;
            if (after < n && !taken[after]) drain = after;
            // The comparison comes before the subtraction because the indices are unsigned: in
            // front of wire 0 the result would wrap round to a huge index.
            if (!drain && group.first >= distance + 1 && !taken[group.first - distance - 1])
                drain = group.first - distance - 1;
        }
        // No free wire is left, as in a cable that is fully paired; the group then stays shielded
        // without a drain.
        if (!drain) continue;
        // Keeps a second group from taking the same wire.
        taken[*drain] = true;
        group.drain = drain;
    }
}

// Draws what concerns the cable as a whole. It needs nothing but the seed, while the sleeves, end
// marks and jacket later read the cable ID, the shield and the length from here.
void drawCable(std::uint32_t seed, RandomShape& shape) {
    {
        Draw draw(seed, Feature::cableLength);
        // 1000 stands in the list twice and so comes up twice as often. The shortest length, 300,
        // matters to drawJacket, which has to fit windows and coverings on what the jacket
        // removals leave.
        shape.lengthMm = draw.pick(std::array<double, 9>{300, 500, 750, 1000, 1000, 1500, 2000, 3000, 5000});
    }
    {
        Draw draw(seed, Feature::jacketColour);
        shape.jacketColor = basicWireColors()[draw.below(basicWireColors().size())];
    }
    {
        Draw draw(seed, Feature::overallShield);
        shape.shieldMode = std::array{ShieldMode::none, ShieldMode::normal, ShieldMode::left, ShieldMode::right,
                                      ShieldMode::both}[draw.weighted(std::array<std::size_t, 5>{4, 7, 2, 2, 5})];
        // Mode and type are kept in step: a cable without a shield mode has the type `none`, and
        // drawEndMarks goes by the type when it decides whether there is a shield to terminate.
        shape.overallShield = shape.shieldMode == ShieldMode::none
                                  ? OverallShieldType::none
                                  : draw.pick(std::array{OverallShieldType::braid, OverallShieldType::foil,
                                                         OverallShieldType::foilAndBraid});
    }
    {
        Draw draw(seed, Feature::pullBacks);
        for (double& length : shape.pullBackMm) length = draw.pick(std::array<double, 6>{5, 10, 15, 20, 30, 50});
    }
    {
        Draw draw(seed, Feature::innerJacket);
        shape.innerJacket = draw.chance(1, 5);
        // The number of additional elements inside the cable: 0, 1 or 2.
        shape.fillers = draw.weighted(std::array<std::size_t, 3>{6, 3, 1});
    }
    {
        Draw draw(seed, Feature::cableId);
        // Two cables in twenty have no ID. Whatever builds a text from the ID has to handle that,
        // as the wire sleeves and the prints do by using "W1" instead.
        shape.cableId = std::array{QStringLiteral("W1"), QStringLiteral("W12"), QStringLiteral("-W105"),
                                   QStringLiteral("W1-Schaltschrank-Antrieb Motor 3"),
                                   QStringLiteral("Steuerleitung Förderband Station 12"),
                                   QString()}[draw.weighted(std::array<std::size_t, 6>{8, 3, 2, 3, 2, 2})];
        shape.showCableId = draw.chance(17, 20);
    }
}

// Runs after drawGroups, since one way to choose wires takes the members of a group. The drawn
// count is an upper limit: a splice for which fewer than two wires are found is left out.
void drawSplices(std::uint32_t seed, RandomShape& shape) {
    Draw draw(seed, Feature::splices);
    const std::size_t n = shape.wireCount;
    const std::size_t count = draw.weighted(std::array<std::size_t, 4>{10, 7, 2, 1});
    // One list for each side. A wire can be in one splice at most at a given side, but may be
    // spliced at both.
    std::array<std::vector<bool>, 2> used{std::vector<bool>(n, false), std::vector<bool>(n, false)};
    for (std::size_t s = 0; s < count; ++s) {
        SpliceShape splice;
        splice.side = draw.below(2);
        const std::size_t wanted = std::array<std::size_t, 3>{2, 3, 4}[draw.weighted(std::array<std::size_t, 3>{7, 2, 1})];
        // A run of neighbours, the members of a group, or wires anywhere.
        const std::size_t how = draw.weighted(std::array<std::size_t, 3>{2, 1, 2});
        // The wires still unspliced at this side, in ascending order.
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < n; ++i)
            if (!used[splice.side][i]) free.push_back(i);
        // Takes all members of the group that are still free, whatever number was wanted. Where
        // the cable has no groups, this case ends up in the last branch and draws wires from
        // anywhere.
        if (how == 1 && !shape.groups.empty()) {
            const GroupShape& group = shape.groups[draw.below(shape.groups.size())];
            for (std::size_t k = 0; k < group.size; ++k)
                if (!used[splice.side][group.first + k]) splice.wires.push_back(group.first + k);
        } else if (how == 0 && !free.empty()) {
            const std::size_t start = free[draw.below(free.size())];
            // The run ends at the wanted number, at the last wire or at a wire that is already
            // spliced. Started at the last wire it holds one wire only, and the splice is dropped
            // below.
            for (std::size_t i = start; i < n && splice.wires.size() < wanted && !used[splice.side][i]; ++i)
                splice.wires.push_back(i);
        } else {
            // Taking each drawn wire out of the list keeps a wire from being chosen twice, and the
            // loop ends when the list is empty even if fewer were found than wanted.
            while (splice.wires.size() < wanted && !free.empty()) {
                const std::size_t at = draw.below(free.size());
                splice.wires.push_back(free[at]);
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
            }
            // Brings the drawn wires into ascending order, as the other two ways give them by
            // themselves. drawSleeves compares such lists and would miss equal sets in a different
            // order.
            std::ranges::sort(splice.wires);
        }
        if (splice.wires.size() < 2) continue;
        // Done only for splices that are kept, so the wires of a dropped one stay free for the
        // next.
        for (std::size_t wire : splice.wires) used[splice.side][wire] = true;
        // Numbered by the splices kept so far, so a dropped one leaves no gap: the first two are
        // SP1 and SP2. The fixed texts carry no running number and can occur twice.
        splice.reference = draw.chance(4, 5) ? QStringLiteral("SP") + QString::number(shape.splices.size() + 1)
                                             : draw.pick(std::array{QStringLiteral("SP1 Schirmverbindung"),
                                                                    QStringLiteral("Sammelpunkt 0V"),
                                                                    QStringLiteral("Splice ground bus")});
        shape.splices.push_back(std::move(splice));
    }
}

// Settles for each side whether there is a connector, what it looks like and how the wires end
// there. Each feature is drawn by side, so the two ends of a cable differ; the seating is the
// exception, as only side B can be reversed.
void drawConnectors(std::uint32_t seed, RandomShape& shape) {
    for (std::size_t side = 0; side < 2; ++side) {
        SideShape& end = shape.sides[side];
        // Used for a single draw, so the engine is a temporary.
        end.connector = Draw(seed, Feature::connector, side).chance(3, 4);
        {
            Draw draw(seed, Feature::connectorType, side);
            // Half of the connectors have the type at index 1, the others any type of the
            // catalogue, index 1 included. This needs at least two entries in the catalogue.
            end.connectorType = draw.chance(1, 2) ? 1 : draw.below(connectorTypeCatalogue().size());
        }
        {
            Draw draw(seed, Feature::connectorReference, side);
            const QString number = QString::number(side + 1);
            // The side's number goes into each of the forms, so the two connectors get different
            // references: X1 or X11 at side A, X2 or X12 at side B.
            end.reference = std::array{QStringLiteral("X") + number, QStringLiteral("X1") + number,
                                       QStringLiteral("-X") + number + QStringLiteral(" Schaltschrank"),
                                       QStringLiteral("J") + number + QStringLiteral(" Steuerplatine Antrieb")}
                [draw.weighted(std::array<std::size_t, 4>{12, 3, 3, 2})];
        }
        // Side A is seated in order; side B in order or reversed.
        end.reversed = side == 1 && Draw(seed, Feature::seating).chance(7, 20);
        {
            Draw draw(seed, Feature::cavities, side);
            // Without spare cavities, the connector has one for each cable wire and one for each
            // single wire end that goes there.
            end.spareCavities = draw.chance(3, 10) ? draw.between(1, 4) : 0;
            end.designationStyle = draw.weighted(std::array<std::size_t, 3>{7, 2, 1});
        }
        {
            Draw draw(seed, Feature::backshell, side);
            if (draw.chance(7, 20)) end.backshellMm = draw.pick(std::array<double, 4>{15, 22.5, 30, 45});
        }
        {
            Draw draw(seed, Feature::boot, side);
            if (draw.chance(1, 4)) end.bootMm = draw.pick(std::array<double, 3>{10, 20, 35});
        }
        end.ends = endShapes(seed, side, shape.wireCount);
        {
            Draw draw(seed, Feature::exposure, side);
            // At most 60 at each end, so the shortest cable of 300 keeps at least 180 of its
            // jacket.
            if (draw.chance(1, 5)) end.exposureMm = draw.pick(std::array<double, 5>{10, 20, 30, 40, 60});
        }
    }
}

// Adds the sleeves of each side in the order cable, groups, single wires; buildEnd numbers them in
// that order. It reads the groups, the splices and the cable ID, so those have to be drawn before.
void drawSleeves(std::uint32_t seed, RandomShape& shape) {
    const std::size_t n = shape.wireCount;
    for (std::size_t side = 0; side < 2; ++side) {
        SideShape& end = shape.sides[side];
        {
            Draw draw(seed, Feature::cableSleeves, side);
            const std::size_t count = draw.weighted(std::array<std::size_t, 4>{12, 5, 2, 1});
            for (std::size_t k = 0; k < count; ++k) {
                SleeveShape sleeve;
                sleeve.lengthMm = sleeveLength(draw);
                sleeve.color = sleeveColour(draw);
                sleeve.label = labelFrom(draw, 10, 6, 4, shortSleeveLabels, longSleeveLabels);
                // On the wires beside the jacket, further out, or partly
                // on the body.
                const std::size_t where = draw.weighted(std::array<std::size_t, 3>{10, 7, 3});
                // Zero starts at the jacket's end and positive values move the sleeve away from
                // it. The negative ones, 10 or 20, bring it back onto the body.
                sleeve.offsetMm = where == 0   ? 0
                                  : where == 1 ? draw.pick(std::array<double, 3>{5, 10, 20})
                                               : -draw.pick(std::array<double, 2>{10, 20});
                sleeve.over = QStringLiteral("the cable");
                end.sleeves.push_back(sleeve);
            }
        }
        {
            Draw draw(seed, Feature::groupSleeves, side);
            const std::size_t count = draw.weighted(std::array<std::size_t, 3>{14, 5, 1});
            for (std::size_t k = 0; k < count; ++k) {
                SleeveShape sleeve;
                sleeve.target = HeatShrinkTargetType::group;
                // Over a group, over a splice's wires, over neighbours, or
                // over every wire.
                const std::size_t what = draw.weighted(std::array<std::size_t, 4>{4, 3, 2, 1});
                // Points into shape.splices, which does not change while the sleeves are drawn.
                // Only splices at this side count, because a sleeve here cannot cover a joint at
                // the other end.
                std::vector<const SpliceShape*> here;
                for (const SpliceShape& splice : shape.splices)
                    if (splice.side == side) here.push_back(&splice);
                // A choice that the cable cannot meet falls through: without groups, or without a
                // splice at this side, the sleeve goes over neighbouring wires, or over every wire
                // when there are just two.
                if (what == 0 && !shape.groups.empty()) {
                    const std::size_t index = draw.below(shape.groups.size());
                    const GroupShape& group = shape.groups[index];
                    for (std::size_t i = 0; i < group.size; ++i) sleeve.wires.push_back(group.first + i);
                    sleeve.over = QStringLiteral("group %1").arg(index + 1);
                } else if (what == 1 && !here.empty()) {
                    const SpliceShape& splice = *here[draw.below(here.size())];
                    sleeve.wires = splice.wires;
                    sleeve.over = QStringLiteral("splice ") + splice.reference;
                } else if (what == 3 || n == 2) {
                    for (std::size_t i = 0; i < n; ++i) sleeve.wires.push_back(i);
                    sleeve.over = QStringLiteral("every wire");
                } else {
                    // There are at least three wires here, as two are handled above, so the range
                    // from 2 to at most 6 is valid. The first wire is limited so that the run
                    // fits: with 5 wires and a run of 3 it is 0, 1 or 2.
                    const std::size_t count = draw.between(2, std::min<std::size_t>(n, 6));
                    const std::size_t first = draw.below(n - count + 1);
                    for (std::size_t i = 0; i < count; ++i) sleeve.wires.push_back(first + i);
                    sleeve.over = QStringLiteral("%1 wires").arg(count);
                }
                // Two sleeves over the same wires of one end would lie one
                // over the other: the second goes.
                const bool again = std::ranges::any_of(end.sleeves, [&](const SleeveShape& other) {
                    // Comparing the lists finds equal sets because each way of choosing gives its
                    // wires in ascending order. The target is checked as well, though only cable
                    // and group sleeves are in the list at this point.
                    return other.target == HeatShrinkTargetType::group && other.wires == sleeve.wires;
                });
                sleeve.lengthMm = sleeveLength(draw);
                sleeve.color = sleeveColour(draw);
                sleeve.label = labelFrom(draw, 11, 5, 4, shortSleeveLabels, longSleeveLabels);
                sleeve.offsetMm = draw.chance(1, 2) ? 0 : draw.pick(std::array<double, 4>{5, 10, 20, 40});
                // A repeated sleeve is dropped only after its length, colour, label and offset
                // were drawn, so the sleeves behind it come out the same as if it had stayed.
                if (!again) end.sleeves.push_back(sleeve);
            }
        }
        {
            Draw draw(seed, Feature::wireSleeves, side);
            // None, on a few wires, on every wire of a group (each with its
            // label), or on a spliced wire.
            const std::size_t mode = draw.weighted(std::array<std::size_t, 4>{14, 3, 2, 1});
            std::vector<std::pair<std::size_t, QString>> sleeved;  // wire, label
            if (mode == 1) {
                const std::size_t count = draw.between(1, std::min<std::size_t>(n, 3));
                // The set drops wires drawn twice and keeps the rest in ascending order. The loop
                // ends because no more wires are asked for than the cable has.
                std::set<std::size_t> wires;
                while (wires.size() < count) wires.insert(draw.below(n));
                for (std::size_t wire : wires)
                    sleeved.emplace_back(wire, labelFrom(draw, 2, 2, 1, shortSleeveLabels, longSleeveLabels));
            } else if (mode == 2 && !shape.groups.empty()) {
                const GroupShape& group = shape.groups[draw.below(shape.groups.size())];
                const bool labelled = draw.chance(3, 4);
                // Numbered after the cable, as "W1.1" and "W1.2".
                const QString prefix = shape.cableId.isEmpty() || shape.cableId.size() > 5 ? QStringLiteral("W1") : shape.cableId;
                // The labels count within the group from 1, after the cable ID if that has one to
                // five characters: "-W105" still serves and gives "-W105.1", while a longer or
                // empty ID is replaced by "W1".
                for (std::size_t i = 0; i < group.size; ++i) {
                    sleeved.emplace_back(group.first + i,
                                         labelled ? prefix + u'.' + QString::number(i + 1) : QString());
                }
            } else if (mode == 3) {
                // Covers one wire of the first splice at this side and stops there. Without such a
                // splice the list stays empty and no sleeve is added.
                for (const SpliceShape& splice : shape.splices) {
                    if (splice.side != side) continue;
                    sleeved.emplace_back(splice.wires[draw.below(splice.wires.size())],
                                         labelFrom(draw, 1, 1, 1, shortSleeveLabels, longSleeveLabels));
                    break;
                }
            }
            // Length, offset and colour are drawn once for all wires of this feature, so the
            // sleeves of one side look like a set and differ only in wire and label.
            const double length = sleeveLength(draw);
            const double offset = draw.chance(1, 2) ? 0 : draw.pick(std::array<double, 3>{5, 10, 20});
            const HeatShrinkColor color = sleeveColour(draw);
            for (const auto& [wire, label] : sleeved) {
                SleeveShape sleeve;
                sleeve.target = HeatShrinkTargetType::wire;
                sleeve.wires = {wire};
                sleeve.lengthMm = length;
                sleeve.offsetMm = offset;
                sleeve.color = color;
                sleeve.label = label;
                sleeve.over = QStringLiteral("wire %1").arg(wire + 1);
                end.sleeves.push_back(sleeve);
            }
        }
    }
}

// Draws markers, identifications and shield ends. The shield ends depend on the overall shield,
// the groups with their drains, and the connector with its backshell, which is why this runs after
// all of those.
void drawEndMarks(std::uint32_t seed, RandomShape& shape) {
    for (std::size_t side = 0; side < 2; ++side) {
        SideShape& end = shape.sides[side];
        {
            Draw draw(seed, Feature::markers, side);
            const std::size_t count = draw.weighted(std::array<std::size_t, 3>{12, 6, 2});
            for (std::size_t k = 0; k < count; ++k) {
                MarkerShape marker;
                marker.type = std::array{CableEndMarkerType::flag, CableEndMarkerType::wrapAround,
                                         CableEndMarkerType::tag}[draw.below(3)];
                marker.text = std::array{QStringLiteral("W1"), QStringLiteral("W1-A"), QStringLiteral("1"),
                                         QStringLiteral("W1 Schaltschrank 24V Versorgung"),
                                         QStringLiteral("Cable W12 to motor M3"),
                                         QString()}[draw.weighted(std::array<std::size_t, 6>{4, 3, 2, 2, 2, 1})];
                marker.color = basicWireColors()[draw.below(basicWireColors().size())];
                end.markers.push_back(marker);
            }
        }
        {
            Draw draw(seed, Feature::identifications, side);
            const std::size_t count = draw.weighted(std::array<std::size_t, 3>{11, 8, 1});
            for (std::size_t k = 0; k < count; ++k) {
                // Side A gets the numbers 1 and 3, side B 2 and 4, so no number is used at both
                // ends.
                const QString number = QString::number(side + 1 + 2 * k);
                end.identifications.push_back(draw.chance(3, 4) ? QStringLiteral("-X") + number
                                                                : QStringLiteral("-X") + number +
                                                                      QStringLiteral(" Netzteil Einspeisung"));
            }
        }
        {
            Draw draw(seed, Feature::shieldTerminations, side);
            // Draws what becomes of one shield at this end. The weight of a destination that does
            // not exist is 0: a conductor needs a wire to land on, the shell a connector, the
            // backshell a connector that has one. No termination and a cut back shield are
            // possible at any end.
            const auto shieldEnd = [&](bool conductorPossible) {
                std::array<std::size_t, 5> weights{10, 4, conductorPossible ? 3u : 0u, end.connector ? 2u : 0u,
                                                   end.connector && end.backshellMm ? 3u : 0u};
                // The index is used as the enum's value, so the weights have to stand in the order
                // of ShieldEnd.
                return static_cast<ShieldEnd>(draw.weighted(weights));
            };
            if (shape.overallShield != OverallShieldType::none) {
                end.overallShieldEnd = shieldEnd(true);
                // Drawn even if the shield does not end on a conductor, so that the draws for the
                // groups below do not depend on how the overall shield ends. Any wire of the cable
                // can be hit.
                end.overallShieldWire = draw.below(shape.wireCount);
            }
            for (const GroupShape& group : shape.groups) {
                // A group without a shield gets an entry too, without a draw. The list thereby
                // stays as long as the list of groups, and buildEnd can use one index for both.
                end.groupShieldEnds.push_back(group.shield == GroupShieldType::none ? ShieldEnd::none
                                                                                    : shieldEnd(group.drain.has_value()));
            }
        }
    }
}

void drawJacket(std::uint32_t seed, RandomShape& shape) {
    // The body is what the jacket removals at both ends leave of the cable. Windows and coverings
    // are placed along it, from 0 to this length, so the ends have to be drawn before.
    const double body = shape.lengthMm - shape.sides[0].exposureMm.value_or(0) - shape.sides[1].exposureMm.value_or(0);
    {
        Draw draw(seed, Feature::prints);
        const std::size_t count = draw.weighted(std::array<std::size_t, 3>{7, 11, 2});
        for (std::size_t k = 0; k < count; ++k) {
            PrintShape print;
            // Takes the ID up to its first space, so "Steuerleitung Förderband Station 12" prints
            // as "Steuerleitung".
            const QString id = shape.cableId.isEmpty() ? QStringLiteral("W1") : shape.cableId.section(u' ', 0, 0);
            print.text = std::array{QStringLiteral("%1 %2x0,5 mm² CY").arg(id).arg(shape.wireCount),
                                    QStringLiteral("LIYCY %1x0,25 mm² Steuerleitung geschirmt").arg(shape.wireCount),
                                    QStringLiteral("H05VV-F"),
                                    QStringLiteral("UL 2464 80°C 300V")}[draw.weighted(std::array<std::size_t, 4>{5, 2, 2, 1})];
            print.mode = std::array{CableJacketMarkingPlacementMode::preset, CableJacketMarkingPlacementMode::exact,
                                    CableJacketMarkingPlacementMode::repeated}[draw.weighted(std::array<std::size_t, 3>{2, 1, 1})];
            print.position = std::array{CableJacketMarkingPosition::nearSideA, CableJacketMarkingPosition::center,
                                        CableJacketMarkingPosition::nearSideB}[draw.below(3)];
            print.orientation =
                std::array{CableJacketMarkingOrientation::horizontal, CableJacketMarkingOrientation::clockwise90,
                           CableJacketMarkingOrientation::counterClockwise90}[draw.weighted(std::array<std::size_t, 3>{14, 3, 3})];
            // Between 5 and 95 percent of the cable's length in whole millimetres: 33 percent of
            // 750 is 247.5 and becomes 248.
            print.positionMm = std::round(shape.lengthMm * double(draw.between(5, 95)) / 100);
            print.repeatStartMm = draw.pick(std::array<double, 3>{50, 100, 150});
            print.repeatDistanceMm = draw.pick(std::array<double, 4>{100, 150, 250, 400});
            shape.prints.push_back(print);
        }
    }
    {
        Draw draw(seed, Feature::windows);
        const std::size_t count = draw.weighted(std::array<std::size_t, 4>{12, 5, 2, 1});
        // Each window in a slot of its own, so that none overlaps another
        // and all lie on the body.
        const double slot = body * 0.8 / double(std::max<std::size_t>(count, 1));
        for (std::size_t k = 0; k < count; ++k) {
            // At most 60 percent of the slot, so a window has room to move in it. With a body of
            // 1000 and two windows the slots are 400 long, and a window takes up to 150 of the 240
            // it could have.
            const double length = std::min(std::floor(slot * 0.6), draw.pick(std::array<double, 5>{10, 20, 40, 80, 150}));
            // Keeps a window from having no length if shorter cables are ever added to the choice.
            // With the present lengths a slot has at least 48, so the shortest window of 10 fits.
            if (length < 1) break;
            // The slots lie in the middle 80 percent of the body. For a body of 1000 with two
            // windows, the second one starts between 500 and 900 less its length. Rounding down
            // does not make neighbours overlap, because the window lengths are whole numbers.
            const double start = std::floor(body * 0.1 + slot * double(k) + (slot - length) * double(draw.below(101)) / 100);
            shape.windows.emplace_back(start, length);
        }
    }
    {
        Draw draw(seed, Feature::coverings);
        const std::size_t count = draw.weighted(std::array<std::size_t, 3>{14, 5, 1});
        const double slot = body / double(std::max<std::size_t>(count, 1));
        for (std::size_t k = 0; k < count; ++k) {
            // Casts one of the numbers 0 to 3 to the type, so a covering type with a higher number
            // would not be drawn until this limit is raised.
            const HarnessCoveringType type = static_cast<HarnessCoveringType>(draw.below(4));
            // From 20 to 90 percent of the slot. Unlike the windows, coverings use the whole body:
            // a single one on a body of 1000 at 50 percent is 500 long and starts between 0 and
            // 500.
            const double length = std::floor(slot * double(draw.between(20, 90)) / 100);
            const double start = std::floor(slot * double(k) + (slot - length) * double(draw.below(101)) / 100);
            if (length >= 1) shape.coverings.push_back({type, {start, length}});
        }
    }
}

// Needs drawConnectors to have run, since an end of a single wire can sit in a connector of the
// cable only where there is one.
void drawSingleWires(std::uint32_t seed, RandomShape& shape) {
    Draw draw(seed, Feature::singleWires);
    const std::size_t count = draw.weighted(std::array<std::size_t, 5>{12, 4, 2, 1, 1});
    for (std::size_t k = 0; k < count; ++k) {
        SingleWireShape wire;
        wire.color = selectableWireColors()[draw.below(selectableWireColors().size())];
        wire.label = std::array{QStringLiteral("Bridge %1").arg(k + 1), QStringLiteral("PE %1").arg(k + 1),
                                QStringLiteral("Brücke Schirm auf Gehäuse"), QString()}[draw.weighted(std::array<std::size_t, 4>{5, 2, 2, 1})];
        wire.lengthMm = draw.pick(std::array<double, 5>{80, 120, 200, 350, 600});
        wire.mm2 = draw.pick(std::array<double, 4>{0.5, 0.75, 1.5, 2.5});
        // The engine above is stream 0 of this feature, so the wires take the streams 2 and up for
        // their ends. Each wire thus has its own, and a change in how ends are drawn moves neither
        // the other wires nor their colours and lengths.
        Draw kinds(seed, Feature::singleWires, 2 + k);
        for (std::size_t end = 0; end < 2; ++end) {
            wire.ends[end] = endShape(kinds, kinds, std::nullopt);
            std::vector<std::size_t> cableEnds;
            for (std::size_t side = 0; side < 2; ++side)
                if (shape.sides[side].connector) cableEnds.push_back(side);
            // With no connector at either cable end the third choice has weight 0, so cableSide
            // can keep its default unread. The weights stand in the order of LooseEnd, since the
            // index is cast to it.
            const std::size_t go = draw.weighted(std::array<std::size_t, 3>{3, 4, cableEnds.empty() ? 0u : 3u});
            wire.go[end] = static_cast<LooseEnd>(go);
            // Chosen among the sides that have a connector. Both ends of one wire may go to the
            // same connector.
            if (!cableEnds.empty()) wire.cableSide[end] = cableEnds[draw.below(cableEnds.size())];
        }
        shape.singleWires.push_back(wire);
    }
}

// The order of the calls follows what they read: wires need the count, splices the groups, sleeves
// the groups and splices, end marks the groups and connectors, and the jacket the exposures of
// both ends. Moving a call changes no engine, but it could make a function read defaults instead
// of drawn values.
RandomShape randomShape(std::uint32_t seed) {
    RandomShape shape;
    shape.wireCount = wireCountOf(seed);
    drawCable(seed, shape);
    drawWires(seed, shape);
    drawGroups(seed, shape);
    drawSplices(seed, shape);
    drawConnectors(seed, shape);
    drawSleeves(seed, shape);
    drawEndMarks(seed, shape);
    drawJacket(seed, shape);
    drawSingleWires(seed, shape);
    Draw draw(seed, Feature::presentation);
    shape.showDimensionLabels = draw.chance(23, 25);
    shape.showStripTinningLengths = draw.chance(7, 20);
    return shape;
}

// --- Building the project from the shape.

std::shared_ptr<WireEnd> wireEnd(const EndShape& end) {
    // Makes new objects with each call, so no two wires share an end and changing one leaves the
    // others as they are. Lengths that were not drawn are passed on empty.
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = end.type, .insulated = end.insulated}),
        .terminationLengthMm = end.terminationMm,
        .stripLengthMm = end.stripMm,
        .tinningLengthMm = end.tinMm,
    });
}

// Number 3 becomes "3", "A3" or "Pin 3" for the styles 0, 1 and 2.
QString designation(std::size_t style, std::size_t number) {
    const QString digits = QString::number(number);
    return style == 0 ? digits : style == 1 ? QStringLiteral("A") + digits : QStringLiteral("Pin ") + digits;
}

// The cavities of one cable end's connector: a cavity per cable wire (in
// reverse on a reversed side; the wires spliced at this end stay out),
// the spare ones, then those of the single wires that end here.
Connector endConnector(const RandomShape& shape, std::size_t side,
                       const std::vector<ConductorEndpointReference>& singleWireEnds) {
    const SideShape& end = shape.sides[side];
    // buildEnd forms the same ID again for the shield terminations that end on this connector; the
    // two have to be changed together.
    const QString id = QStringLiteral("X") + sideLetter(side);
    const CableSide cableSide = side == 0 ? CableSide::a : CableSide::b;
    std::vector<ConnectorCavity> cavities;
    // Appends a cavity with or without a conductor. Number and ID come from how many there are
    // already, so they run from 1 without gaps whatever kind of cavity is added.
    const auto add = [&](std::optional<ConductorEndpointReference> endpoint) {
        const std::size_t number = cavities.size() + 1;
        cavities.emplace_back(designation(end.designationStyle, number),
                              ConnectorCavityOptions{.id = id + u'-' + QString::number(number), .endpoint = std::move(endpoint)});
    };
    const std::size_t n = shape.wireCount;
    for (std::size_t i = 0; i < n; ++i) {
        // With 4 wires in reverse, the first cavity gets wire index 3 and the last one index 0.
        const std::size_t wire = end.reversed ? n - 1 - i : i;
        // A wire spliced at this side leaves its cavity empty instead of leaving it out, so the
        // wires after it keep the positions they would have without the splice.
        if (spliced(shape, side, wire)) {
            add(std::nullopt);
        } else {
            add(ConductorEndpointReference::cableCore(runId, wireId(wire), cableSide));
        }
    }
    for (std::size_t i = 0; i < end.spareCavities; ++i) add(std::nullopt);
    for (const ConductorEndpointReference& endpoint : singleWireEnds) add(endpoint);
    ConnectorOptions options{.id = id,
                             .type = connectorTypeCatalogue()[end.connectorType],
                             .cavities = std::move(cavities)};
    // The ID has to be the connector's ID with this ending, because shieldTermination names the
    // backshell in the same way.
    if (end.backshellMm) options.backshell = ConnectorBackshell(*end.backshellMm, {.id = id + QStringLiteral("-backshell")});
    if (end.bootMm) options.boot = ConnectorBoot(*end.bootMm, {.id = id + QStringLiteral("-boot")});
    return Connector(end.reference, std::move(options));
}

std::optional<ShieldTermination> shieldTermination(ShieldEnd how, ShieldTarget target, const QString& wire,
                                                   const QString& connector, const QString& id) {
    // Translates the drawn kind into contact method and destination; without a termination the
    // result is empty. `wire` is read only for a conductor and `connector` only for shell and
    // backshell, so the caller may pass an empty wire ID for a group without a drain, for which no
    // conductor is drawn.
    switch (how) {
        case ShieldEnd::none:
            return std::nullopt;
        case ShieldEnd::cutBack:
            return ShieldTermination(target, ShieldContactMethod::cutBack, ShieldTerminationDestination::free(), {.id = id});
        case ShieldEnd::conductor:
            return ShieldTermination(target, ShieldContactMethod::conductor, ShieldTerminationDestination::wire(wire),
                                     {.id = id});
        case ShieldEnd::shell:
            return ShieldTermination(target, ShieldContactMethod::circumferential,
                                     ShieldTerminationDestination::connectorShell(connector), {.id = id});
        case ShieldEnd::backshell:
            return ShieldTermination(target, ShieldContactMethod::circumferential,
                                     ShieldTerminationDestination::backshell(connector + QStringLiteral("-backshell")),
                                     {.id = id});
    }
    // Reached by none of the listed values, as each case returns.
    return std::nullopt;
}

std::shared_ptr<Cable> buildCable(const RandomShape& shape) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (std::size_t i = 0; i < shape.wireCount; ++i) {
        const WireShape& w = shape.wires[i];
        // The constructor takes four plain numbers in a row, the core lengths of A and B and then
        // the breakouts of A and B. The compiler would not notice a mix-up.
        wires.push_back(std::make_shared<Wire>(w.color, w.coreMm[0], w.coreMm[1], w.breakoutMm[0], w.breakoutMm[1],
                                               WireOptions{.id = wireId(i),
                                                           .crossSectionMm2 = w.mm2,
                                                           .useAwg = w.useAwg,
                                                           .awg = w.awg,
                                                           .individualShield = w.shield,
                                                           .customLabel = w.label}));
    }
    std::vector<std::shared_ptr<WireGroup>> groups;
    for (std::size_t g = 0; g < shape.groups.size(); ++g) {
        const GroupShape& group = shape.groups[g];
        std::vector<QString> members;
        for (std::size_t i = 0; i < group.size; ++i) members.push_back(wireId(group.first + i));
        // The groups are named "group_1" and up by their place in the shape. buildEnd forms the
        // same names for the targets of the group shields.
        groups.push_back(std::make_shared<WireGroup>(
            std::make_shared<WireGroupConstruction>(
                group.twisted ? WireGroupConstructionMode::twisted : WireGroupConstructionMode::none, group.layMm),
            group.drain ? std::optional<QString>(wireId(*group.drain)) : std::nullopt, group.name, group.shield,
            group.type, std::move(members), group.shieldMm[0], group.shieldMm[1],
            WireGroupOptions{.id = QStringLiteral("group_") + QString::number(g + 1)}));
    }
    std::vector<std::shared_ptr<CableJacketMarking>> prints;
    for (std::size_t k = 0; k < shape.prints.size(); ++k) {
        const PrintShape& print = shape.prints[k];
        prints.push_back(std::make_shared<CableJacketMarking>(
            CableJacketMarkingOptions{.id = QStringLiteral("print_") + QString::number(k + 1),
                                      .text = print.text,
                                      .position = print.position,
                                      .placementMode = print.mode,
                                      .positionMm = print.positionMm,
                                      .repeatStartMm = print.repeatStartMm,
                                      .repeatDistanceMm = print.repeatDistanceMm,
                                      .orientation = print.orientation}));
    }
    std::vector<HarnessCovering> coverings;
    for (std::size_t k = 0; k < shape.coverings.size(); ++k) {
        const auto& [type, stretch] = shape.coverings[k];
        // The constructor takes the length before the start, while the shape holds them the other
        // way round. JacketWindow, further below, takes the start first.
        coverings.emplace_back(type, stretch.second, stretch.first,
                               HarnessCoveringOptions{.id = QStringLiteral("covering_") + QString::number(k + 1)});
    }
    auto cable = std::make_shared<Cable>(shape.jacketColor, shape.shieldMode, std::move(wires), shape.lengthMm,
                                         shape.pullBackMm[0], shape.pullBackMm[1],
                                         CableOptions{.cableId = shape.cableId,
                                                      .harnessCoverings = std::move(coverings),
                                                      .jacketMarkings = std::move(prints),
                                                      .overallShieldType = shape.overallShield,
                                                      .showCableIdOnDrawing = shape.showCableId,
                                                      .wireGroups = std::move(groups)});
    // The inner jacket and the internal elements are set on the finished cable's construction
    // rather than passed with the options.
    CableConstruction& construction = *cable->construction();
    construction.innerJacket->enabled = shape.innerJacket;
    // The first additional element is a filler, the second a strength member.
    for (std::size_t k = 0; k < shape.fillers; ++k) {
        construction.internalElements.push_back(std::make_shared<CableInternalElement>(CableInternalElementOptions{
            .id = QStringLiteral("filler_") + QString::number(k + 1),
            .type = k == 0 ? CableInternalElementType::filler : CableInternalElementType::strengthMember}));
    }
    return cable;
}

// Builds one cable end without its connector. The connector is set later by buildRandomProject,
// because it also holds ends of single wires, which are not known here.
std::shared_ptr<CableEnd> buildEnd(const RandomShape& shape, std::size_t side) {
    const SideShape& end = shape.sides[side];
    std::vector<std::shared_ptr<WireEnd>> wireEnds;
    for (const EndShape& shaped : end.ends) wireEnds.push_back(wireEnd(shaped));
    // Part of each ID made below, as in "marker_a_1", so that things of the two ends do not get
    // the same ID.
    const QString suffix = u'_' + QString(sideLetter(side)) + u'_';
    CableEndOptions options;
    for (std::size_t k = 0; k < end.sleeves.size(); ++k) {
        const SleeveShape& sleeve = end.sleeves[k];
        std::vector<QString> wires;
        // Stays an empty list for a sleeve over the cable, which has no wires of its own.
        for (std::size_t wire : sleeve.wires) wires.push_back(wireId(wire));
        options.heatShrinks.emplace_back(HeatShrinkOptions{.id = QStringLiteral("sleeve") + suffix + QString::number(k + 1),
                                                           .targetType = sleeve.target,
                                                           .wireIds = std::move(wires),
                                                           .lengthMm = sleeve.lengthMm,
                                                           .color = sleeve.color,
                                                           .label = sleeve.label,
                                                           .offsetFromCableBodyMm = sleeve.offsetMm});
    }
    for (std::size_t k = 0; k < end.markers.size(); ++k) {
        const MarkerShape& marker = end.markers[k];
        options.markers.emplace_back(CableEndMarkerOptions{.id = QStringLiteral("marker") + suffix + QString::number(k + 1),
                                                           .type = marker.type,
                                                           .text = marker.text,
                                                           .color = marker.color});
    }
    for (std::size_t k = 0; k < end.identifications.size(); ++k) {
        options.identifications.emplace_back(
            end.identifications[k],
            CableEndIdentificationOptions{.id = QStringLiteral("identification") + suffix + QString::number(k + 1)});
    }
    const QString connector = QStringLiteral("X") + sideLetter(side);
    // The wire's ID is passed in any case and used only for a conductor. An unshielded cable has
    // the kind `none` here, so it gets no termination.
    if (auto overall = shieldTermination(end.overallShieldEnd, ShieldTarget::overall(), wireId(end.overallShieldWire),
                                         connector, QStringLiteral("shield") + suffix + QStringLiteral("overall"))) {
        options.shieldTerminations.push_back(*overall);
    }
    // The kinds stand in group order with one for each group, so the index gives the group and its
    // ID as well.
    for (std::size_t g = 0; g < end.groupShieldEnds.size(); ++g) {
        const GroupShape& group = shape.groups[g];
        const QString groupId = QStringLiteral("group_") + QString::number(g + 1);
        if (auto termination = shieldTermination(end.groupShieldEnds[g], ShieldTarget::group(groupId),
                                                 group.drain ? wireId(*group.drain) : QString(), connector,
                                                 QStringLiteral("shield") + suffix + groupId)) {
            options.shieldTerminations.push_back(*termination);
        }
    }
    if (end.exposureMm) {
        options.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = *end.exposureMm});
    }
    return std::make_shared<CableEnd>(std::move(wireEnds), std::move(options));
}

// The project's own synchronisation drops what does not fit the wires (a
// group that is no longer one, a drain in a group, a sleeve or shield
// termination that lost its target): nothing the generator made may go.
void requireEverythingKept(const RandomShape& shape, const CableProject& project) {
    // Compares the finished project with the shape by counts of groups, drains, splices, sleeves
    // and shield terminations, and by whether an end has its connector.
    const Cable& cable = *project.cable();
    std::size_t drains = 0;
    for (const GroupShape& group : shape.groups) drains += group.drain ? 1 : 0;
    std::size_t keptDrains = 0;
    for (const auto& group : cable.wireGroups) keptDrains += group->drainWireId ? 1 : 0;
    bool kept = cable.wireGroups.size() == shape.groups.size() && keptDrains == drains &&
                project.electricalSplices.size() == shape.splices.size();
    for (std::size_t side = 0; side < 2; ++side) {
        const CableEnd& end = *project.endFor(side == 0 ? CableSide::a : CableSide::b);
        const SideShape& shaped = shape.sides[side];
        // The model is expected to hold one termination for each shield end that is not `none`,
        // the overall shield and the groups together, which is how buildEnd adds them.
        std::size_t terminations = shaped.overallShieldEnd == ShieldEnd::none ? 0 : 1;
        for (ShieldEnd how : shaped.groupShieldEnds) terminations += how == ShieldEnd::none ? 0 : 1;
        kept = kept && end.heatShrinks.size() == shaped.sleeves.size() &&
               end.shieldTerminations().size() == terminations && end.connector().has_value() == shaped.connector;
    }
    // Throws instead of returning a smaller project: a test would otherwise run without the very
    // part its seed was meant to bring in, and the description of the seed would not fit.
    if (!kept) throw std::logic_error("the random project lost what its seed made");
}

}  // namespace

// Builds from the inside out: cable and ends first, then the single wires, because the connectors
// need to know which of their ends come in. With the connectors set, the ends go into the run, and
// the run goes into the project together with the single wires, the other connectors and the
// splices.
std::unique_ptr<CableProject> buildRandomProject(std::uint32_t seed) {
    const RandomShape shape = randomShape(seed);
    auto cable = buildCable(shape);
    std::array<std::shared_ptr<CableEnd>, 2> ends{buildEnd(shape, 0), buildEnd(shape, 1)};

    // The single wires, and where their ends sit.
    std::vector<std::shared_ptr<SingleWire>> singleWires;
    // Indexed by the side of the cable whose connector takes the end.
    std::array<std::vector<ConductorEndpointReference>, 2> intoCableEnd;
    // Indexed by the wire's own end, so the A ends of the single wires gather in one connector and
    // the B ends in another.
    std::array<std::vector<ConductorEndpointReference>, 2> intoOwn;
    for (std::size_t k = 0; k < shape.singleWires.size(); ++k) {
        const SingleWireShape& wire = shape.singleWires[k];
        const QString id = QStringLiteral("S") + QString::number(k + 1);
        singleWires.push_back(std::make_shared<SingleWire>(wire.color, wire.label, wireEnd(wire.ends[0]),
                                                           wireEnd(wire.ends[1]), wire.mm2, wire.lengthMm,
                                                           SingleWireOptions{.id = id}));
        for (std::size_t end = 0; end < 2; ++end) {
            const auto endpoint = ConductorEndpointReference::singleWire(id, end == 0 ? CableSide::a : CableSide::b);
            // An end whose place is `free` goes into neither list and so into no cavity.
            if (wire.go[end] == LooseEnd::cableEndConnector) intoCableEnd[wire.cableSide[end]].push_back(endpoint);
            if (wire.go[end] == LooseEnd::ownConnector) intoOwn[end].push_back(endpoint);
        }
    }
    for (std::size_t side = 0; side < 2; ++side) {
        // Has to follow the loop above, since the cavities for the single wires are made from the
        // list that it fills.
        if (shape.sides[side].connector) ends[side]->setConnector(endConnector(shape, side, intoCableEnd[side]));
    }
    // The cable is moved into the run; after this it is reached through the run and no longer
    // through the local variable.
    auto run = std::make_shared<CableRun>(std::move(cable), ends[0], ends[1], CableRunOptions{.id = runId});
    for (std::size_t k = 0; k < shape.windows.size(); ++k) {
        run->addJacketWindow(JacketWindow(shape.windows[k].first, shape.windows[k].second,
                                          JacketWindowOptions{.id = QStringLiteral("window_") + QString::number(k + 1)}));
    }

    // The connectors of the single wires' ends that are not at the cable:
    // one for the wires' A ends, one for their B ends.
    std::vector<Connector> connectors;
    for (std::size_t end = 0; end < 2; ++end) {
        // No single wire has this end in a connector of its own, so none is made; an empty
        // connector would be added otherwise.
        if (intoOwn[end].empty()) continue;
        // J1 takes the A ends and J2 the B ends. If only B ends are present, there is a J2 without
        // a J1.
        const QString reference = QStringLiteral("J") + QString::number(end + 1);
        std::vector<ConnectorCavity> cavities;
        for (std::size_t i = 0; i < intoOwn[end].size(); ++i) {
            cavities.emplace_back(QString::number(i + 1),
                                  ConnectorCavityOptions{.id = reference + u'-' + QString::number(i + 1),
                                                         .endpoint = intoOwn[end][i]});
        }
        connectors.emplace_back(reference, ConnectorOptions{.id = reference, .cavities = std::move(cavities)});
    }
    std::vector<ElectricalSplice> splices;
    for (std::size_t k = 0; k < shape.splices.size(); ++k) {
        const SpliceShape& splice = shape.splices[k];
        std::vector<SpliceConnection> connections;
        // Each connection names the side and the wire. All connections of one splice are at the
        // same side, as the shape holds one side for it.
        for (std::size_t wire : splice.wires)
            connections.emplace_back(splice.side == 0 ? CableSide::a : CableSide::b, wireId(wire));
        splices.emplace_back(std::move(connections), splice.reference,
                             ElectricalSpliceOptions{.id = QStringLiteral("splice_") + QString::number(k + 1)});
    }
    std::unique_ptr<CableProject> project = CableProject::fromCableRuns(
        {run}, CableProjectOptions{.singleWires = std::move(singleWires),
                                   .connectors = std::move(connectors),
                                   .electricalSplices = std::move(splices),
                                   .drawingPresentation = {.wireLabelMode = shape.labelMode,
                                                           .showDimensionLabels = shape.showDimensionLabels,
                                                           .showStripTinningLengths = shape.showStripTinningLengths}});
    // Comes after the project is put together, because that is when the model may have dropped
    // something.
    requireEverythingKept(shape, *project);
    return project;
}

// Draws the shape but builds no project, so a seed can still be described when buildRandomProject
// throws for it. The parts are joined by commas, and features that the cable does not have are
// left out.
QString describeRandomProject(std::uint32_t seed) {
    const RandomShape shape = randomShape(seed);
    QStringList parts{QStringLiteral("seed %1: %2 wires").arg(seed).arg(shape.wireCount)};
    std::array<std::size_t, 3> kinds{};  // pairs, triples, quads
    std::size_t shielded = 0;
    std::size_t drained = 0;
    std::size_t named = 0;
    for (const GroupShape& group : shape.groups) {
        // Sorted by size, not by type: 2 and 3 have their own counters, and what remains is a
        // quad.
        ++kinds[group.size == 2 ? 0 : group.size == 3 ? 1 : 2];
        if (group.shield != GroupShieldType::none) ++shielded;
        if (group.drain) ++drained;
        if (!group.name.isEmpty()) ++named;
    }
    if (!shape.groups.empty()) {
        QStringList groups;
        const std::array<const char*, 3> names{"pair(s)", "triple(s)", "quad(s)"};
        for (std::size_t k = 0; k < 3; ++k)
            if (kinds[k] > 0) groups << QStringLiteral("%1 %2").arg(kinds[k]).arg(QLatin1String(names[k]));
        QString text = groups.join(QStringLiteral(", "));
        if (shielded > 0) text += QStringLiteral(", %1 shielded").arg(shielded);
        if (drained > 0) text += QStringLiteral(", %1 drained").arg(drained);
        if (named > 0) text += QStringLiteral(", %1 named").arg(named);
        parts << text;
    }
    if (std::ranges::any_of(shape.wires, [](const WireShape& wire) { return wire.shield.has_value(); }))
        parts << QStringLiteral("individual shields");
    if (shape.shieldMode != ShieldMode::none) parts << QStringLiteral("overall shield ") + enumName(shape.shieldMode);
    QStringList sides;
    for (std::size_t side = 0; side < 2; ++side) {
        const SideShape& end = shape.sides[side];
        QString text = end.connector ? end.reference : QStringLiteral("free end");
        // Seating, backshell and boot are drawn for a free end too, but mean nothing there, so
        // they are mentioned only together with a connector.
        if (end.reversed && end.connector) text += QStringLiteral(" reversed");
        if (end.connector && end.backshellMm) text += QStringLiteral(" +backshell");
        if (end.connector && end.bootMm) text += QStringLiteral(" +boot");
        sides << text;
    }
    parts << sides.join(QStringLiteral(" | "));
    for (const SpliceShape& splice : shape.splices) {
        // The two texts are filled in by one call and the count by the next. Passing both texts at
        // once keeps a percent sign in the reference from being taken for a place to fill.
        QString text = QStringLiteral("splice %1 at %2 (%3 wires)")
                           .arg(splice.reference, QString(QChar(splice.side == 0 ? u'A' : u'B')))
                           .arg(splice.wires.size());
        parts << text;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const SideShape& end = shape.sides[side];
        QStringList sleeves;
        for (const SleeveShape& sleeve : end.sleeves) {
            // Gives, for example, 25 mm over group 2 "HS1"; a sleeve without a label ends after
            // what it covers.
            sleeves << QStringLiteral("%1 mm over %2%3")
                           .arg(sleeve.lengthMm)
                           .arg(sleeve.over, sleeve.label.isEmpty() ? QString() : QStringLiteral(" \"") + sleeve.label + u'"');
        }
        if (!sleeves.isEmpty()) parts << QStringLiteral("sleeves at %1: %2").arg(QString(QChar(side == 0 ? u'A' : u'B')), sleeves.join(QStringLiteral(", ")));
        if (!end.markers.empty()) parts << QStringLiteral("%1 marker(s) at %2").arg(end.markers.size()).arg(QChar(side == 0 ? u'A' : u'B'));
        if (end.exposureMm) parts << QStringLiteral("jacket removal %1 at %2").arg(*end.exposureMm).arg(QChar(side == 0 ? u'A' : u'B'));
    }
    if (!shape.prints.empty()) parts << QStringLiteral("%1 print(s)").arg(shape.prints.size());
    if (!shape.windows.empty()) parts << QStringLiteral("%1 window(s)").arg(shape.windows.size());
    if (!shape.coverings.empty()) parts << QStringLiteral("%1 covering(s)").arg(shape.coverings.size());
    if (!shape.singleWires.empty()) parts << QStringLiteral("%1 single wire(s)").arg(shape.singleWires.size());
    parts << enumName(shape.labelMode) + QStringLiteral(" labels");
    return parts.join(QStringLiteral(", "));
}

}  // namespace veltrion::testing_support
