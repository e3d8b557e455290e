// The edit operations that the property panels and the drawing view call.
// Each change looks the first run, the end or the element up when it runs.
// A change that raises after it wrote is undone by the page's mutation path,
// but the edit state kept here (global lengths, flags, eligibility) is not
// part of the project: every change therefore checks what it needs first
// and writes that state last, after everything that can raise.

#include "pages/main_page_edits.h"

#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace veltrion {

namespace {

template <typename T>
const QString& elementId(const T& element) {
    if constexpr (requires { element->id(); })
        return element->id();
    else
        return element.id();
}

// Replaces the first element with the ID in place; nothing without one.
template <typename T>
void replaceFirstWithId(std::vector<T>& list, const QString& id, const T& replacement) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const T& e) { return elementId(e) == id; });
    if (found != list.end()) *found = replacement;
}

template <typename T>
void removeAllWithId(std::vector<T>& list, const QString& id) {
    std::erase_if(list, [&](const T& e) { return elementId(e) == id; });
}

// A wire index from a panel may be stale: the view rebuilds one turn after
// the wire count changed, and an input event queued before that still
// carries the old position.
std::size_t checkedWireIndex(const CableProject& project, int wireIndex) {
    const std::size_t count = project.cable()->wires.size();
    if (wireIndex < 0 || static_cast<std::size_t>(wireIndex) >= count)
        throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire at this index"), wireIndex);
    return static_cast<std::size_t>(wireIndex);
}

double Wire::*wireLengthField(CableSide side) {
    return side == CableSide::a ? &Wire::left : &Wire::right;
}

void setEveryWire(Cable& cable, double Wire::*field, double value) {
    for (const auto& wire : cable.wires) (*wire).*field = value;
}

// Sizes the wire; the gauge goes in unused first, so that the flag is
// checked against the new gauge alone.
void sizeWire(Wire& wire, double areaMm2, int awg, bool useAwg) {
    wire.setUseAwg(false);
    wire.setAwg(awg);
    wire.setUseAwg(useAwg);
    wire.crossSectionMm2 = areaMm2;
}

void sizeEveryWire(Cable& cable, double areaMm2, int awg, bool useAwg) {
    for (const auto& wire : cable.wires) sizeWire(*wire, areaMm2, awg, useAwg);
}

}  // namespace

MainPageEdits::MainPageEdits(MainPageController& page) : page_(page) {}

const CableProject& MainPageEdits::project() const {
    return page_.project();
}

void MainPageEdits::updateDrawing(const std::function<void(CableProject&)>& change) {
    page_.updateDrawing(change);
}

// --- Edit state.

void MainPageEdits::start(const CableProject& project) {
    markCableRunsEligible(project.cableRuns());
    globalAwg_ = mm2ToAwg(globalCrossSectionMm2_);
}

void MainPageEdits::adoptProject(const CableProject& project, bool markAllRunsEligible) {
    breakoutEligible_.clear();
    if (markAllRunsEligible) markCableRunsEligible(project.cableRuns());

    const std::shared_ptr<CableRun> firstRun = project.primaryCableRunOrNull();
    const std::vector<std::shared_ptr<Wire>> noWires;
    const std::vector<std::shared_ptr<Wire>>& wires = firstRun ? firstRun->cable()->wires : noWires;
    allWiresSameColor_ = std::all_of(wires.begin(), wires.end(),
                                     [&](const auto& wire) { return wire->color == wires.front()->color; });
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

void MainPageEdits::markCableRunsEligible(const std::vector<std::shared_ptr<CableRun>>& runs) {
    for (const auto& run : runs) {
        breakoutEligible_.insert({run->id(), CableSide::a});
        breakoutEligible_.insert({run->id(), CableSide::b});
    }
}

void MainPageEdits::setAllWiresSameColor(bool same) {
    page_.update([&] { allWiresSameColor_ = same; });
}

void MainPageEdits::setGlobalCrossSectionMm2(double mm2) {
    page_.update([&] { globalCrossSectionMm2_ = mm2; });
}

void MainPageEdits::setUseAwgGlobal(bool useAwg) {
    page_.update([&] { useAwgGlobal_ = useAwg; });
}

QString MainPageEdits::jacketRemovalsExceedCableText() {
    return QStringLiteral("Jacket removals exceed the raw cable length.");
}

// --- Rules.

double MainPageEdits::newWireBreakoutLength(CableSide side) const {
    if (side == CableSide::a && globalLengths_.sameWireLeft) return globalLengths_.wireLeft;
    if (side == CableSide::b && globalLengths_.sameWireRight) return globalLengths_.wireRight;
    const JacketExposure& exposure = *project().endFor(side)->jacketExposure;
    return exposure.enabled ? exposure.lengthMm() : 80.0;
}

bool MainPageEdits::isValidJacketExposure(CableSide side, double lengthMm) const {
    const CableRun& run = *project().primaryCableRun();
    const JacketExposure& other = *project().endFor(side == CableSide::a ? CableSide::b : CableSide::a)->jacketExposure;
    const double otherLength = other.enabled ? other.lengthMm() : 0.0;
    return std::isfinite(lengthMm) && lengthMm >= 0 && lengthMm + otherLength <= run.cable()->length;
}

CableEndKey MainPageEdits::breakoutEligibilityKey(CableSide side) const {
    return {project().primaryCableRun()->id(), side};
}

bool MainPageEdits::isBreakoutInitializationEligible(CableSide side) const {
    return breakoutEligible_.contains(breakoutEligibilityKey(side));
}

void MainPageEdits::consumeBreakoutInitialization(CableSide side) {
    breakoutEligible_.erase(breakoutEligibilityKey(side));
}

QString MainPageEdits::nextSingleWireLabel(const CableProject& project) {
    QSet<QString> labels;
    for (const auto& wire : project.singleWires()) labels.insert(wire->customLabel());
    for (int number = 1;; ++number) {
        QString label = QStringLiteral("SW") + QString::number(number);
        if (!labels.contains(label)) return label;
    }
}

// --- Shared change shapes.

void MainPageEdits::updateRunSections(unsigned runSections, std::vector<ProjectField> projectSections,
                                      const std::function<void(CableProject&)>& change) {
    const std::shared_ptr<CableRun> run = project().primaryCableRunOrNull();
    if (!run && runSections != 0) return updateDrawing(change);
    std::vector<ProjectField> sections = std::move(projectSections);
    if (runSections & runCable) sections.push_back(ProjectField::cable(run->id()));
    if (runSections & runEndA) sections.push_back(ProjectField::cableEnd(run->id(), CableSide::a));
    if (runSections & runEndB) sections.push_back(ProjectField::cableEnd(run->id(), CableSide::b));
    if (runSections & runWiring) sections.push_back(ProjectField::wiring(run->id()));
    if (runSections & runJacketWindows) sections.push_back(ProjectField::jacketWindows(run->id()));
    page_.updateSections(sections, change);
}

void MainPageEdits::updateRunStructure(const std::function<void(CableProject&)>& change) {
    updateRunSections(runCable | runEndA | runEndB | runWiring,
                      {ProjectField::connectors(), ProjectField::electricalSplices()}, change);
}

void MainPageEdits::applyToCable(const std::function<void(Cable&)>& change) {
    updateRunSections(runCable, {}, [&](CableProject& project) { change(*project.cable()); });
}

void MainPageEdits::applyToEnd(CableSide side, const std::function<void(CableEnd&)>& change) {
    updateRunSections(side == CableSide::a ? runEndA : runEndB, {},
                      [&](CableProject& project) { change(*project.endFor(side)); });
}

void MainPageEdits::applyToWire(int wireIndex, const std::function<void(Wire&)>& change, bool wireFieldsOnly) {
    const auto apply = [&](CableProject& project) {
        const std::size_t index = checkedWireIndex(project, wireIndex);
        change(*project.cable()->wires[index]);
    };
    // A change of the wire's own values is judged by the wire alone.
    const std::shared_ptr<CableRun> run = project().primaryCableRunOrNull();
    const std::size_t count = run ? run->cable()->wires.size() : 0;
    if (wireFieldsOnly && wireIndex >= 0 && static_cast<std::size_t>(wireIndex) < count)
        page_.updateField(ProjectField::wire(run->cable()->wires[static_cast<std::size_t>(wireIndex)]->id()), apply);
    else
        updateRunSections(runWiring, {}, apply);
}

void MainPageEdits::applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change) {
    const auto apply = [&](CableProject& project) {
        const std::size_t index = checkedWireIndex(project, wireIndex);
        const auto& wireEnds = project.endFor(side)->wireEnds;
        if (index >= wireEnds.size())
            throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire end at this index"), wireIndex);
        change(*wireEnds[index]);
    };
    const std::shared_ptr<CableRun> run = project().primaryCableRunOrNull();
    if (run && wireIndex >= 0)
        page_.updateField(ProjectField::wireEnd(run->id(), side, static_cast<std::size_t>(wireIndex)), apply);
    else
        updateDrawing(apply);
}

void MainPageEdits::applyToText(ProjectField::Text text, QString CableProject::*member, const QString& value) {
    page_.updateField(ProjectField::text(text), [&](CableProject& project) { project.*member = value; });
}

// --- Cable.

void MainPageEdits::setJacketColor(const WireColor& color) {
    applyToCable([&](Cable& cable) { cable.setJacketColor(color); });
}

void MainPageEdits::setShieldMode(ShieldMode mode) {
    applyToCable([&](Cable& cable) { cable.shieldMode = mode; });
}

void MainPageEdits::setOverallShieldType(OverallShieldType type) {
    updateRunStructure([&](CableProject& project) {
        Cable& cable = *project.cable();
        cable.setOverallShieldType(type);
        if (type == OverallShieldType::none)
            cable.shieldMode = ShieldMode::none;
        else if (cable.shieldMode == ShieldMode::none)
            cable.shieldMode = ShieldMode::normal;
        project.synchronizeCableEnds();
    });
}

void MainPageEdits::setInnerJacketEnabled(bool enabled) {
    applyToCable([&](Cable& cable) { cable.construction()->innerJacket->enabled = enabled; });
}

void MainPageEdits::setInnerJacketColor(const WireColor& color) {
    applyToCable([&](Cable& cable) { cable.construction()->innerJacket->color = color; });
}

void MainPageEdits::addInternalElement() {
    applyToCable([](Cable& cable) {
        cable.construction()->internalElements.push_back(std::make_shared<CableInternalElement>());
    });
}

void MainPageEdits::updateInternalElement(const QString& elementId,
                                               const std::shared_ptr<CableInternalElement>& element) {
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.construction()->internalElements, elementId, element); });
}

void MainPageEdits::removeInternalElement(const QString& elementId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.construction()->internalElements, elementId); });
}

void MainPageEdits::setCableLength(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.length = lengthMm; });
}

void MainPageEdits::setCableShieldLeft(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.shieldLeftLength = lengthMm; });
}

void MainPageEdits::setCableShieldRight(double lengthMm) {
    applyToCable([&](Cable& cable) { cable.shieldRightLength = lengthMm; });
}

void MainPageEdits::setCableId(const QString& cableId) {
    const auto apply = [&](CableProject& project) { project.cable()->cableId = cableId; };
    if (const std::shared_ptr<CableRun> run = project().primaryCableRunOrNull())
        page_.updateField(ProjectField::cableId(run->id()), apply);
    else
        updateDrawing(apply);
}

void MainPageEdits::setShowCableIdOnDrawing(bool show) {
    applyToCable([&](Cable& cable) { cable.showCableIdOnDrawing = show; });
}

void MainPageEdits::addJacketMarking() {
    applyToCable([](Cable& cable) { cable.jacketMarkings.push_back(std::make_shared<CableJacketMarking>()); });
}

void MainPageEdits::updateJacketMarking(const QString& markingId,
                                             const std::shared_ptr<CableJacketMarking>& marking) {
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.jacketMarkings, markingId, marking); });
}

void MainPageEdits::removeJacketMarking(const QString& markingId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.jacketMarkings, markingId); });
}

void MainPageEdits::addHarnessCovering() {
    // The length is the jacket body as it is now, before the change runs.
    double lengthMm = 1;
    if (const auto run = project().primaryCableRunOrNull()) {
        const double body = run->jacketBodyLengthMm();
        if (std::isfinite(body) && body > 0) lengthMm = body;
    }
    applyToCable([&](Cable& cable) {
        cable.harnessCoverings.push_back(HarnessCovering(HarnessCoveringType::braidedSleeve, lengthMm, 0));
    });
}

void MainPageEdits::updateHarnessCovering(const QString& coveringId, const HarnessCovering& covering) {
    applyToCable([&](Cable& cable) { replaceFirstWithId(cable.harnessCoverings, coveringId, covering); });
}

void MainPageEdits::removeHarnessCovering(const QString& coveringId) {
    applyToCable([&](Cable& cable) { removeAllWithId(cable.harnessCoverings, coveringId); });
}

void MainPageEdits::addJacketWindow(const JacketWindow& window) {
    updateRunSections(runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->addJacketWindow(window); });
}

void MainPageEdits::updateJacketWindow(const QString& windowId, const JacketWindow& window) {
    updateRunSections(runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->updateJacketWindow(windowId, window); });
}

void MainPageEdits::removeJacketWindow(const QString& windowId) {
    updateRunSections(runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->removeJacketWindow(windowId); });
}

void MainPageEdits::removePrimaryCable() {
    updateDrawing([&](CableProject& project) {
        const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
        if (!run) return;
        project.removeCableRun(run->id());
        breakoutEligible_.erase({run->id(), CableSide::a});
        breakoutEligible_.erase({run->id(), CableSide::b});
    });
}

void MainPageEdits::addCable() {
    updateDrawing([&](CableProject& project) {
        const std::shared_ptr<CableRun> run = MainPageController::createDefaultCableRun();
        project.addCableRun(run);
        markCableRunsEligible({run});
    });
}

// --- Wires.

void MainPageEdits::setWireCount(int count) {
    std::vector<WireColor> colors;
    if (const auto run = project().primaryCableRunOrNull())
        for (const auto& wire : run->cable()->wires) colors.push_back(wire->color);
    updateWireConfig(count, colors, allWiresSameColor_);
}

void MainPageEdits::updateWireConfig(int count, const std::vector<WireColor>& colors, bool allSameColor) {
    updateRunStructure([&](CableProject& project) {
        Cable& cable = *project.cable();
        if (count < 0) throw ArgumentError(QStringLiteral("count"), QStringLiteral("Must not be negative"), count);
        const auto requested = static_cast<std::size_t>(count);
        std::vector<std::shared_ptr<Wire>>& wires = cable.wires;

        if (requested > wires.size()) {
            const WireColor fill = allSameColor && !colors.empty() ? colors.front() : basicWireColor(u"White");
            const double left = newWireBreakoutLength(CableSide::a);
            const double right = newWireBreakoutLength(CableSide::b);
            for (std::size_t p = wires.size(); p < requested; ++p)
                wires.push_back(std::make_shared<Wire>(p < colors.size() ? colors[p] : fill, 15, 15, left, right,
                                                       WireOptions{.crossSectionMm2 = globalCrossSectionMm2_}));
        } else {
            wires.resize(requested);
        }
        for (std::size_t i = 0; i < std::min(requested, colors.size()); ++i) wires[i]->color = colors[i];

        if (globalLengths_.sameWireLeft) setEveryWire(cable, &Wire::left, globalLengths_.wireLeft);
        if (globalLengths_.sameWireRight) setEveryWire(cable, &Wire::right, globalLengths_.wireRight);
        if (globalLengths_.sameCoreLeft) setEveryWire(cable, &Wire::coreLeft, globalLengths_.coreLeft);
        if (globalLengths_.sameCoreRight) setEveryWire(cable, &Wire::coreRight, globalLengths_.coreRight);
        if (sameCrossSection_) {
            const int awg = mm2ToAwg(globalCrossSectionMm2_);
            for (const auto& wire : wires) {
                wire->crossSectionMm2 = globalCrossSectionMm2_;
                wire->setAwg(awg);
            }
        }
        for (const auto& wire : wires) {
            if (useAwgGlobal_) {
                const int snapped = mm2ToAwg(wire->crossSectionMm2);
                sizeWire(*wire, awgAreaMm2(snapped), snapped, true);
            } else {
                wire->setUseAwg(false);
            }
        }
        project.synchronizeCableEnds();
        allWiresSameColor_ = allSameColor;
    });
}

void MainPageEdits::setWireLabel(int wireIndex, const QString& label) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.customLabel = label; });
}

void MainPageEdits::setWireLeftLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.left = lengthMm;
        consumeBreakoutInitialization(CableSide::a);
    });
}

void MainPageEdits::setWireRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) {
        wire.right = lengthMm;
        consumeBreakoutInitialization(CableSide::b);
    });
}

void MainPageEdits::setWireCoreLeftLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreLeft = lengthMm; });
}

void MainPageEdits::setWireCoreRightLength(int wireIndex, double lengthMm) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.coreRight = lengthMm; });
}

void MainPageEdits::setWireCrossSection(int wireIndex, double areaMm2, std::optional<int> awg) {
    applyToWire(wireIndex, [&](Wire& wire) {
        sizeWire(wire, areaMm2, awg.value_or(mm2ToAwg(areaMm2)), awg.has_value());
    });
}

void MainPageEdits::setWiresAreShielded(bool shielded) {
    applyToCable([&](Cable& cable) { cable.wiresAreShielded = shielded; });
}

void MainPageEdits::setIndividualWireShield(int wireIndex, const std::optional<IndividualWireShield>& shield) {
    applyToWire(wireIndex, [&](Wire& wire) { wire.individualShield = shield; }, false);
}

void MainPageEdits::createWireGroup(WireGroupType type, const QString& name, const std::vector<QString>& memberIds,
                                         GroupShieldType shieldType, double shieldLengthA, double shieldLengthB,
                                         const std::optional<QString>& drainWireId,
                                         const WireGroupConstruction& construction) {
    updateRunStructure([&](CableProject& project) {
        project.cable()->wireGroups.push_back(std::make_shared<WireGroup>(
            construction.copy(), drainWireId, name, shieldType, type, memberIds, shieldLengthA, shieldLengthB));
        project.synchronizeCableEnds();
    });
}

void MainPageEdits::updateWireGroup(const QString& groupId, WireGroupType type, const QString& name,
                                         const std::vector<QString>& memberIds, GroupShieldType shieldType,
                                         double shieldLengthA, double shieldLengthB,
                                         const std::optional<QString>& drainWireId,
                                         const WireGroupConstruction& construction) {
    updateRunStructure([&](CableProject& project) {
        const auto& groups = project.cable()->wireGroups;
        const auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->id() == groupId; });
        if (found == groups.end())
            throw ArgumentError(QStringLiteral("groupId"), QStringLiteral("Unknown wire group."), groupId);
        WireGroup& group = **found;
        group.type = type;
        group.name = name;
        group.shieldType = shieldType;
        group.shieldLengthLeft = shieldLengthA;
        group.shieldLengthRight = shieldLengthB;
        group.drainWireId = shieldType == GroupShieldType::none ? std::nullopt : drainWireId;
        group.construction = construction.copy();
        group.wireIds = memberIds;
        project.synchronizeCableEnds();
    });
}

void MainPageEdits::deleteWireGroup(const QString& groupId) {
    updateRunStructure([&](CableProject& project) {
        removeAllWithId(project.cable()->wireGroups, groupId);
        project.synchronizeCableEnds();
    });
}

// --- Same and global lengths, cross-section and gauge.

void MainPageEdits::applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                                         std::optional<CableSide> consumedSide, bool same) {
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        if (same) setEveryWire(cable, field, globalLengths_.*value);
        globalLengths_.*flag = same;
        if (same && consumedSide) consumeBreakoutInitialization(*consumedSide);
    });
}

void MainPageEdits::applyGlobalLength(double GlobalLengths::*value, double Wire::*field,
                                           std::optional<CableSide> consumedSide, double lengthMm) {
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        setEveryWire(*project.cable(), field, lengthMm);
        globalLengths_.*value = lengthMm;
        if (consumedSide) consumeBreakoutInitialization(*consumedSide);
    });
}

void MainPageEdits::setSameWireLeft(bool same) {
    applySameLength(&GlobalLengths::sameWireLeft, &GlobalLengths::wireLeft, &Wire::left, CableSide::a, same);
}

void MainPageEdits::setSameWireRight(bool same) {
    applySameLength(&GlobalLengths::sameWireRight, &GlobalLengths::wireRight, &Wire::right, CableSide::b, same);
}

void MainPageEdits::setSameCoreLeft(bool same) {
    applySameLength(&GlobalLengths::sameCoreLeft, &GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, same);
}

void MainPageEdits::setSameCoreRight(bool same) {
    applySameLength(&GlobalLengths::sameCoreRight, &GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, same);
}

void MainPageEdits::setGlobalWireLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireLeft, &Wire::left, CableSide::a, lengthMm);
}

void MainPageEdits::setGlobalWireRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::wireRight, &Wire::right, CableSide::b, lengthMm);
}

void MainPageEdits::setGlobalCoreLeft(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreLeft, &Wire::coreLeft, std::nullopt, lengthMm);
}

void MainPageEdits::setGlobalCoreRight(double lengthMm) {
    applyGlobalLength(&GlobalLengths::coreRight, &Wire::coreRight, std::nullopt, lengthMm);
}

void MainPageEdits::setSameCrossSection(bool same) {
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        if (same) sizeEveryWire(cable, globalCrossSectionMm2_, mm2ToAwg(globalCrossSectionMm2_), false);
        sameCrossSection_ = same;
    });
}

void MainPageEdits::setGlobalCrossSection(double areaMm2) {
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        const int awg = mm2ToAwg(areaMm2);
        if (sameCrossSection_) sizeEveryWire(cable, areaMm2, awg, false);
        globalCrossSectionMm2_ = areaMm2;
        globalAwg_ = awg;
    });
}

void MainPageEdits::setGlobalAwg(int awg) {
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        Cable& cable = *project.cable();
        const int gauge = std::clamp(awg, minimumAwg, maximumAwg);
        const double area = awgAreaMm2(gauge);
        if (sameCrossSection_) sizeEveryWire(cable, area, gauge, true);
        globalAwg_ = gauge;
        globalCrossSectionMm2_ = area;
    });
}

// --- Drawing presentation.

void MainPageEdits::setWireLabelMode(WireLabelMode mode) {
    page_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.wireLabelMode = mode});
    });
}

void MainPageEdits::setShowDimensionLabels(bool show) {
    page_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showDimensionLabels = show});
    });
}

void MainPageEdits::setShowStripTinningLengths(bool show) {
    page_.updateField(ProjectField::presentation(), [&](CableProject& project) {
        project.drawingPresentation = project.drawingPresentation.copyWith({.showStripTinningLengths = show});
    });
}

// --- Cable ends.

void MainPageEdits::setConnector(CableSide side, const std::optional<Connector>& connector) {
    updateRunSections(side == CableSide::a ? runEndA : runEndB, {ProjectField::connectors()},
                      [&](CableProject& project) { project.endFor(side)->setConnector(connector); });
}

void MainPageEdits::setJacketExposureEnabled(CableSide side, bool enabled) {
    if (enabled && !isValidJacketExposure(side, project().endFor(side)->jacketExposure->lengthMm())) {
        page_.showProjectMessage(jacketRemovalsExceedCableText());
        return;
    }
    applyToEnd(side, [&](CableEnd& end) { end.jacketExposure->enabled = enabled; });
}

void MainPageEdits::setJacketExposureLength(CableSide side, double lengthMm) {
    if (project().endFor(side)->jacketExposure->enabled && !isValidJacketExposure(side, lengthMm)) {
        page_.showProjectMessage(jacketRemovalsExceedCableText());
        return;
    }
    updateRunSections((side == CableSide::a ? runEndA : runEndB) | runWiring, {}, [&](CableProject& project) {
        JacketExposure& exposure = *project.endFor(side)->jacketExposure;
        exposure.setLengthMm(lengthMm);
        if (!exposure.enabled || !isBreakoutInitializationEligible(side)) return;
        const bool sameLength = side == CableSide::a ? globalLengths_.sameWireLeft : globalLengths_.sameWireRight;
        if (!sameLength) setEveryWire(*project.cable(), wireLengthField(side), exposure.lengthMm());
        consumeBreakoutInitialization(side);
    });
}

void MainPageEdits::applyJacketExposureToAllWires(CableSide side) {
    const JacketExposure& current = *project().endFor(side)->jacketExposure;
    if (!current.enabled || !isValidJacketExposure(side, current.lengthMm())) return;
    updateRunSections(runWiring, {}, [&](CableProject& project) {
        const double lengthMm = project.endFor(side)->jacketExposure->lengthMm();
        setEveryWire(*project.cable(), wireLengthField(side), lengthMm);
        if (side == CableSide::a && globalLengths_.sameWireLeft) globalLengths_.wireLeft = lengthMm;
        if (side == CableSide::b && globalLengths_.sameWireRight) globalLengths_.wireRight = lengthMm;
        consumeBreakoutInitialization(side);
    });
}

void MainPageEdits::setWireTermination(CableSide side, int wireIndex, TerminationType type) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setType(type); });
}

void MainPageEdits::setWireTerminationInsulated(CableSide side, int wireIndex, bool insulated) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setInsulated(insulated); });
}

void MainPageEdits::setWireTerminationLength(CableSide side, int wireIndex, double lengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.terminationLengthMm = lengthMm; });
}

void MainPageEdits::setWirePreparation(CableSide side, int wireIndex, std::optional<double> stripLengthMm,
                                            std::optional<double> tinningLengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) {
        wireEnd.stripLengthMm = stripLengthMm;
        wireEnd.tinningLengthMm = tinningLengthMm;
    });
}

void MainPageEdits::addShieldTermination(CableSide side, const ShieldTermination& termination) {
    applyToEnd(side, [&](CableEnd& end) { end.addShieldTermination(termination); });
}

void MainPageEdits::updateShieldTermination(CableSide side, const QString& terminationId,
                                                 const ShieldTermination& termination) {
    applyToEnd(side, [&](CableEnd& end) { end.updateShieldTermination(terminationId, termination); });
}

void MainPageEdits::removeShieldTermination(CableSide side, const QString& terminationId) {
    applyToEnd(side, [&](CableEnd& end) { end.removeShieldTermination(terminationId); });
}

void MainPageEdits::addHeatShrink(CableSide side, const HeatShrink& heatShrink) {
    applyToEnd(side, [&](CableEnd& end) { end.heatShrinks.push_back(heatShrink); });
}

void MainPageEdits::updateHeatShrink(CableSide side, const QString& heatShrinkId, const HeatShrink& heatShrink) {
    applyToEnd(side, [&](CableEnd& end) { replaceFirstWithId(end.heatShrinks, heatShrinkId, heatShrink); });
}

void MainPageEdits::removeHeatShrink(CableSide side, const QString& heatShrinkId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.heatShrinks, heatShrinkId); });
}

void MainPageEdits::addEndIdentification(CableSide side) {
    applyToEnd(side, [](CableEnd& end) { end.identifications.push_back(CableEndIdentification(QString())); });
}

void MainPageEdits::updateEndIdentification(CableSide side, const QString& identificationId, const QString& text) {
    applyToEnd(side, [&](CableEnd& end) {
        for (CableEndIdentification& identification : end.identifications) {
            if (identification.id() != identificationId) continue;
            identification = identification.copyWith({.text = text});
            return;
        }
    });
}

void MainPageEdits::removeEndIdentification(CableSide side, const QString& identificationId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.identifications, identificationId); });
}

void MainPageEdits::addEndMarker(CableSide side) {
    applyToEnd(side, [](CableEnd& end) { end.markers.push_back(CableEndMarker()); });
}

void MainPageEdits::updateEndMarker(CableSide side, const QString& markerId, const CableEndMarker& marker) {
    applyToEnd(side, [&](CableEnd& end) { replaceFirstWithId(end.markers, markerId, marker); });
}

void MainPageEdits::removeEndMarker(CableSide side, const QString& markerId) {
    applyToEnd(side, [&](CableEnd& end) { removeAllWithId(end.markers, markerId); });
}

// --- Electrical splices.

void MainPageEdits::addElectricalSplice(const ElectricalSplice& splice) {
    updateRunSections(0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.addElectricalSplice(splice); });
}

void MainPageEdits::updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice) {
    updateRunSections(0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.updateElectricalSplice(spliceId, splice); });
}

void MainPageEdits::removeElectricalSplice(const QString& spliceId) {
    updateRunSections(0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.removeElectricalSplice(spliceId); });
}

// --- Individual wires and project connectors.

void MainPageEdits::addSingleWire() {
    updateRunSections(0, {ProjectField::singleWires()},
        [](CableProject& project) { project.addSingleWire(MainPageController::createDefaultSingleWire(nextSingleWireLabel(project))); });
}

void MainPageEdits::updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& wire) {
    updateRunSections(0, {ProjectField::singleWires()},
                      [&](CableProject& project) { project.updateSingleWire(wireId, wire); });
}

void MainPageEdits::removeSingleWire(const QString& wireId) {
    updateRunSections(0, {ProjectField::singleWires(), ProjectField::connectors()},
                      [&](CableProject& project) { project.removeSingleWire(wireId); });
}

void MainPageEdits::addProjectConnector(const Connector& connector) {
    updateRunSections(0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.addProjectConnector(connector); });
}

void MainPageEdits::updateProjectConnector(const QString& connectorId, const Connector& connector) {
    updateRunSections(0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.updateProjectConnector(connectorId, connector); });
}

void MainPageEdits::assignSingleWireEndpoint(const QString& connectorId, const QString& cavityId,
                                                  const ConductorEndpointReference& endpoint) {
    updateRunSections(0, {ProjectField::connectors()},
        [&](CableProject& project) { project.reassignEndpointToConnectorCavity(connectorId, cavityId, endpoint); });
}

void MainPageEdits::disconnectSingleWireEndpoint(const ConductorEndpointReference& endpoint) {
    updateRunSections(0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.disconnectEndpoint(endpoint); });
}

// --- Document, notes and test specification.

void MainPageEdits::setDocumentMetadata(const DocumentMetadata& metadata) {
    page_.updateField(ProjectField::documentMetadata(),
                      [&](CableProject& project) { project.documentMetadata = metadata; });
}

void MainPageEdits::setCompanyIdentity(const CompanyIdentity& identity) {
    updateRunSections(0, {ProjectField::companyIdentity()},
                      [&](CableProject& project) { project.companyIdentity = identity; });
}

void MainPageEdits::setTitleBlockSize(TitleBlockSize size) {
    page_.updateField(ProjectField::titleBlock(), [&](CableProject& project) { project.titleBlockSize = size; });
}

void MainPageEdits::setShowTitleBlock(bool show) {
    page_.updateField(ProjectField::titleBlock(), [&](CableProject& project) { project.showTitleBlock = show; });
}

void MainPageEdits::setGeneralNotes(const QString& text) {
    applyToText(ProjectField::Text::generalNotes, &CableProject::generalNotes, text);
}

void MainPageEdits::setManufacturingNotes(const QString& text) {
    applyToText(ProjectField::Text::manufacturingNotes, &CableProject::manufacturingNotes, text);
}

void MainPageEdits::setTestSpecification(const QString& text) {
    applyToText(ProjectField::Text::testSpecification, &CableProject::testSpecification, text);
}

void MainPageEdits::addDrawingNote(const DrawingNote& note) {
    updateRunSections(0, {ProjectField::drawingNotes()}, [&](CableProject& project) { project.addDrawingNote(note); });
}

void MainPageEdits::removeDrawingNote(const QString& noteId) {
    updateRunSections(0, {ProjectField::drawingNotes()},
                      [&](CableProject& project) { project.removeDrawingNote(noteId); });
}

void MainPageEdits::updateDrawingNote(const QString& noteId, const DrawingNote& note) {
    updateRunSections(0, {ProjectField::drawingNotes()},
                      [&](CableProject& project) { project.updateDrawingNote(noteId, note); });
}

// --- Outside the edit path.

void MainPageEdits::runReview(const std::function<void(CableProject&)>& review) {
    page_.requireProjectEditable();
    page_.update(
        [&] {
            review(page_.project());
            page_.refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageEdits::acknowledgeEngineeringReview(const QString& reviewId) {
    runReview([&](CableProject& project) { project.acknowledgeEngineeringReview(reviewId); });
}

void MainPageEdits::resolveEngineeringReview(const QString& reviewId) {
    runReview([&](CableProject& project) { project.resolveEngineeringReview(reviewId); });
}

void MainPageEdits::setDrawingNoteDraftState(const std::optional<QString>& noteId, bool hasDraft) {
    if (!noteId) return;
    if (hasDraft)
        draftNoteIds_.insert(*noteId);
    else
        draftNoteIds_.remove(*noteId);
}

bool MainPageEdits::canDragDrawingNote(const QString& noteId) const {
    return !draftNoteIds_.contains(noteId);
}

void MainPageEdits::handlePartsListChanged() {
    page_.update([&] { page_.refreshDirtyState(); }, MainPageChange::project | MainPageChange::viewState);
}

}  // namespace veltrion
