/*
 * Edits the wires of the first cable run and keeps the panel's own state beside them: the
 * same-value switches, the global values and the colour choice. Edits of one wire go through
 * applyToWire, edits of every wire through updateRunSections, and changes to the wire count or the
 * groups through updateRunStructure, which also gets the result of synchronising the cable ends.
 * The edit state is not part of the project, so start sets it up for a new page and adoptProject
 * resets it when the project is replaced. updateWireConfig is where the two meet, as it applies
 * the stored state to the whole wire list.
 */
#include "pages/wire_edits.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/main_page_edits.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"

#include <algorithm>

namespace veltrion {

namespace {

// Sizes the wire; the gauge goes in unused first, so that the flag is
// checked against the new gauge alone.
void sizeWire(Wire& wire, double areaMm2, int awg, bool useAwg) {
    wire.setUseAwg(false);
    wire.setAwg(awg);
    wire.setUseAwg(useAwg);
    // Nothing here ties the area to the gauge: both are stored as given, so the caller has to
    // supply a matching pair.
    wire.crossSectionMm2 = areaMm2;
}

void sizeEveryWire(Cable& cable, double areaMm2, int awg, bool useAwg) {
    for (const auto& wire : cable.wires) sizeWire(*wire, areaMm2, awg, useAwg);
}

}  // namespace

WireEdits::WireEdits(ProjectEditPath& path, BreakoutEligibility& eligibility)
    : path_(path), eligibility_(eligibility) {}

// --- Edit state.

void WireEdits::start() {
    // The members start with an area of 1.0 mm² but gauge 0, which stands for about 53.5 mm²; this
    // brings the gauge into line with the area.
    globalAwg_ = mm2ToAwg(globalCrossSectionMm2_);
}

void WireEdits::adoptProject(const CableProject& project) {
    const std::shared_ptr<CableRun> firstRun = project.primaryCableRunOrNull();
    const std::vector<std::shared_ptr<Wire>> noWires;
    const std::vector<std::shared_ptr<Wire>>& wires = firstRun ? firstRun->cable()->wires : noWires;
    // With no wires this gives true, and front() is not reached because the predicate never runs.
    allWiresSameColor_ =
        std::all_of(wires.begin(), wires.end(), [&](const auto& wire) { return wire->color == wires.front()->color; });
    // The switches go off because the values below come from the first wire alone; left on, they
    // would make the next updateWireConfig write that wire's values over all the others.
    sameCrossSection_ = false;
    globalLengths_.sameWireLeft = false;
    globalLengths_.sameWireRight = false;
    globalLengths_.sameCoreLeft = false;
    globalLengths_.sameCoreRight = false;
    if (!wires.empty()) {
        const Wire& first = *wires.front();
        globalLengths_.wireLeft = first.left;
        globalLengths_.wireRight = first.right;
        globalLengths_.coreLeft = first.coreLeft;
        globalLengths_.coreRight = first.coreRight;
        globalCrossSectionMm2_ = first.crossSectionMm2;
        globalAwg_ = first.awg();
        useAwgGlobal_ = first.useAwg();
    } else {
        // Only the four lengths are taken from the fresh defaults; the switches stay off as set
        // above.
        const GlobalLengths defaults;
        globalLengths_.wireLeft = defaults.wireLeft;
        globalLengths_.wireRight = defaults.wireRight;
        globalLengths_.coreLeft = defaults.coreLeft;
        globalLengths_.coreRight = defaults.coreRight;
        globalCrossSectionMm2_ = 1.0;
        globalAwg_ = mm2ToAwg(1.0);
        useAwgGlobal_ = false;
    }
}

void WireEdits::setAllWiresSameColor(bool same) {
    // Recolours no wire. The choice takes effect in setWireCount, which passes it on to decide the
    // colour of added wires.
    path_.updateEditState([&] { allWiresSameColor_ = same; });
}

void WireEdits::setGlobalCrossSectionMm2(double mm2) {
    // Resizes no wire and leaves globalAwg_ as it is, unlike setGlobalCrossSection. Wires added
    // later by updateWireConfig start with this area.
    path_.updateEditState([&] { globalCrossSectionMm2_ = mm2; });
}

void WireEdits::setUseAwgGlobal(bool useAwg) {
    // Existing wires keep their sizing until the next updateWireConfig, which reads this flag for
    // the whole list.
    path_.updateEditState([&] { useAwgGlobal_ = useAwg; });
}

double WireEdits::newWireBreakoutLength(CableSide side) const {
    // The global length wins over the jacket exposure. With the switch on and a global length of
    // 60, an enabled exposure of 50 still gives 60; with the switch off it gives 50, and with the
    // exposure disabled too, 80.
    if (side == CableSide::a && globalLengths_.sameWireLeft) return globalLengths_.wireLeft;
    if (side == CableSide::b && globalLengths_.sameWireRight) return globalLengths_.wireRight;
    const JacketExposure& exposure = *path_.project().endFor(side)->jacketExposure;
    return exposure.enabled ? exposure.lengthMm() : 80.0;
}

// --- Wires.

void WireEdits::applyToWire(int wireIndex, const std::function<void(Wire&)>& change, bool wireFieldsOnly) {
    // The lambda holds wireIndex and change by reference, so the edit path has to run it before
    // this method returns.
    const auto apply = [&](CableProject& project) {
        const std::size_t index = checkedWireIndex(project, wireIndex);
        change(*project.cable()->wires[index]);
    };
    // A change of the wire's own values is judged by the wire alone.
    const std::shared_ptr<CableRun> run = path_.project().primaryCableRunOrNull();
    // A missing run counts as zero wires, which sends the call to the run-wide branch below.
    const std::size_t count = run ? run->cable()->wires.size() : 0;
    // The wire's ID can be read only for a valid index, so the range is tested first. An index
    // that names no wire takes the other branch, where checkedWireIndex refuses it before change
    // is called.
    if (wireFieldsOnly && wireIndex >= 0 && static_cast<std::size_t>(wireIndex) < count)
        path_.updateField(ProjectField::wire(run->cable()->wires[static_cast<std::size_t>(wireIndex)]->id()), apply);
    else
        updateRunSections(path_, runWiring, {}, apply);
}

void WireEdits::setWireCount(int count) {
    // The present colours are passed back so that existing wires keep theirs. Going from 3 wires
    // to 5, the two new ones take the first wire's colour if allWiresSameColor_ is set, otherwise
    // white.
    std::vector<WireColor> colors;
    if (const auto run = path_.project().primaryCableRunOrNull())
        for (const auto& wire : run->cable()->wires) colors.push_back(wire->color);
    updateWireConfig(count, colors, allWiresSameColor_);
}

void WireEdits::updateWireConfig(int count, const std::vector<WireColor>& colors, bool allSameColor) {
    updateRunStructure(path_, runWiring, [&](CableProject& project) {
        Cable& cable = *project.cable();
        // This test has to come before the cast below, which would turn -1 into a huge unsigned
        // count.
        if (count < 0) throw ArgumentError(QStringLiteral("count"), QStringLiteral("Must not be negative"), count);
        const auto requested = static_cast<std::size_t>(count);
        std::vector<std::shared_ptr<Wire>>& wires = cable.wires;

        if (requested > wires.size()) {
            // The fill is used only for new positions past the end of colors; an empty list gives
            // white even with allSameColor.
            const WireColor fill = allSameColor && !colors.empty() ? colors.front() : basicWireColor(u"White");
            const double left = newWireBreakoutLength(CableSide::a);
            const double right = newWireBreakoutLength(CableSide::b);
            for (std::size_t p = wires.size(); p < requested; ++p)
                wires.push_back(std::make_shared<Wire>(p < colors.size() ? colors[p] : fill, 15, 15, left, right,
                                                       WireOptions{.crossSectionMm2 = globalCrossSectionMm2_}));
        } else {
            // Shrinking drops wires from the end, so the remaining wires keep their indexes.
            wires.resize(requested);
        }
        // Colours go by position: those beyond the requested count are ignored, and wires beyond
        // the list keep the colour they have.
        for (std::size_t i = 0; i < std::min(requested, colors.size()); ++i) wires[i]->color = colors[i];

        // These run after the resize so that added wires are covered too. Each rule applies only
        // while its switch is on, so individually set lengths survive a count change otherwise.
        if (globalLengths_.sameWireLeft) setEveryWire(cable, &Wire::left, globalLengths_.wireLeft);
        if (globalLengths_.sameWireRight) setEveryWire(cable, &Wire::right, globalLengths_.wireRight);
        if (globalLengths_.sameCoreLeft) setEveryWire(cable, &Wire::coreLeft, globalLengths_.coreLeft);
        if (globalLengths_.sameCoreRight) setEveryWire(cable, &Wire::coreRight, globalLengths_.coreRight);
        // The common area has to be in place before the next loop, which derives each wire's gauge
        // from its area.
        if (sameCrossSection_) {
            const int awg = mm2ToAwg(globalCrossSectionMm2_);
            for (const auto& wire : wires) {
                wire->crossSectionMm2 = globalCrossSectionMm2_;
                wire->setAwg(awg);
            }
        }
        for (const auto& wire : wires) {
            if (useAwgGlobal_) {
                // The area is replaced by the exact area of the gauge that mm2ToAwg picks, so a
                // wire's area can change here although only the count was edited.
                const int snapped = mm2ToAwg(wire->crossSectionMm2);
                sizeWire(*wire, awgAreaMm2(snapped), snapped, true);
            } else {
                // This covers the whole list, so a wire that was individually sized by gauge goes
                // back to being sized by area.
                wire->setUseAwg(false);
            }
        }
        // Runs last of the project steps, when the wire list has its final length and sizes.
        const CableEndsSynchronization synchronized = project.synchronizeCableEnds();
        // Stored only after the steps above have returned, so an error in one of them leaves the
        // earlier choice in place.
        allWiresSameColor_ = allSameColor;
        return synchronized;
    });
}

void WireEdits::setWireLabel(int wireIndex, const QString& label) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.customLabel = label; });
}

void WireEdits::setWireLeftLength(int wireIndex, double lengthMm) {
    // The length and the use of the side's breakout initialisation belong to one change; side a
    // goes with left and side b with right.
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.left = lengthMm;
        eligibility_.consume(path_.project(), CableSide::a);
    });
}

void WireEdits::setWireRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.right = lengthMm;
        eligibility_.consume(path_.project(), CableSide::b);
    });
}

void WireEdits::setWireCoreLeftLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreLeft = lengthMm; });
}

void WireEdits::setWireCoreRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreRight = lengthMm; });
}

void WireEdits::setWireCrossSection(int wireIndex, double areaMm2, std::optional<int> awg) {
    // A given gauge is stored together with areaMm2 as passed, without recomputing the area.
    // Without one, the gauge is derived from the area but the wire stays sized by area.
    applyToWire(wireIndex,
                [&](Wire& wire) { sizeWire(wire, areaMm2, awg.value_or(mm2ToAwg(areaMm2)), awg.has_value()); });
}

void WireEdits::setWiresAreShielded(bool shielded) {
    updateFirstCable(path_, [&](Cable& cable) { cable.wiresAreShielded = shielded; });
}

void WireEdits::setIndividualWireShield(int wireIndex, const std::optional<IndividualWireShield>& shield) {
    // The false sends this through the run-wide update, because a shield is not among the label,
    // lengths and size that may be judged by the wire alone.
    applyToWire(
        wireIndex, [&](Wire& wire) { wire.individualShield = shield; }, false);
}

void WireEdits::createWireGroup(WireGroupType type, const QString& name, const std::vector<QString>& memberIds,
                                GroupShieldType shieldType, double shieldLengthA, double shieldLengthB,
                                const std::optional<QString>& drainWireId, const WireGroupConstruction& construction) {
    updateRunStructure(path_, runWiring, [&](CableProject& project) {
        // The group gets its own copy of the construction, so it does not share the caller's
        // object.
        project.cable()->wireGroups.push_back(std::make_shared<WireGroup>(
            construction.copy(), drainWireId, name, shieldType, type, memberIds, shieldLengthA, shieldLengthB));
        return project.synchronizeCableEnds();
    });
}

void WireEdits::updateWireGroup(const QString& groupId, WireGroupType type, const QString& name,
                                const std::vector<QString>& memberIds, GroupShieldType shieldType, double shieldLengthA,
                                double shieldLengthB, const std::optional<QString>& drainWireId,
                                const WireGroupConstruction& construction) {
    updateRunStructure(path_, runWiring, [&](CableProject& project) {
        const auto& groups = project.cable()->wireGroups;
        const auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->id() == groupId; });
        // The lookup comes before the first write, so an unknown ID leaves the groups untouched.
        if (found == groups.end())
            throw ArgumentError(QStringLiteral("groupId"), QStringLiteral("Unknown wire group."), groupId);
        WireGroup& group = **found;
        group.type = type;
        group.name = name;
        group.shieldType = shieldType;
        group.shieldLengthLeft = shieldLengthA;
        group.shieldLengthRight = shieldLengthB;
        // A group without a shield keeps no drain wire, even when the caller passes one.
        group.drainWireId = shieldType == GroupShieldType::none ? std::nullopt : drainWireId;
        group.construction = construction.copy();
        // The member list is replaced as a whole, so IDs absent from memberIds leave the group.
        group.wireIds = memberIds;
        return project.synchronizeCableEnds();
    });
}

void WireEdits::deleteWireGroup(const QString& groupId) {
    updateRunStructure(path_, runWiring, [&](CableProject& project) {
        // There is no lookup that raises here, unlike in updateWireGroup, and the ends are
        // synchronised in either case.
        removeAllWithId(project.cable()->wireGroups, groupId);
        return project.synchronizeCableEnds();
    });
}

// --- Same and global lengths, cross-section and gauge.

void WireEdits::applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                                std::optional<CableSide> consumedSide, bool same) {
    // The member pointers select which switch, global value and wire field are meant, so one body
    // serves all four switches. Turning setSameWireLeft on with a global length of 60 writes 60 to
    // each wire's left and consumes side a; turning it off changes the flag alone and the wires
    // keep 60.
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        if (same) setEveryWire(cable, field, globalLengths_.*value);
        globalLengths_.*flag = same;
        if (same && consumedSide) eligibility_.consume(project, *consumedSide);
    });
}

void WireEdits::applyGlobalLength(double GlobalLengths::*value, double Wire::*field,
                                  std::optional<CableSide> consumedSide, double lengthMm) {
    // The switch is neither read nor changed: the length reaches every wire even when the matching
    // same-length switch is off.
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        setEveryWire(*project.cable(), field, lengthMm);
        globalLengths_.*value = lengthMm;
        if (consumedSide) eligibility_.consume(project, *consumedSide);
    });
}

void WireEdits::setSameWireLeft(bool same) {
    applySameLength(&GlobalLengths::sameWireLeft, &GlobalLengths::wireLeft, &Wire::left, CableSide::a, same);
}

void WireEdits::setSameWireRight(bool same) {
    applySameLength(&GlobalLengths::sameWireRight, &GlobalLengths::wireRight, &Wire::right, CableSide::b, same);
}

void WireEdits::setSameCoreLeft(bool same) {
    // Core lengths pass no side, so they leave the breakout initialisation alone.
    applySameLength(&GlobalLengths::sameCoreLeft, &GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, same);
}

void WireEdits::setSameCoreRight(bool same) {
    applySameLength(&GlobalLengths::sameCoreRight, &GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, same);
}

void WireEdits::setGlobalWireLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireLeft, &Wire::left, CableSide::a, lengthMm);
}

void WireEdits::setGlobalWireRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireRight, &Wire::right, CableSide::b, lengthMm);
}

void WireEdits::setGlobalCoreLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, lengthMm);
}

void WireEdits::setGlobalCoreRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, lengthMm);
}

void WireEdits::setSameCrossSection(bool same) {
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        // Passing false sizes the wires by area, also when the global area came from setGlobalAwg.
        // Switching off leaves each wire at its present size.
        if (same) sizeEveryWire(cable, globalCrossSectionMm2_, mm2ToAwg(globalCrossSectionMm2_), false);
        sameCrossSection_ = same;
    });
}

void WireEdits::setGlobalCrossSection(double areaMm2) {
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        // The cable is fetched even when the switch is off, so a project without a run raises
        // before the global values change.
        Cable& cable = *project.cable();
        const int awg = mm2ToAwg(areaMm2);
        // Unlike the global lengths, the new area reaches the wires only while sameCrossSection_
        // is on; otherwise it is just remembered.
        if (sameCrossSection_) sizeEveryWire(cable, areaMm2, awg, false);
        globalCrossSectionMm2_ = areaMm2;
        globalAwg_ = awg;
    });
}

void WireEdits::setGlobalAwg(int awg) {
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        // The area is taken from the clamped gauge so that the two global values agree: a request
        // for 45 stores gauge 40 and the area of 40.
        const int gauge = std::clamp(awg, minimumAwg, maximumAwg);
        const double area = awgAreaMm2(gauge);
        if (sameCrossSection_) sizeEveryWire(cable, area, gauge, true);
        globalAwg_ = gauge;
        globalCrossSectionMm2_ = area;
    });
}

// --- Drawing presentation.

void WireEdits::setWireLabelMode(WireLabelMode mode) {
    // This and the two setters below name only the presentation field and do not touch the cable,
    // so they need no cable run. Each passes copyWith the one setting it changes.
    path_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.wireLabelMode = mode});
    });
}

void WireEdits::setShowDimensionLabels(bool show) {
    path_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showDimensionLabels = show});
    });
}

void WireEdits::setShowStripTinningLengths(bool show) {
    path_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showStripTinningLengths = show});
    });
}

}  // namespace veltrion
