// The edit operations that the property panels and the drawing view call.
// Each change looks the first run, the end or the element up when it runs.
// A change that raises after it wrote is undone by updateDrawing, but the
// page's own edit state (global lengths, flags, eligibility) is not part of
// the project: every change therefore checks what it needs first and writes
// that state last, after everything that can raise.

#include "pages/main_page_controller.h"

#include "models/cable_run.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace veltrion {

namespace {

// Gives the ID of a list element held by pointer or by value, so that one search serves both
// jacketMarkings, a list of shared pointers, and heatShrinks, a list of values. The returned
// reference must not outlive the element.
template <typename T>
const QString& elementId(const T& element) {
    // Decided at compile time for each element type. The branch not taken is discarded, so a value
    // type without operator-> still compiles.
    if constexpr (requires { element->id(); })
        return element->id();
    else
        return element.id();
}

// Replaces the first element with the ID in place; nothing without one.
template <typename T>
void replaceFirstWithId(std::vector<T>& list, const QString& id, const T& replacement) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const T& e) { return elementId(e) == id; });
    // In a list of shared pointers this swaps the pointer, so another holder of the old element
    // keeps it unchanged. The position in the list stays, and the replacement's own ID is not
    // compared with the ID searched for.
    if (found != list.end()) *found = replacement;
}

// Takes out duplicates too, where replaceFirstWithId stops at the first match. An unknown ID
// removes nothing and is not an error.
template <typename T>
void removeAllWithId(std::vector<T>& list, const QString& id) {
    std::erase_if(list, [&](const T& e) { return elementId(e) == id; });
}

// A wire index from a panel may be stale: the view rebuilds one turn after
// the wire count changed, and an input event queued before that still
// carries the old position.
std::size_t checkedWireIndex(const CableProject& project, int wireIndex) {
    const std::size_t count = project.cable()->wires.size();
    // The sign is tested before the cast, so only a non-negative value becomes unsigned. With
    // three wires the indexes 0 to 2 pass, while -1 and 3 raise.
    if (wireIndex < 0 || static_cast<std::size_t>(wireIndex) >= count)
        throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire at this index"), wireIndex);
    return static_cast<std::size_t>(wireIndex);
}

// Side a stands for the left breakout length and side b for the right one. Returning a member
// pointer lets setEveryWire write either field with the same loop.
double Wire::*wireLengthField(CableSide side) {
    return side == CableSide::a ? &Wire::left : &Wire::right;
}

// The list holds shared pointers, which have no ->* operator, so each wire is dereferenced before
// the member pointer is applied. A cable without wires is left as it is.
void setEveryWire(Cable& cable, double Wire::*field, double value) {
    for (const auto& wire : cable.wires) (*wire).*field = value;
}

// Sizes the wire; the gauge goes in unused first, so that the flag is
// checked against the new gauge alone.
void sizeWire(Wire& wire, double areaMm2, int awg, bool useAwg) {
    wire.setUseAwg(false);
    wire.setAwg(awg);
    wire.setUseAwg(useAwg);
    // Stored as given and not recomputed from the gauge, so a wire sized by area keeps its exact
    // area beside the gauge found for it. Written last, it stands whatever the setters above did.
    wire.crossSectionMm2 = areaMm2;
}

void sizeEveryWire(Cable& cable, double areaMm2, int awg, bool useAwg) {
    for (const auto& wire : cable.wires) sizeWire(*wire, areaMm2, awg, useAwg);
}

}  // namespace

QString MainPageController::jacketRemovalsExceedCableText() {
    return QStringLiteral("Jacket removals exceed the raw cable length.");
}

// --- Rules.

double MainPageController::newWireBreakoutLength(CableSide side) const {
    // The first rule that fits wins: the global length if the side has one length for all wires,
    // then an enabled jacket exposure, then 80 mm. With the flag off and an enabled exposure of 40
    // mm a new wire gets 40; with the exposure disabled it gets 80.
    if (side == CableSide::a && globalLengths_.sameWireLeft) return globalLengths_.wireLeft;
    if (side == CableSide::b && globalLengths_.sameWireRight) return globalLengths_.wireRight;
    const JacketExposure& exposure = *project_->endFor(side)->jacketExposure;
    return exposure.enabled ? exposure.lengthMm() : 80.0;
}

// Tells whether this removal and the one at the opposite end fit on the cable together. A disabled
// exposure opposite counts as zero, but the enabled flag of the asked side is not looked at, so
// callers decide when the check applies.
bool MainPageController::isValidJacketExposure(CableSide side, double lengthMm) const {
    const CableRun& run = *project_->primaryCableRun();
    const JacketExposure& other = *project_->endFor(side == CableSide::a ? CableSide::b : CableSide::a)->jacketExposure;
    const double otherLength = other.enabled ? other.lengthMm() : 0.0;
    // The sum may equal the cable length. On a 1000 mm cable with 300 mm removed at the other end,
    // 700 passes and 701 does not; NaN, infinity and negative lengths are refused.
    return std::isfinite(lengthMm) && lengthMm >= 0 && lengthMm + otherLength <= run.cable()->length;
}

// The run ID is part of the key, so eligibility belongs to one run and a cable added later does
// not inherit it. Needs a project with a primary run.
CableEndKey MainPageController::breakoutEligibilityKey(CableSide side) const {
    return {project_->primaryCableRun()->id(), side};
}

// While a side is eligible, setJacketExposureLength may still carry the exposure length over to
// its wires. Once the side is consumed, the wire lengths there no longer follow the jacket.
bool MainPageController::isBreakoutInitializationEligible(CableSide side) const {
    return breakoutEligible_.contains(breakoutEligibilityKey(side));
}

// Erasing a key that is not there does nothing, so callers need not ask first whether the side is
// still eligible.
void MainPageController::consumeBreakoutInitialization(CableSide side) {
    breakoutEligible_.erase(breakoutEligibilityKey(side));
}

// Finds the lowest free number, so gaps are filled: with SW1 and SW3 in use the result is SW2. The
// comparison is case-sensitive, so a label sw1 does not block SW1. The loop ends because the set
// of used labels is finite.
QString MainPageController::nextSingleWireLabel(const CableProject& project) {
    QSet<QString> labels;
    for (const auto& wire : project.singleWires()) labels.insert(wire->customLabel());
    for (int number = 1;; ++number) {
        QString label = QStringLiteral("SW") + QString::number(number);
        if (!labels.contains(label)) return label;
    }
}

// --- Shared change shapes.

void MainPageController::applyToCable(const std::function<void(Cable&)>& change) {
    // The cable is fetched inside the change, so the callback works on the project that
    // updateDrawing hands over and not on a cable looked up earlier.
    updateDrawing([&](CableProject& project) { change(*project.cable()); });
}

void MainPageController::applyToEnd(CableSide side, const std::function<void(CableEnd&)>& change) {
    updateDrawing([&](CableProject& project) { change(*project.endFor(side)); });
}

void MainPageController::applyToWire(int wireIndex, const std::function<void(Wire&)>& change) {
    updateDrawing([&](CableProject& project) {
        // The index is checked inside the change and before the callback runs, so a stale index
        // raises while nothing has been written.
        const std::size_t index = checkedWireIndex(project, wireIndex);
        change(*project.cable()->wires[index]);
    });
}

void MainPageController::applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change) {
    updateDrawing([&](CableProject& project) {
        const std::size_t index = checkedWireIndex(project, wireIndex);
        const auto& wireEnds = project.endFor(side)->wireEnds;
        // The ends are a list of their own beside the wires, matched by position. An index that is
        // good for the wires is therefore checked against this list as well before it is used.
        if (index >= wireEnds.size())
            throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire end at this index"), wireIndex);
        change(*wireEnds[index]);
    });
}

// --- Cable.

void MainPageController::setJacketColor(const WireColor& color) {
    applyToCable([&](Cable& cable) { cable.setJacketColor(color); });
}

void MainPageController::setShieldMode(ShieldMode mode) {
    applyToCable([&](Cable& cable) { cable.shieldMode = mode; });
}

void MainPageController::setOverallShieldType(OverallShieldType type) {
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        cable.setOverallShieldType(type);
        // Keeps type and mode in step. Without a shield the mode becomes none; with one, a mode of
        // none is raised to normal, while a mode chosen earlier is kept.
        if (type == OverallShieldType::none)
            cable.shieldMode = ShieldMode::none;
        else if (cable.shieldMode == ShieldMode::none)
            cable.shieldMode = ShieldMode::normal;
        // Comes after both fields are settled, so the ends are synchronized with the final shield
        // and not with a half-changed one.
        project.synchronizeCableEnds();
    });
}

void MainPageController::setInnerJacketEnabled(bool enabled) {
    // Only the flag changes, so the colour of the inner jacket is still there when it is enabled
    // again.
    applyToCable([&](Cable& cable) { cable.construction()->innerJacket->enabled = enabled; });
}

void MainPageController::setInnerJacketColor(const WireColor& color) {
    applyToCable([&](Cable& cable) { cable.construction()->innerJacket->color = color; });
}

void MainPageController::addInternalElement() {
    applyToCable([](Cable& cable) {
        // Each call makes an object of its own. The list holds shared pointers, so a reused object
        // would appear as two entries that change together.
        cable.construction()->internalElements.push_back(std::make_shared<CableInternalElement>());
    });
}

// The parameter hides the helper function of the same name within this method. That has no effect
// on the search, since the helper is called from replaceFirstWithId.
void MainPageController::updateInternalElement(const QString& elementId,
                                               const std::shared_ptr<CableInternalElement>& element) {
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.construction()->internalElements, elementId, element); });
}

void MainPageController::removeInternalElement(const QString& elementId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.construction()->internalElements, elementId); });
}

void MainPageController::setCableLength(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.length = lengthMm; });
}

void MainPageController::setCableShieldLeft(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.shieldLeftLength = lengthMm; });
}

void MainPageController::setCableShieldRight(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.shieldRightLength = lengthMm; });
}

void MainPageController::setCableId(const QString& cableId) {
    applyToCable([&](Cable& cable) { cable.cableId = cableId; });
}

void MainPageController::setShowCableIdOnDrawing(bool show) {
    applyToCable([&](Cable& cable) { cable.showCableIdOnDrawing = show; });
}

void MainPageController::addJacketMarking() {
    applyToCable([](Cable& cable) { cable.jacketMarkings.push_back(std::make_shared<CableJacketMarking>()); });
}

void MainPageController::updateJacketMarking(const QString& markingId,
                                             const std::shared_ptr<CableJacketMarking>& marking) {
    // The whole marking is replaced, not merged, so the caller must pass a complete one. If the
    // marking has been removed meanwhile, the list stays as it is.
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.jacketMarkings, markingId, marking); });
}

void MainPageController::removeJacketMarking(const QString& markingId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.jacketMarkings, markingId); });
}

void MainPageController::addHarnessCovering() {
    // The length is the jacket body as it is now, before the change runs.
    double lengthMm = 1;
    if (const auto run = project_->primaryCableRunOrNull()) {
        const double body = run->jacketBodyLengthMm();
        // A body length that is zero, negative or not finite leaves the 1 mm start value, so the
        // covering gets a positive length. A body of 250 mm gives 250, one of -20 mm gives 1.
        if (std::isfinite(body) && body > 0) lengthMm = body;
    }
    applyToCable([&](Cable& cable) {
        cable.harnessCoverings.push_back(HarnessCovering(HarnessCoveringType::braidedSleeve, lengthMm, 0));
    });
}

void MainPageController::updateHarnessCovering(const QString& coveringId, const HarnessCovering& covering) {
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.harnessCoverings, coveringId, covering); });
}

void MainPageController::removeHarnessCovering(const QString& coveringId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.harnessCoverings, coveringId); });
}

void MainPageController::addJacketWindow(const JacketWindow& window) {
    // Jacket windows are handled by the cable run and not by its cable, so the three window
    // operations use the run's own methods instead of the list helpers above.
    updateDrawing([&](CableProject& project) { project.primaryCableRun()->addJacketWindow(window); });
}

void MainPageController::updateJacketWindow(const QString& windowId, const JacketWindow& window) {
    updateDrawing([&](CableProject& project) { project.primaryCableRun()->updateJacketWindow(windowId, window); });
}

void MainPageController::removeJacketWindow(const QString& windowId) {
    updateDrawing([&](CableProject& project) { project.primaryCableRun()->removeJacketWindow(windowId); });
}

void MainPageController::removePrimaryCable() {
    updateDrawing([&](CableProject& project) {
        // The pointer is held by value, so the run and its ID stay usable below after the project
        // has let go of it. Without a cable the request does nothing.
        const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
        if (!run) return;
        project.removeCableRun(run->id());
        // The keys are built by hand because breakoutEligibilityKey asks for the primary run, and
        // this run has just been removed. Both sides go, so no entry for the removed run is left
        // behind.
        breakoutEligible_.erase({run->id(), CableSide::a});
        breakoutEligible_.erase({run->id(), CableSide::b});
    });
}

void MainPageController::addCable() {
    updateDrawing([&](CableProject& project) {
        const std::shared_ptr<CableRun> run = createDefaultCableRun();
        project.addCableRun(run);
        // Comes after the run was added: if adding raises, no eligibility is recorded for a run
        // that the project does not hold.
        markCableRunsEligible({run});
    });
}

// --- Wires.

void MainPageController::setWireCount(int count) {
    // Hands the present colours to updateWireConfig, which writes them back to the wires that
    // stay. Going from two wires to four passes two colours, and the two new wires get the fill
    // colour chosen there.
    std::vector<WireColor> colors;
    if (const auto run = project_->primaryCableRunOrNull())
        for (const auto& wire : run->cable()->wires) colors.push_back(wire->color);
    updateWireConfig(count, colors, allWiresSameColor_);
}

// Brings the wire list to the requested count and then applies the shared settings in a fixed
// order: colours, lengths, cross-section, gauge, ends. The gauge step reads the areas left by the
// cross-section step, so these two cannot change places.
void MainPageController::updateWireConfig(int count, const std::vector<WireColor>& colors, bool allSameColor) {
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        // Must come before the cast: -1 as an unsigned size would be a huge number and ask for a
        // list of that length.
        if (count < 0) throw ArgumentError(QStringLiteral("count"), QStringLiteral("Must not be negative"), count);
        const auto requested = static_cast<std::size_t>(count);
        std::vector<std::shared_ptr<Wire>>& wires = cable.wires;

        if (requested > wires.size()) {
            // Used for new wires beyond the end of the colour list. With two wires, three colours
            // and a count of five, the third wire gets the third colour and the last two get
            // white, or the first colour if all wires share one.
            const WireColor fill = allSameColor && !colors.empty() ? colors.front() : basicWireColor(u"White");
            // Only new wires start with these lengths. Wires already in the list keep theirs
            // unless a shared length below overrides them.
            const double left = newWireBreakoutLength(CableSide::a);
            const double right = newWireBreakoutLength(CableSide::b);
            for (std::size_t p = wires.size(); p < requested; ++p)
                wires.push_back(std::make_shared<Wire>(p < colors.size() ? colors[p] : fill, 15, 15, left, right,
                                                       WireOptions{.crossSectionMm2 = globalCrossSectionMm2_}));
        } else {
            // Drops wires from the end of the list, so the remaining ones keep their objects and
            // positions. An equal count changes nothing here, but the steps below still run.
            wires.resize(requested);
        }
        // The smaller of the two sizes bounds the loop. Surplus colours are ignored, and wires
        // without a colour in the list keep the one they have.
        for (std::size_t i = 0; i < std::min(requested, colors.size()); ++i) wires[i]->color = colors[i];

        // A shared length applies to kept and new wires alike. Where its flag is off, each wire
        // keeps its own value for that field.
        if (globalLengths_.sameWireLeft) setEveryWire(cable, &Wire::left, globalLengths_.wireLeft);
        if (globalLengths_.sameWireRight) setEveryWire(cable, &Wire::right, globalLengths_.wireRight);
        if (globalLengths_.sameCoreLeft) setEveryWire(cable, &Wire::coreLeft, globalLengths_.coreLeft);
        if (globalLengths_.sameCoreRight) setEveryWire(cable, &Wire::coreRight, globalLengths_.coreRight);
        if (sameCrossSection_) {
            const int awg = mm2ToAwg(globalCrossSectionMm2_);
            for (const auto& wire : wires) {
                wire->crossSectionMm2 = globalCrossSectionMm2_;
                // Sets the gauge number alone; whether the wire is sized by gauge is settled for
                // all wires in the next loop.
                wire->setAwg(awg);
            }
        }
        for (const auto& wire : wires) {
            if (useAwgGlobal_) {
                // In gauge mode the area is replaced by the exact area of the gauge found for it,
                // so the two agree. In the other mode only the flag is cleared and the area stays
                // as it is.
                const int snapped = mm2ToAwg(wire->crossSectionMm2);
                sizeWire(*wire, awgAreaMm2(snapped), snapped, true);
            } else {
                wire->setUseAwg(false);
            }
        }
        // Needs the final wire list: applyToWireEnd finds a wire's end by the wire's position, so
        // the ends have to follow a changed count.
        project.synchronizeCableEnds();
        allWiresSameColor_ = allSameColor;
    });
}

void MainPageController::setWireLabel(int wireIndex, const QString& label) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.customLabel = label; });
}

void MainPageController::setWireLeftLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.left = lengthMm;
        // A length set by hand on a single wire ends the initialization for the whole side.
        // Otherwise the next change of the jacket exposure could overwrite it.
        consumeBreakoutInitialization(CableSide::a);
    });
}

void MainPageController::setWireRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.right = lengthMm;
        // Consumes side b only, so the wires on side a may still take their length from the jacket
        // exposure there.
        consumeBreakoutInitialization(CableSide::b);
    });
}

void MainPageController::setWireCoreLeftLength(int wireIndex, double lengthMm) {
    // Core lengths do not consume the initialization, because the jacket exposure sets only the
    // left and right breakout lengths.
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreLeft = lengthMm; });
}

void MainPageController::setWireCoreRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreRight = lengthMm; });
}

void MainPageController::setWireCrossSection(int wireIndex, double areaMm2, std::optional<int> awg) {
    applyToWire(wireIndex, [&](Wire& wire) {
        // A given gauge is stored and switches the wire to gauge sizing, with the area taken as
        // passed. Without one the gauge is derived from the area and the wire stays sized by area.
        sizeWire(wire, areaMm2, awg.value_or(mm2ToAwg(areaMm2)), awg.has_value());
    });
}

void MainPageController::setWiresAreShielded(bool shielded) {
    applyToCable([&](Cable& cable) { cable.wiresAreShielded = shielded; });
}

void MainPageController::setIndividualWireShield(int wireIndex, const std::optional<IndividualWireShield>& shield) {
    // An empty optional takes the shield off this wire; other wires are not touched.
    applyToWire(wireIndex, [&](Wire& wire) { wire.individualShield = shield; });
}

void MainPageController::createWireGroup(WireGroupType type, const QString& name, const std::vector<QString>& memberIds,
                                         GroupShieldType shieldType, double shieldLengthA, double shieldLengthB,
                                         const std::optional<QString>& drainWireId,
                                         const WireGroupConstruction& construction) {
    updateDrawing([&](CableProject& project) {
        // The construction is copied, so later changes to the caller's object do not reach the
        // stored group.
        project.cable()->wireGroups.push_back(std::make_shared<WireGroup>(
            construction.copy(), drainWireId, name, shieldType, type, memberIds, shieldLengthA, shieldLengthB));
        project.synchronizeCableEnds();
    });
}

void MainPageController::updateWireGroup(const QString& groupId, WireGroupType type, const QString& name,
                                         const std::vector<QString>& memberIds, GroupShieldType shieldType,
                                         double shieldLengthA, double shieldLengthB,
                                         const std::optional<QString>& drainWireId,
                                         const WireGroupConstruction& construction) {
    updateDrawing([&](CableProject& project) {
        const auto& groups = project.cable()->wireGroups;
        const auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->id() == groupId; });
        // An unknown group raises before anything is written, unlike the list helpers, which pass
        // over an unknown ID in silence.
        if (found == groups.end())
            throw ArgumentError(QStringLiteral("groupId"), QStringLiteral("Unknown wire group."), groupId);
        // The group is edited in place and not replaced, so its ID and its place in the list stay,
        // and other holders of the pointer see the new values.
        WireGroup& group = **found;
        group.type = type;
        group.name = name;
        group.shieldType = shieldType;
        group.shieldLengthLeft = shieldLengthA;
        group.shieldLengthRight = shieldLengthB;
        // A drain wire is kept only with a group shield. When the shield type is none, a passed
        // drain wire ID is dropped.
        group.drainWireId = shieldType == GroupShieldType::none ? std::nullopt : drainWireId;
        group.construction = construction.copy();
        group.wireIds = memberIds;
        project.synchronizeCableEnds();
    });
}

void MainPageController::deleteWireGroup(const QString& groupId) {
    updateDrawing([&](CableProject& project) {
        // Removes only the grouping; the member wires stay in the cable.
        removeAllWithId(project.cable()->wireGroups, groupId);
        project.synchronizeCableEnds();
    });
}

// --- Same and global lengths, cross-section and gauge.

void MainPageController::applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                                         std::optional<CableSide> consumedSide, bool same) {
    // Serves the four same-length switches, which pick flag, global value and wire field through
    // member pointers. Switching on writes the global value at once: with a global length of 60,
    // wires of 50 and 70 both become 60. Switching off leaves them at 60, since the old lengths
    // are not kept.
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        if (same) setEveryWire(cable, field, globalLengths_.*value);
        globalLengths_.*flag = same;
        // Switching off writes no wire, so it leaves the side eligible. Core lengths pass no side
        // and skip this step.
        if (same && consumedSide) consumeBreakoutInitialization(*consumedSide);
    });
}

void MainPageController::applyGlobalLength(double GlobalLengths::*value, double Wire::*field,
                                           std::optional<CableSide> consumedSide, double lengthMm) {
    // Writes the length to all wires whether or not the matching same flag is on. The stored value
    // is used again when that flag is switched on or when updateWireConfig runs with it on.
    updateDrawing([&](CableProject& project) {
        setEveryWire(*project.cable(), field, lengthMm);
        globalLengths_.*value = lengthMm;
        if (consumedSide) consumeBreakoutInitialization(*consumedSide);
    });
}

void MainPageController::setSameWireLeft(bool same) {
    // Side a is consumed because its wires now have a deliberate length that a later jacket
    // exposure must not replace.
    applySameLength(&GlobalLengths::sameWireLeft, &GlobalLengths::wireLeft, &Wire::left, CableSide::a, same);
}

void MainPageController::setSameWireRight(bool same) {
    applySameLength(&GlobalLengths::sameWireRight, &GlobalLengths::wireRight, &Wire::right, CableSide::b, same);
}

void MainPageController::setSameCoreLeft(bool same) {
    // No side is passed, as the core lengths take no part in the breakout initialization.
    applySameLength(&GlobalLengths::sameCoreLeft, &GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, same);
}

void MainPageController::setSameCoreRight(bool same) {
    applySameLength(&GlobalLengths::sameCoreRight, &GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, same);
}

void MainPageController::setGlobalWireLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireLeft, &Wire::left, CableSide::a, lengthMm);
}

void MainPageController::setGlobalWireRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireRight, &Wire::right, CableSide::b, lengthMm);
}

void MainPageController::setGlobalCoreLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, lengthMm);
}

void MainPageController::setGlobalCoreRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, lengthMm);
}

void MainPageController::setSameCrossSection(bool same) {
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        // Sizes the wires by area: the gauge number is filled in, but its flag is off. Switching
        // the option off later leaves each wire at the size it has then.
        if (same) sizeEveryWire(cable, globalCrossSectionMm2_, mm2ToAwg(globalCrossSectionMm2_), false);
        sameCrossSection_ = same;
    });
}

void MainPageController::setGlobalCrossSection(double areaMm2) {
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        const int awg = mm2ToAwg(areaMm2);
        // Without a shared cross-section the existing wires stay as they are, and the new value
        // only serves as the start value for wires that updateWireConfig adds.
        if (sameCrossSection_) sizeEveryWire(cable, areaMm2, awg, false);
        globalCrossSectionMm2_ = areaMm2;
        globalAwg_ = awg;
    });
}

void MainPageController::setGlobalAwg(int awg) {
    updateDrawing([&](CableProject& project) {
        Cable& cable = *project.cable();
        // A gauge beyond either limit is moved to that limit and not refused. The area is taken
        // from the limited gauge, so the stored pair describes one size.
        const int gauge = std::clamp(awg, minimumAwg, maximumAwg);
        const double area = awgAreaMm2(gauge);
        // Turns gauge sizing on for the wires, where setGlobalCrossSection turns it off: the value
        // entered last decides how they are sized.
        if (sameCrossSection_) sizeEveryWire(cable, area, gauge, true);
        globalAwg_ = gauge;
        globalCrossSectionMm2_ = area;
    });
}

// --- Drawing presentation.

void MainPageController::setWireLabelMode(WireLabelMode mode) {
    updateDrawing([&](CableProject& project) {
        // Only the named setting changes in the copy; the other presentation settings carry over.
        // The two methods below work the same way.
        project.drawingPresentation = project.drawingPresentation.copyWith({.wireLabelMode = mode});
    });
}

void MainPageController::setShowDimensionLabels(bool show) {
    updateDrawing([&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showDimensionLabels = show});
    });
}

void MainPageController::setShowStripTinningLengths(bool show) {
    updateDrawing([&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showStripTinningLengths = show});
    });
}

// --- Cable ends.

void MainPageController::setConnector(CableSide side, const std::optional<Connector>& connector) {
    applyToEnd(side, [&](CableEnd& end) { end.setConnector(connector); });
}

void MainPageController::setJacketExposureEnabled(CableSide side, bool enabled) {
    // Only switching on is checked, as switching off merely frees cable length. The test runs
    // before updateDrawing, so a refused request shows the message and leaves the project
    // untouched.
    if (enabled && !isValidJacketExposure(side, project_->endFor(side)->jacketExposure->lengthMm())) {
        showProjectMessage(jacketRemovalsExceedCableText());
        return;
    }
    applyToEnd(side, [&](CableEnd& end) { end.jacketExposure->enabled = enabled; });
}

void MainPageController::setJacketExposureLength(CableSide side, double lengthMm) {
    // The length of a disabled exposure is stored without this check, because it takes up no cable
    // yet. setJacketExposureEnabled checks it when the exposure is switched on.
    if (project_->endFor(side)->jacketExposure->enabled && !isValidJacketExposure(side, lengthMm)) {
        showProjectMessage(jacketRemovalsExceedCableText());
        return;
    }
    updateDrawing([&](CableProject& project) {
        JacketExposure& exposure = *project.endFor(side)->jacketExposure;
        exposure.setLengthMm(lengthMm);
        // The length is already stored at this point. Leaving here only means that the wires do
        // not follow it.
        if (!exposure.enabled || !isBreakoutInitializationEligible(side)) return;
        const bool sameLength = side == CableSide::a ? globalLengths_.sameWireLeft : globalLengths_.sameWireRight;
        // Reads the length back from the exposure, so the wires get the value it holds. On an
        // eligible side without a shared length, the first change to 50 sets its wires to 50; a
        // second change to 60 moves only the jacket.
        if (!sameLength) setEveryWire(*project.cable(), wireLengthField(side), exposure.lengthMm());
        // Consumed even when a shared length kept the wires as they were, so switching that option
        // off later does not make them follow the jacket again.
        consumeBreakoutInitialization(side);
    });
}

void MainPageController::applyJacketExposureToAllWires(CableSide side) {
    const JacketExposure& current = *project_->endFor(side)->jacketExposure;
    // Does nothing and shows no message when the exposure is disabled or no longer fits, for
    // example after the cable was shortened.
    if (!current.enabled || !isValidJacketExposure(side, current.lengthMm())) return;
    updateDrawing([&](CableProject& project) {
        const double lengthMm = project.endFor(side)->jacketExposure->lengthMm();
        setEveryWire(*project.cable(), wireLengthField(side), lengthMm);
        // A shared wire length must take the new value too; otherwise the next updateWireConfig
        // would write the old one back over the wires.
        if (side == CableSide::a && globalLengths_.sameWireLeft) globalLengths_.wireLeft = lengthMm;
        if (side == CableSide::b && globalLengths_.sameWireRight) globalLengths_.wireRight = lengthMm;
        consumeBreakoutInitialization(side);
    });
}

void MainPageController::setWireTermination(CableSide side, int wireIndex, TerminationType type) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setType(type); });
}

void MainPageController::setWireTerminationInsulated(CableSide side, int wireIndex, bool insulated) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setInsulated(insulated); });
}

void MainPageController::setWireTerminationLength(CableSide side, int wireIndex, double lengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.terminationLengthMm = lengthMm; });
}

void MainPageController::setWirePreparation(CableSide side, int wireIndex, std::optional<double> stripLengthMm,
                                            std::optional<double> tinningLengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) {
        // Both values are replaced together. An empty one clears the stored length, so a caller
        // that changes one value must pass the other again.
        wireEnd.stripLengthMm = stripLengthMm;
        wireEnd.tinningLengthMm = tinningLengthMm;
    });
}

void MainPageController::addShieldTermination(CableSide side, const ShieldTermination& termination) {
    applyToEnd(side, [&](CableEnd& end) { end.addShieldTermination(termination); });
}

void MainPageController::updateShieldTermination(CableSide side, const QString& terminationId,
                                                 const ShieldTermination& termination) {
    applyToEnd(side, [&](CableEnd& end) { end.updateShieldTermination(terminationId, termination); });
}

void MainPageController::removeShieldTermination(CableSide side, const QString& terminationId) {
    applyToEnd(side, [&](CableEnd& end) { end.removeShieldTermination(terminationId); });
}

void MainPageController::addHeatShrink(CableSide side, const HeatShrink& heatShrink) {
    applyToEnd(side, [&](CableEnd& end) { end.heatShrinks.push_back(heatShrink); });
}

void MainPageController::updateHeatShrink(CableSide side, const QString& heatShrinkId, const HeatShrink& heatShrink) {
    // The new heat shrink takes the place of the old one, so the order of the list is kept.
    applyToEnd(side, [&](CableEnd& end) { replaceFirstWithId(end.heatShrinks, heatShrinkId, heatShrink); });
}

void MainPageController::removeHeatShrink(CableSide side, const QString& heatShrinkId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.heatShrinks, heatShrinkId); });
}

void MainPageController::addEndIdentification(CableSide side) {
    // Starts with an empty text, which updateEndIdentification fills in later.
    applyToEnd(side, [](CableEnd& end) { end.identifications.push_back(CableEndIdentification(QString())); });
}

void MainPageController::updateEndIdentification(CableSide side, const QString& identificationId, const QString& text) {
    applyToEnd(side, [&](CableEnd& end) {
        for (CableEndIdentification& identification : end.identifications) {
            if (identification.id() != identificationId) continue;
            // Copies the entry with a new text instead of building a new one, and stops at the
            // first match. If no entry has the ID, the list stays unchanged.
            identification = identification.copyWith({.text = text});
            return;
        }
    });
}

void MainPageController::removeEndIdentification(CableSide side, const QString& identificationId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.identifications, identificationId); });
}

void MainPageController::addEndMarker(CableSide side) {
    applyToEnd(side, [](CableEnd& end) { end.markers.push_back(CableEndMarker()); });
}

void MainPageController::updateEndMarker(CableSide side, const QString& markerId, const CableEndMarker& marker) {
    applyToEnd(side, [&](CableEnd& end) { replaceFirstWithId(end.markers, markerId, marker); });
}

void MainPageController::removeEndMarker(CableSide side, const QString& markerId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.markers, markerId); });
}

// --- Electrical splices.

void MainPageController::addElectricalSplice(const ElectricalSplice& splice) {
    updateDrawing([&](CableProject& project) { project.addElectricalSplice(splice); });
}

void MainPageController::updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice) {
    updateDrawing([&](CableProject& project) { project.updateElectricalSplice(spliceId, splice); });
}

void MainPageController::removeElectricalSplice(const QString& spliceId) {
    updateDrawing([&](CableProject& project) { project.removeElectricalSplice(spliceId); });
}

// --- Individual wires and project connectors.

void MainPageController::addSingleWire() {
    // The label is chosen inside the change, from the wires the project holds at that moment, so
    // two additions in a row get different numbers.
    updateDrawing(
        [](CableProject& project) { project.addSingleWire(createDefaultSingleWire(nextSingleWireLabel(project))); });
}

void MainPageController::updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& wire) {
    updateDrawing([&](CableProject& project) { project.updateSingleWire(wireId, wire); });
}

void MainPageController::removeSingleWire(const QString& wireId) {
    updateDrawing([&](CableProject& project) { project.removeSingleWire(wireId); });
}

void MainPageController::addProjectConnector(const Connector& connector) {
    updateDrawing([&](CableProject& project) { project.addProjectConnector(connector); });
}

void MainPageController::updateProjectConnector(const QString& connectorId, const Connector& connector) {
    updateDrawing([&](CableProject& project) { project.updateProjectConnector(connectorId, connector); });
}

void MainPageController::assignSingleWireEndpoint(const QString& connectorId, const QString& cavityId,
                                                  const ConductorEndpointReference& endpoint) {
    updateDrawing(
        [&](CableProject& project) { project.reassignEndpointToConnectorCavity(connectorId, cavityId, endpoint); });
}

void MainPageController::disconnectSingleWireEndpoint(const ConductorEndpointReference& endpoint) {
    updateDrawing([&](CableProject& project) { project.disconnectEndpoint(endpoint); });
}

// --- Document, notes and test specification.

void MainPageController::setDocumentMetadata(const DocumentMetadata& metadata) {
    // Replaces the metadata as a whole, so the caller passes a complete value even when only one
    // entry changed.
    updateDrawing([&](CableProject& project) { project.documentMetadata = metadata; });
}

void MainPageController::setCompanyIdentity(const CompanyIdentity& identity) {
    updateDrawing([&](CableProject& project) { project.companyIdentity = identity; });
}

void MainPageController::setTitleBlockSize(TitleBlockSize size) {
    updateDrawing([&](CableProject& project) { project.titleBlockSize = size; });
}

void MainPageController::setShowTitleBlock(bool show) {
    updateDrawing([&](CableProject& project) { project.showTitleBlock = show; });
}

void MainPageController::setGeneralNotes(const QString& text) {
    updateDrawing([&](CableProject& project) { project.generalNotes = text; });
}

void MainPageController::setManufacturingNotes(const QString& text) {
    updateDrawing([&](CableProject& project) { project.manufacturingNotes = text; });
}

void MainPageController::setTestSpecification(const QString& text) {
    updateDrawing([&](CableProject& project) { project.testSpecification = text; });
}

void MainPageController::addDrawingNote(const DrawingNote& note) {
    updateDrawing([&](CableProject& project) { project.addDrawingNote(note); });
}

void MainPageController::removeDrawingNote(const QString& noteId) {
    updateDrawing([&](CableProject& project) { project.removeDrawingNote(noteId); });
}

// --- Outside the edit path.

void MainPageController::acknowledgeEngineeringReview(const QString& reviewId) {
    // Runs through update and not updateDrawing, so this method names the changed parts itself.
    // The dirty state is refreshed after the review is acknowledged, so that it is worked out from
    // the changed project.
    update(
        [&] {
            project_->acknowledgeEngineeringReview(reviewId);
            refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::resolveEngineeringReview(const QString& reviewId) {
    update(
        [&] {
            // Precedes the refresh for the same reason as in acknowledgeEngineeringReview: the
            // dirty state has to reflect the resolved review.
            project_->resolveEngineeringReview(reviewId);
            refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::setDrawingNoteDraftState(const std::optional<QString>& noteId, bool hasDraft) {
    // Without an ID there is no entry to track, so the report is ignored. For the others a set is
    // kept, so repeated reports of the same state change nothing.
    if (!noteId) return;
    if (hasDraft)
        draftNoteIds_.insert(*noteId);
    else
        draftNoteIds_.remove(*noteId);
}

bool MainPageController::canDragDrawingNote(const QString& noteId) const {
    // A note with an open draft stays where it is until the draft is reported gone. An ID that was
    // not reported can be dragged.
    return !draftNoteIds_.contains(noteId);
}

void MainPageController::handlePartsListChanged() {
    // The parts list has already changed when this is called, so nothing is edited here; only the
    // dirty state is brought up to date and the change announced.
    update([&] { refreshDirtyState(); }, MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::selectEditorSection(EditorSection section) {
    setSelectedSection(section);
}

void MainPageController::toggleDrawing() {
    // The request is dropped, not postponed, while a file action or an export runs, so the drawing
    // is not shown or hidden in the middle of one.
    if (fileActionInProgress() || exportInProgress()) return;
    update([&] { drawingShown_ = !drawingShown_; });
}

}  // namespace veltrion
