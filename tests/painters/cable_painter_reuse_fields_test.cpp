// Which inputs a cable painter takes over from its predecessor is decided by
// hand-kept comparisons of its values. Each case here changes one field (of
// the painter's values, of one of their ends, or of one model object the
// painter reads) and the painter reusing its predecessor's parts must record
// exactly the scene a fresh painter records.
//
// The cases are counted against the fields, so a field added later without
// a case fails: the values and their ends are aggregates whose fields the
// compiler counts (aggregateFieldCount); the model classes keep some fields
// private, so each has a mirror struct here whose size must equal the
// class's (a static_assert) and whose fields the compiler counts. A field
// added to a class changes its size and breaks the build until the mirror
// and a case follow; one that fits into padding (a bool beside a bool)
// escapes the size, which is the limit of what C++ lets a test see.

#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"
#include "support/aggregate_fields.h"

#include "l10n/app_localizations_de.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/harness_covering.h"
#include "models/shield_termination.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using testing_support::aggregateFieldCount;
using testing_support::cableFixtureConnector;
using testing_support::cableFixtureEnd;

// The classes' fields in their declared order, public and private.
struct WireFields {
    WireColor color;
    // Names sharing one declaration are still separate members: this line alone adds five to the
    // count.
    double left, right, coreLeft, coreRight, crossSectionMm2;
    WireShieldMode shieldMode;
    double shieldLeftLength, shieldRightLength;
    std::optional<IndividualWireShield> individualShield;
    QString customLabel;
    // The order matters as well as the types, because padding depends on it. On common platforms a
    // bool followed by an int takes eight bytes together, and moving the bool elsewhere could
    // change the total size without any field having been added.
    bool useAwg;
    int awg;
    QString id;
};
// Only the sizes are compared. Replacing a field by another type of equal size and alignment
// passes here, so the mirror has to be kept in step by hand in that case.
static_assert(sizeof(WireFields) == sizeof(Wire), "a field of Wire needs its case below");

struct WireGroupFields {
    QString name;
    WireGroupType type;
    std::vector<QString> wireIds;
    GroupShieldType shieldType;
    double shieldLengthLeft, shieldLengthRight;
    std::optional<QString> drainWireId;
    std::shared_ptr<WireGroupConstruction> construction;
    QString id;
};
static_assert(sizeof(WireGroupFields) == sizeof(WireGroup), "a field of WireGroup needs its case below");

// Mirrored on its own because a group holds its construction by shared pointer: a field added to
// the construction leaves the size of WireGroup as it is, and the assertion on the group would not
// notice.
struct WireGroupConstructionFields {
    WireGroupConstructionMode mode;
    double layLengthMm;
};
static_assert(sizeof(WireGroupConstructionFields) == sizeof(WireGroupConstruction));

// Also held by pointer, in the cable's values, so the field count of the values says nothing about
// what is inside it.
struct InnerJacketFields {
    bool enabled;
    WireColor color;
};
static_assert(sizeof(InnerJacketFields) == sizeof(InnerJacket));

struct CableInternalElementFields {
    CableInternalElementType type;
    WireColor color;
    QString id;
};
static_assert(sizeof(CableInternalElementFields) == sizeof(CableInternalElement));

struct CableJacketMarkingFields {
    QString text;
    CableJacketMarkingPosition position;
    CableJacketMarkingPlacementMode placementMode;
    double positionMm, repeatStartMm, repeatDistanceMm;
    CableJacketMarkingOrientation orientation;
    QString id;
};
static_assert(sizeof(CableJacketMarkingFields) == sizeof(CableJacketMarking));

struct WireTerminationFields {
    TerminationType type;
    bool insulated;
};
static_assert(sizeof(WireTerminationFields) == sizeof(WireTermination));

// An end holds this by pointer too, which is why the exposure has cases of its own besides the one
// that replaces the pointer in CablePainterEnd.
struct JacketExposureFields {
    bool enabled;
    double lengthMm;
};
static_assert(sizeof(JacketExposureFields) == sizeof(JacketExposure));

// The number of fields each case type must cover.
const std::map<std::string, std::size_t> fieldCounts{
    {"CablePainterValues", aggregateFieldCount<CablePainterValues>()},
    {"CablePainterEnd", aggregateFieldCount<CablePainterEnd>()},
    {"Wire", aggregateFieldCount<WireFields>()},
    {"WireGroup", aggregateFieldCount<WireGroupFields>()},
    {"WireGroupConstruction", aggregateFieldCount<WireGroupConstructionFields>()},
    {"InnerJacket", aggregateFieldCount<InnerJacketFields>()},
    {"CableInternalElement", aggregateFieldCount<CableInternalElementFields>()},
    {"CableJacketMarking", aggregateFieldCount<CableJacketMarkingFields>()},
    {"WireTermination", aggregateFieldCount<WireTerminationFields>()},
    {"JacketExposure", aggregateFieldCount<JacketExposureFields>()},
};

// One case. The type must be spelled as in fieldCounts, and type and field joined form the key
// under which the scene test notes whether the change was visible. Two cases with the same pair
// would count once and share that note, so a field name may appear only once per type, apart from
// the side suffix.
struct FieldEdit {
    std::string type;
    std::string field;
    std::function<void(CablePainterValues&)> apply;
    // Why no base drawing shows the change, where none does.
    const char* unseen = nullptr;
};

// Edits of one object the values hold, on a copy of it (the base values
// share their objects with nobody, but a copy keeps each edit honest).
// The last wire: loose in the base without connectors, so its ends show.
template <typename Edit>
std::function<void(CablePainterValues&)> onLastWire(Edit edit) {
    // The edit is captured by value because the returned function is stored in the case list and
    // runs long after this helper has returned. There is no check for an empty list: the two bases
    // have three and four wires.
    return [edit](CablePainterValues& v) {
        auto wire = v.wires.back()->copyWith();
        edit(*wire);
        v.wires.back() = wire;
    };
}

template <typename Edit>
std::function<void(CablePainterValues&)> onFirstGroup(Edit edit) {
    return [edit](CablePainterValues& v) {
        // The base with connectors has no group, so there the edit does nothing and the scene
        // stays as it was. The base without connectors has to show the change.
        if (v.wireGroups.empty()) return;
        auto group = v.wireGroups.front()->copy();
        edit(*group);
        v.wireGroups.front() = group;
    };
}

template <typename Edit>
std::function<void(CablePainterValues&)> onFirstMarking(Edit edit) {
    return [edit](CablePainterValues& v) {
        // Only the base without connectors carries a marking; in the other one this case passes
        // through unchanged.
        if (v.jacketMarkings.empty()) return;
        auto marking = v.jacketMarkings.front()->copyWith();
        edit(*marking);
        v.jacketMarkings.front() = marking;
    };
}

template <typename Edit>
std::function<void(CablePainterValues&)> onFirstElement(Edit edit) {
    return [edit](CablePainterValues& v) {
        // Like the markings: the filler in the base without connectors is the one element these
        // edits can reach.
        if (v.internalElements.empty()) return;
        auto element = v.internalElements.front()->copyWith();
        edit(*element);
        v.internalElements.front() = element;
    };
}

// Returns a reference into the values, so an edit made through it lands in them and not in a copy.
CablePainterEnd& painterEndOf(CablePainterValues& v, CableSide side) { return side == CableSide::a ? v.sideA : v.sideB; }

// Builds the list anew on each call: first the fields of the values, then those of the objects
// they hold, then those of the ends, once per side. Many edits look at the present state and
// choose something different, because the same edit is applied to two unlike bases and a fixed
// value might already be there.
std::vector<FieldEdit> fieldEdits() {
    // The wireCount case lowers the number alone and leaves the per-wire lists one entry longer,
    // so both the fresh and the reusing painter meet a count that is smaller than the lists.
    std::vector<FieldEdit> edits{
        // The values.
        {"CablePainterValues", "cableRunId", [](auto& v) { v.cableRunId = QStringLiteral("R2"); }},
        {"CablePainterValues", "wireCount", [](auto& v) { v.wireCount -= 1; }},
        {"CablePainterValues", "wireColors", [](auto& v) { std::swap(v.wireColors[0], v.wireColors[1]); }},
        {"CablePainterValues", "jacketColor", [](auto& v) { v.jacketColor = basicWireColor(u"Blue"); }},
        {"CablePainterValues", "wireLabelMode", [](auto& v) { v.wireLabelMode = WireLabelMode::letters; }},
        {"CablePainterValues", "shieldMode",
         [](auto& v) { v.shieldMode = v.shieldMode == ShieldMode::none ? ShieldMode::both : ShieldMode::left; }},
        {"CablePainterValues", "overallShieldType",
         [](auto& v) { v.overallShieldType = OverallShieldType::foilAndBraid; }},
        {"CablePainterValues", "innerJacket",
         [](auto& v) {
             // A new object with both fields set, which tests a replaced pointer. The InnerJacket
             // cases further down change one field each.
             v.innerJacket = std::make_shared<InnerJacket>(InnerJacketOptions{
                 .enabled = !v.innerJacket->enabled, .color = basicWireColor(u"Green")});
         },
         "the side view does not show the inner jacket"},
        {"CablePainterValues", "internalElements",
         [](auto& v) {
             // Appending works for either base: one goes from no elements to one, the other from
             // its filler to two elements.
             v.internalElements.push_back(std::make_shared<CableInternalElement>(CableInternalElementOptions{
                 .id = QStringLiteral("el-new"), .type = CableInternalElementType::strengthMember}));
         }},
        {"CablePainterValues", "jacketMarkings",
         [](auto& v) {
             v.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
                 .id = QStringLiteral("mark-new"), .text = QStringLiteral("NEW"),
                 .position = CableJacketMarkingPosition::nearSideB}));
         }},
        {"CablePainterValues", "harnessCoverings",
         [](auto& v) {
             v.harnessCoverings.push_back(HarnessCovering(HarnessCoveringType::conduit, 200, 500,
                                                          {.id = QStringLiteral("cov-new")}));
         }},
        {"CablePainterValues", "jacketWindows",
         [](auto& v) { v.jacketWindows.push_back(JacketWindow(400, 50, {.id = QStringLiteral("win-new")})); }},
        {"CablePainterValues", "individualWireShields",
         [](auto& v) {
             // Flips the last wire's shield. The base without connectors has a foil shield there
             // and loses it; the base with connectors has none and gains a braid, exposed by 8 at
             // the first end.
             v.individualWireShields.back() = v.individualWireShields.back()
                                                  ? std::nullopt
                                                  : std::optional(IndividualWireShield(
                                                        IndividualWireShieldMaterial::braid,
                                                        IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 8),
                                                        IndividualWireShieldEnd(IndividualWireShieldMode::normal, {})));
         }},
        {"CablePainterValues", "cableLength", [](auto& v) { v.cableLength += 50; }},
        {"CablePainterValues", "jacketBodyLength", [](auto& v) { v.jacketBodyLength -= 50; }},
        {"CablePainterValues", "cableId", [](auto& v) { v.cableId = QStringLiteral("CBL-2"); }},
        {"CablePainterValues", "showCableIdOnDrawing", [](auto& v) { v.showCableIdOnDrawing = !v.showCableIdOnDrawing; }},
        {"CablePainterValues", "wires", [](auto& v) { std::reverse(v.wires.begin(), v.wires.end()); }},
        {"CablePainterValues", "wireGroups",
         [](auto& v) {
             // Covers both directions: a base with groups loses them, and a base without any gets
             // one. Returning here keeps a cleared list from being filled again.
             if (!v.wireGroups.empty()) {
                 v.wireGroups.clear();
                 return;
             }
             // Untwisted, with no shield and zero shield lengths, so that the grouping itself is
             // all that is added. The ids are read from the wires present, not spelled out, so the
             // pair refers to wires that exist.
             v.wireGroups.push_back(std::make_shared<WireGroup>(
                 std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 0), std::nullopt, QStringLiteral("Pair"), GroupShieldType::none, WireGroupType::pair,
                 std::vector<QString>{v.wires[0]->id(), v.wires[1]->id()}, 0, 0,
                 WireGroupOptions{.id = QStringLiteral("pair-new")}));
         }},
        {"CablePainterValues", "shieldLeftLength", [](auto& v) { v.shieldLeftLength += 7; }},
        {"CablePainterValues", "shieldRightLength", [](auto& v) { v.shieldRightLength += 7; }},
        {"CablePainterValues", "sideA",
         [](auto& v) { v.sideA = cableFixtureEnd(v.wireCount, TerminationType::ringTerminal); }},
        {"CablePainterValues", "sideB", [](auto& v) { v.sideB = cableFixtureEnd(v.wireCount, TerminationType::tinned); }},
        {"CablePainterValues", "electricalSplices",
         [](auto& v) {
             // Removes the fixture's splice at side B if there is one; otherwise the code below
             // joins the first two wires at side A.
             if (!v.electricalSplices.empty()) {
                 v.electricalSplices.clear();
                 return;
             }
             v.electricalSplices.push_back(ElectricalSplice(
                 {SpliceConnection(CableSide::a, v.wires[0]->id()), SpliceConnection(CableSide::a, v.wires[1]->id())},
                 QStringLiteral("SP9"), ElectricalSpliceOptions{.id = QStringLiteral("splice-new")}));
         }},
        {"CablePainterValues", "showDimensionLabels", [](auto& v) { v.showDimensionLabels = !v.showDimensionLabels; }},
        {"CablePainterValues", "showStripTinningLengths",
         [](auto& v) { v.showStripTinningLengths = !v.showStripTinningLengths; }},
        {"CablePainterValues", "drawConnectors", [](auto& v) { v.drawConnectors = !v.drawConnectors; }},
        // A route of a later layer over side A's dimensions: they move.
        {"CablePainterValues", "laterLayerObstacles",
         [](auto& v) { v.laterLayerObstacles.push_back(QRectF(0, 0, 160, 1000)); }},
        {"CablePainterValues", "lengthDisplaySystem",
         [](auto& v) { v.lengthDisplaySystem = LengthDisplaySystem::imperial; }},
        {"CablePainterValues", "drawingTexts",
         [](auto& v) { v.drawingTexts = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>()); }},

        // The wire (the first one).
        {"Wire", "color", onLastWire([](Wire& w) { w.color = basicWireColor(u"Violet"); }),
         "the drawing strokes the values' wire colours"},
        {"Wire", "left", onLastWire([](Wire& w) { w.left += 10; })},
        {"Wire", "right", onLastWire([](Wire& w) { w.right += 10; })},
        {"Wire", "coreLeft", onLastWire([](Wire& w) { w.coreLeft += 3; })},
        {"Wire", "coreRight", onLastWire([](Wire& w) { w.coreRight += 3; })},
        {"Wire", "crossSectionMm2", onLastWire([](Wire& w) { w.crossSectionMm2 = 6; })},
        {"Wire", "shieldMode", onLastWire([](Wire& w) { w.shieldMode = WireShieldMode::both; }),
         "the drawing reads the values' individual shields"},
        {"Wire", "shieldLeftLength", onLastWire([](Wire& w) { w.shieldLeftLength += 5; }),
         "the drawing reads the values' individual shields"},
        {"Wire", "shieldRightLength", onLastWire([](Wire& w) { w.shieldRightLength += 5; }),
         "the drawing reads the values' individual shields"},
        {"Wire", "individualShield",
         onLastWire([](Wire& w) {
             // This is the wire's own shield, a different field from the list
             // individualWireShields in the values, whose case above is the one expected to show.
             w.individualShield = IndividualWireShield(IndividualWireShieldMaterial::foil,
                                                       IndividualWireShieldEnd(IndividualWireShieldMode::normal, {}),
                                                       IndividualWireShieldEnd(IndividualWireShieldMode::normal, {}));
         }),
         "the drawing reads the values' individual shields"},
        {"Wire", "customLabel", onLastWire([](Wire& w) { w.customLabel = QStringLiteral("SIG"); })},
        {"Wire", "useAwg",
         onLastWire([](Wire& w) {
             // A gauge far from the entered area, which is drawn only once in use.
             w.setAwg(10);
             w.setUseAwg(true);
         })},
        {"Wire", "awg",
         [](auto& v) {
             // A gauge in use: the drawing reads it only then.
             auto wire = v.wires.front()->copyWith();
             // Switched on before the wire is copied to the last place, so the copy carries the
             // flag too and only its gauge is left to set. With the flag off, a new gauge would
             // not reach the drawing.
             wire->setUseAwg(true);
             v.wires.front() = wire;
             v.wires.back() = wire->copyWith();
             v.wires.back()->setAwg(10);
         }},
        {"Wire", "id",
         [](auto& v) {
             // The id is given at construction, so renaming means building a second wire from the
             // first. The reference points into the object the list owns, and assigning the new
             // pointer may destroy that object; every read of it has to come before that
             // assignment.
             const Wire& old = *v.wires.back();
             // The constructor takes the core lengths before the outer ones. Sleeves and cavities
             // that name the last wire keep the former id, cw2 in one base and cw3 in the other,
             // and no longer match it.
             auto wire = std::make_shared<Wire>(old.color, old.coreLeft, old.coreRight, old.left, old.right,
                                                WireOptions{.id = QStringLiteral("cw-renamed"),
                                                            .crossSectionMm2 = old.crossSectionMm2});
             // Copied by hand since it is not among the constructor arguments used here; without
             // it the rename would also drop a label.
             wire->customLabel = old.customLabel;
             v.wires.back() = wire;
         }},

        // The wire group (the first one).
        {"WireGroup", "name", onFirstGroup([](WireGroup& g) { g.name = QStringLiteral("Renamed"); })},
        {"WireGroup", "type", onFirstGroup([](WireGroup& g) { g.type = WireGroupType::custom; })},
        {"WireGroup", "wireIds", onFirstGroup([](WireGroup& g) { g.wireIds.pop_back(); })},
        {"WireGroup", "shieldType", onFirstGroup([](WireGroup& g) { g.shieldType = GroupShieldType::braid; })},
        {"WireGroup", "shieldLengthLeft", onFirstGroup([](WireGroup& g) { g.shieldLengthLeft += 6; })},
        {"WireGroup", "shieldLengthRight", onFirstGroup([](WireGroup& g) { g.shieldLengthRight += 6; })},
        {"WireGroup", "drainWireId",
         onFirstGroup([](WireGroup& g) { g.drainWireId = testing_support::cableFixtureWireId(2); })},
        {"WireGroup", "construction",
         onFirstGroup([](WireGroup& g) {
             // A new construction object with a lay length of 12 instead of the fixture's 25. The
             // two WireGroupConstruction cases leave the object in place and change a single field
             // inside it.
             g.construction = std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 12);
         })},
        {"WireGroup", "id",
         [](auto& v) {
             if (v.wireGroups.empty()) return;
             const WireGroup& old = *v.wireGroups.front();
             // All fields but the id are carried over, so any difference in the scene would come
             // from the id. The old group is read completely before the assignment lets go of it.
             v.wireGroups.front() = std::make_shared<WireGroup>(
                 old.construction->copy(), old.drainWireId, old.name, old.shieldType,
                 old.type, old.wireIds, old.shieldLengthLeft, old.shieldLengthRight,
                 WireGroupOptions{.id = QStringLiteral("group-renamed")});
         },
         "a group is drawn the same whatever its id"},
        {"WireGroupConstruction", "mode",
         onFirstGroup([](WireGroup& g) { g.construction->mode = WireGroupConstructionMode::none; })},
        {"WireGroupConstruction", "layLengthMm", onFirstGroup([](WireGroup& g) { g.construction->layLengthMm = 60; })},

        {"InnerJacket", "enabled",
         [](auto& v) {
             // Flips only the flag on a copy and keeps the colour, unlike the innerJacket case of
             // the values, which sets both.
             auto jacket = v.innerJacket->copyWith();
             jacket->enabled = !jacket->enabled;
             v.innerJacket = jacket;
         },
         "the side view does not show the inner jacket"},
        {"InnerJacket", "color",
         [](auto& v) {
             auto jacket = v.innerJacket->copyWith();
             jacket->color = basicWireColor(u"Red");
             v.innerJacket = jacket;
         },
         "the side view does not show the inner jacket"},

        {"CableInternalElement", "type",
         onFirstElement([](CableInternalElement& e) { e.type = CableInternalElementType::strengthMember; })},
        {"CableInternalElement", "color",
         onFirstElement([](CableInternalElement& e) { e.color = basicWireColor(u"Yellow"); })},
        {"CableInternalElement", "id",
         [](auto& v) {
             if (v.internalElements.empty()) return;
             const CableInternalElement& old = *v.internalElements.front();
             // Type and colour are taken from the old element; only the id is new.
             v.internalElements.front() = std::make_shared<CableInternalElement>(CableInternalElementOptions{
                 .id = QStringLiteral("el-renamed"), .type = old.type, .color = old.color});
         },
         "an element is drawn the same whatever its id"},

        {"CableJacketMarking", "text", onFirstMarking([](CableJacketMarking& m) { m.text = QStringLiteral("EDITED"); })},
        {"CableJacketMarking", "position",
         onFirstMarking([](CableJacketMarking& m) { m.position = CableJacketMarkingPosition::nearSideA; })},
        {"CableJacketMarking", "placementMode",
         onFirstMarking([](CableJacketMarking& m) { m.placementMode = CableJacketMarkingPlacementMode::repeated; })},
        {"CableJacketMarking", "positionMm",
         onFirstMarking([](CableJacketMarking& m) {
             // The mode is changed together with the value, so that the position is tried under
             // exact placement and not under the marking's default mode.
             m.placementMode = CableJacketMarkingPlacementMode::exact;
             m.positionMm = 800;
         })},
        {"CableJacketMarking", "repeatStartMm",
         onFirstMarking([](CableJacketMarking& m) {
             // The repeat start goes with repeated placement, so this case sets the mode as well;
             // the repeat distance keeps the value the marking had.
             m.placementMode = CableJacketMarkingPlacementMode::repeated;
             m.repeatStartMm = 120;
         })},
        {"CableJacketMarking", "repeatDistanceMm",
         onFirstMarking([](CableJacketMarking& m) {
             // The counterpart of the case before: the distance changes and the start stays.
             m.placementMode = CableJacketMarkingPlacementMode::repeated;
             m.repeatDistanceMm = 250;
         })},
        {"CableJacketMarking", "orientation",
         onFirstMarking([](CableJacketMarking& m) { m.orientation = CableJacketMarkingOrientation::clockwise90; })},
        {"CableJacketMarking", "id",
         [](auto& v) {
             if (v.jacketMarkings.empty()) return;
             const CableJacketMarking& old = *v.jacketMarkings.front();
             // Each field other than the id is passed on. A field forgotten here would fall back
             // to its default and could make the rename look visible.
             v.jacketMarkings.front() = std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
                 .id = QStringLiteral("mark-renamed"), .text = old.text, .position = old.position,
                 .placementMode = old.placementMode, .positionMm = old.positionMm,
                 .repeatStartMm = old.repeatStartMm, .repeatDistanceMm = old.repeatDistanceMm,
                 .orientation = old.orientation});
         },
         "a marking is drawn the same whatever its id"},
    };

    // The ends' fields, on each side.
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        // Turns an edit of one end into an edit of the whole values, the form FieldEdit stores.
        // The edit also receives the values because a connector needs their wire count. The side
        // is captured by value, as the functions outlive the loop that declares it.
        auto onEnd = [side](std::function<void(CablePainterEnd&, const CablePainterValues&)> edit) {
            return [side, edit](CablePainterValues& v) { edit(painterEndOf(v, side), v); };
        };
        // Built once per side, because each edit is bound to its side by onEnd and the connector
        // case needs the side itself as well.
        const std::vector<FieldEdit> endEdits{
            {"CablePainterEnd", "terminations", onEnd([](CablePainterEnd& e, const auto&) {
                 // Chooses a pin unless one is there already, so the type changes whatever the
                 // base had: the ferrules at side A and the ring terminals at side B both become
                 // pins on the first wire.
                 e.terminations.front() = std::make_shared<WireTermination>(WireTerminationOptions{
                     e.terminations.front()->type() == TerminationType::pinTerminal ? TerminationType::ferrule
                                                                                    : TerminationType::pinTerminal});
             })},
            {"CablePainterEnd", "terminationLengths",
             onEnd([](CablePainterEnd& e, const auto&) { e.terminationLengths.back() += 9; })},
            {"CablePainterEnd", "conductorPreparations", onEnd([](CablePainterEnd& e, const auto&) {
                 // The base without connectors prepares its wires with 6 and 3; here the last one
                 // gets 9 and 5, with the valid and the drawn lengths kept equal as they are
                 // there.
                 e.conductorPreparations.back() = PreparedConductorPreparation{
                     .validStripLengthMm = 9, .validTinningLengthMm = 5, .drawnStripLength = 9,
                     .drawnTinningLength = 5};
             })},
            {"CablePainterEnd", "heatShrinks", onEnd([](CablePainterEnd& e, const auto&) {
                 // Side A of the base without connectors has three sleeves and loses the last one,
                 // which covers the pair. The ends without sleeves get one on the cable.
                 if (!e.heatShrinks.empty()) {
                     e.heatShrinks.pop_back();
                     return;
                 }
                 e.heatShrinks.push_back(HeatShrink({.id = QStringLiteral("hs-new"),
                                                     .targetType = HeatShrinkTargetType::cable, .lengthMm = 30,
                                                     .label = QStringLiteral("HS9")}));
             })},
            {"CablePainterEnd", "identifications", onEnd([](CablePainterEnd& e, const auto&) {
                 e.identifications.push_back(CableEndIdentification(QStringLiteral("ID-7")));
             })},
            {"CablePainterEnd", "markers", onEnd([](CablePainterEnd& e, const auto&) {
                 e.markers.push_back(CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("M1")}));
             })},
            {"CablePainterEnd", "jacketExposure", onEnd([](CablePainterEnd& e, const auto&) {
                 // Replaces flag and length together: the exposed ends of 30 in the base without
                 // connectors become disabled ones of 25. The JacketExposure cases below change
                 // one of the two at a time.
                 e.jacketExposure = std::make_shared<JacketExposure>(
                     JacketExposureOptions{.enabled = !e.jacketExposure->enabled, .lengthMm = 25});
             })},
            {"CablePainterEnd", "shieldTerminations", onEnd([](CablePainterEnd& e, const auto&) {
                 e.shieldTerminations.push_back(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                                                  ShieldTerminationDestination::free()));
             })},
            {"CablePainterEnd", "connector", onEnd([side](CablePainterEnd& e, const CablePainterValues& v) {
                 // A base with connectors loses the one at this side only, and the other end keeps
                 // its own. Otherwise an unreversed connector is added, with as many cavities as
                 // the cable has wires.
                 if (e.connector) {
                     e.connector.reset();
                 } else {
                     e.connector = cableFixtureConnector(side, v.wireCount, false);
                 }
             })},
            {"WireTermination", "type", onEnd([](CablePainterEnd& e, const auto&) {
                 // Works on a copy and puts it back, so the object the end held before is left as
                 // it was. The last wire of the base without connectors has a ferrule at both
                 // sides and becomes stripped; in the other base it becomes a ferrule.
                 auto termination = e.terminations.back()->copy();
                 termination->setType(termination->type() == TerminationType::ferrule ? TerminationType::stripped
                                                                                      : TerminationType::ferrule);
                 e.terminations.back() = termination;
             })},
            {"WireTermination", "insulated", onEnd([](CablePainterEnd& e, const auto&) {
                 // Puts an insulated ring terminal on the last wire and a bare one on the first,
                 // so both states of the flag occur in one drawing.
                 auto termination = e.terminations.back()->copy();
                 termination->setType(TerminationType::ringTerminal);
                 termination->setInsulated(true);
                 e.terminations.back() = termination;
                 // Copied from the insulated terminal, so the two differ in nothing but the flag
                 // cleared on the next line.
                 auto bare = termination->copy();
                 bare->setInsulated(false);
                 e.terminations.front() = bare;
             })},
            {"JacketExposure", "enabled", onEnd([](CablePainterEnd& e, const auto&) {
                 auto exposure = e.jacketExposure->copyWith();
                 exposure->enabled = !exposure->enabled;
                 e.jacketExposure = exposure;
             })},
            {"JacketExposure", "lengthMm", onEnd([](CablePainterEnd& e, const auto&) {
                 // Adds to the present length, so 30 becomes 42 in the base without connectors,
                 // while the enabled flag stays as it was.
                 auto exposure = e.jacketExposure->copyWith();
                 exposure->setLengthMm(exposure->lengthMm() + 12);
                 e.jacketExposure = exposure;
             })},
        };
        for (const FieldEdit& edit : endEdits) {
            edits.push_back(edit);
            // The suffix gives each side its own key, so a change seen at side A cannot stand in
            // for one that is missing at side B. The counting test cuts it off again.
            edits.back().field += side == CableSide::a ? " (side A)" : " (side B)";
            // Compares the name in the source list, which has no suffix; the copy just added
            // already has one and would not match.
            if (side == CableSide::b && edit.field == "terminationLengths") {
                edits.back().unseen = "neither base shows a termination length at side B";
            }
        }
    }
    return edits;
}

// A cable with a bit of everything the painter draws without connectors:
// a shielded twisted pair and a loose wire with sleeves and a splice, a
// marking, windows, exposed jacket ends, an inner jacket, a filler, a
// covering, end markers, custom labels and stripped and tinned ends.
CablePainterValues everythingWithoutConnectors() {
    // This cable has three wires and the body below has two. So only parts that do not depend on
    // the wire count are taken from the body; copying a whole end would bring lists that are one
    // entry short.
    CablePainterValues v = testing_support::shieldedTwistedPairWithHeatShrinksAndSplice();
    const CablePainterValues body = testing_support::bodyWithMarkingsAndWindows();
    v.jacketMarkings = body.jacketMarkings;
    v.jacketWindows = body.jacketWindows;
    v.sideA.jacketExposure = body.sideA.jacketExposure;
    v.sideB.jacketExposure = body.sideB.jacketExposure;
    // Goes with the customLabel case, whose edit has to be visible in at least one base.
    v.wireLabelMode = WireLabelMode::custom;
    // A ferrule on the loose wire at side B too: its length shows there.
    v.sideB.terminations.back() = std::make_shared<WireTermination>(WireTerminationOptions{TerminationType::ferrule});
    // Iterates over pointers so that the ends inside the values are changed; a list of the ends
    // themselves would hold copies.
    for (CablePainterEnd* end : {&v.sideA, &v.sideB}) {
        for (PreparedConductorPreparation& preparation : end->conductorPreparations) {
            preparation = PreparedConductorPreparation{
                .validStripLengthMm = 6, .validTinningLengthMm = 3, .drawnStripLength = 6, .drawnTinningLength = 3};
        }
    }
    // Has to accompany the exposures taken over above: with 30 bare at each end, the 1000 cable
    // keeps a body of 940.
    v.jacketBodyLength = body.jacketBodyLength;
    v.innerJacket = std::make_shared<InnerJacket>(InnerJacketOptions{.enabled = true});
    // A filler, so that the type case, which turns the element into a strength member, really
    // changes it.
    v.internalElements.push_back(std::make_shared<CableInternalElement>(
        CableInternalElementOptions{.id = QStringLiteral("el-1"), .type = CableInternalElementType::filler}));
    v.harnessCoverings.push_back(
        HarnessCovering(HarnessCoveringType::braidedSleeve, 300, 90, {.id = QStringLiteral("cov-1")}));
    v.sideB.markers.push_back(CableEndMarker({.type = CableEndMarkerType::tag, .text = QStringLiteral("B1")}));
    v.sideB.identifications.push_back(CableEndIdentification(QStringLiteral("X-B")));
    // On the loose wire, which is the last one, so the case for individual shields takes a shield
    // away here and adds one in the base with connectors.
    v.individualWireShields.back() =
        IndividualWireShield(IndividualWireShieldMaterial::foil, IndividualWireShieldEnd(IndividualWireShieldMode::normal, {}),
                             IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 6));
    // Switched on so that strip and tinning lengths are part of the scene; the case for this field
    // then turns them off.
    v.showStripTinningLengths = true;
    return v;
}

CablePainterValues withConnectors() {
    CablePainterValues v = testing_support::fourWireCableWithConnectors();
    // The inner jacket cases dereference this pointer without a check, so the base has to hold an
    // object.
    v.innerJacket = std::make_shared<InnerJacket>();
    return v;
}

TEST(CablePainterReuseFieldsTest, EveryFieldHasACase) {
    // Sets, so that the cases for side A and side B of one field count once.
    std::map<std::string, std::set<std::string>> covered;
    for (const FieldEdit& edit : fieldEdits()) {
        // Drops the side suffix: both "markers (side A)" and "markers (side B)" become "markers".
        // Names without a suffix stay whole, because find then returns npos and substr takes
        // everything.
        covered[edit.type].insert(edit.field.substr(0, edit.field.find(" (")));
    }
    for (const auto& [type, count] : fieldCounts) {
        // Looking up a type without any case creates an empty set, so it is reported here as zero
        // against its field count.
        EXPECT_EQ(covered[type].size(), count) << type << ": a field without a case, or a case too many";
    }
    // The loop has added an entry for each known type by now, so a difference can only come from a
    // case whose type is not in fieldCounts, such as a misspelled one.
    EXPECT_EQ(covered.size(), fieldCounts.size());
}

// Each edit on its own, from each base: the painter reusing what its
// predecessor prepared records the fresh painter's scene.
TEST(CablePainterReuseFieldsTest, EachFieldChangedAloneRecordsTheSceneAFreshPainterRecords) {
    // Functions rather than finished values: each call builds new objects, so an edit of one case
    // cannot leak into the next one or into the predecessor.
    const std::vector<std::pair<const char*, std::function<CablePainterValues()>>> bases{
        {"without connectors", everythingWithoutConnectors}, {"with connectors", withConnectors}};
    // Collected over both bases, since a change needs to be visible in just one of them.
    std::map<std::string, bool> shown;
    for (const auto& [baseName, base] : bases) {
        const CablePainter previous(base());
        // Taken before the edits start, so the predecessor has already painted once when the other
        // painters take parts from it.
        const QString previousDigest = testing_support::replayedSceneDigest(previous);
        for (const FieldEdit& edit : fieldEdits()) {
            SCOPED_TRACE(std::string(baseName) + ": " + edit.type + "::" + edit.field);
            CablePainterValues values = base();
            edit.apply(values);
            // Never told of the predecessor, so its scene is the reference that the reusing
            // painter is measured against.
            const CablePainter fresh(values);
            const QString freshDigest = testing_support::replayedSceneDigest(fresh);
            // A separate painter for the same values, so that nothing the fresh one prepared can
            // help it.
            const CablePainter reusing(values);
            // Has to come before the replay below; reusing parts after painting would leave the
            // comparison without anything to check.
            reusing.reusePreparedPartsOf(previous);
            EXPECT_EQ(testing_support::replayedSceneDigest(reusing), freshDigest);
            // A painter that would take the whole scene over must not.
            if (freshDigest != previousDigest) {
                // A third painter that has neither painted nor reused anything, so the answer
                // rests on the values alone. The check goes one way: where the scene is unchanged,
                // asking for a repaint is allowed.
                const CablePainter repainting(values);
                EXPECT_TRUE(repainting.shouldRepaint(previous));
            }
            // A key that is new to the map starts as false, and the or keeps a true from the first
            // base if the second shows nothing.
            shown[edit.type + "::" + edit.field] |= freshDigest != previousDigest;
        }
    }
    // A case whose edit no base shows proves nothing: each says why.
    for (const FieldEdit& edit : fieldEdits()) {
        const std::string name = edit.type + "::" + edit.field;
        if (edit.unseen) {
            // The notes are checked as well: once the painter begins to draw such a field, the
            // case fails until its note is removed.
            EXPECT_FALSE(shown[name]) << name << " is shown after all: " << edit.unseen;
        } else {
            // An edit without visible effect would let a forgotten comparison pass, because stale
            // parts and fresh ones would look alike.
            EXPECT_TRUE(shown[name]) << name << " changes nothing drawn";
        }
    }
}

}  // namespace
}  // namespace veltrion
