// The steps the page's edit parts share. Each change looks the first run,
// the end or the element up when it runs. A change that raises after it
// wrote is undone by the page's mutation path, but the edit state the parts
// keep (global lengths, flags, eligibility) is not part of the project:
// every change therefore checks what it needs first and writes that state
// last, after everything that can raise.

#include "pages/main_page_edits.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "utils/errors.h"

namespace veltrion {

// Adds both sides of each run. The set holds a key once, so marking an eligible end again changes
// nothing, but marking a run whose end was consumed makes that end eligible again.
void BreakoutEligibility::markRuns(const std::vector<std::shared_ptr<CableRun>>& runs) {
    for (const auto& run : runs) {
        ends_.insert({run->id(), CableSide::a});
        ends_.insert({run->id(), CableSide::b});
    }
}

// Works from the ID alone, so it needs no project and can run after the run has left it. Erasing
// an end that was already consumed does nothing.
void BreakoutEligibility::forgetRun(const QString& runId) {
    ends_.erase({runId, CableSide::a});
    ends_.erase({runId, CableSide::b});
}

CableEndKey BreakoutEligibility::keyOf(const CableProject& project, CableSide side) {
    return {project.primaryCableRun()->id(), side};
}

// Without a first run this raises through keyOf instead of answering false.
bool BreakoutEligibility::isEligible(const CableProject& project, CableSide side) const {
    return ends_.contains(keyOf(project, side));
}

// The key comes from the run that is first at the time of the call, so consume before a change
// that puts another run first.
void BreakoutEligibility::consume(const CableProject& project, CableSide side) {
    ends_.erase(keyOf(project, side));
}

std::size_t checkedWireIndex(const CableProject& project, int wireIndex) {
    const std::size_t count = project.cable()->wires.size();
    // With 3 wires, 0 to 2 pass while -1 and 3 raise; with no wires every index raises.
    if (wireIndex < 0 || static_cast<std::size_t>(wireIndex) >= count)
        throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire at this index"), wireIndex);
    return static_cast<std::size_t>(wireIndex);
}

// Returns a pointer to member, so a caller can read or write either side with the same code, or
// hand it to setEveryWire.
double Wire::*wireLengthField(CableSide side) {
    return side == CableSide::a ? &Wire::left : &Wire::right;
}

void setEveryWire(Cable& cable, double Wire::*field, double value) {
    for (const auto& wire : cable.wires) (*wire).*field = value;
}

namespace {

// The sections of the first run (with the ID) and of the project.
std::vector<ProjectField> runSectionFields(const QString& runId, unsigned runSections,
                                           std::vector<ProjectField> projectSections) {
    // The run ID is read only when a run bit is set. For example, runCable | runEndB is 1 | 4 = 5,
    // which appends the cable and end B after the project's sections.
    std::vector<ProjectField> sections = std::move(projectSections);
    if (runSections & runCable) sections.push_back(ProjectField::cable(runId));
    if (runSections & runEndA) sections.push_back(ProjectField::cableEnd(runId, CableSide::a));
    if (runSections & runEndB) sections.push_back(ProjectField::cableEnd(runId, CableSide::b));
    if (runSections & runWiring) sections.push_back(ProjectField::wiring(runId));
    if (runSections & runJacketWindows) sections.push_back(ProjectField::jacketWindows(runId));
    return sections;
}

}  // namespace

void updateRunSections(ProjectEditPath& path, unsigned runSections, std::vector<ProjectField> projectSections,
                       const std::function<void(CableProject&)>& change) {
    const std::shared_ptr<CableRun> run = path.project().primaryCableRunOrNull();
    // Run sections cannot be named without a run ID. With no run bits set, the narrow path still
    // works without a run, because the empty ID below is never used.
    if (!run && runSections != 0) return path.updateDrawing(change);
    path.updateSections(runSectionFields(run ? run->id() : QString(), runSections, std::move(projectSections)),
                        change);
}

void updateRunStructure(ProjectEditPath& path, unsigned ownSections,
                        const std::function<CableEndsSynchronization(CableProject&)>& change) {
    const std::shared_ptr<CableRun> run = path.project().primaryCableRunOrNull();
    if (!run) return path.updateDrawing([&](CableProject& project) { change(project); });
    // Copied before the change runs, because the lambda still needs the ID afterwards.
    const QString runId = run->id();
    // The widest set synchronising may touch, since the path wants the sections before the change
    // has run. Jacket windows are not in it, so ownSections must not carry runJacketWindows.
    const std::vector<ProjectField> reachable = runSectionFields(
        runId, runCable | runEndA | runEndB | runWiring, {ProjectField::connectors(), ProjectField::electricalSplices()});
    path.updateWrittenSections(reachable, [&](CableProject& project, std::vector<ProjectField>& written) {
        const CableEndsSynchronization synchronized = change(project);
        unsigned runSections = ownSections;
        // Bits merge, so a section both written and synchronised is listed once: ownSections 8
        // (wiring) with end A changed gives 8 | 2 = 10, wiring and end A.
        if (synchronized.wireEnds || synchronized.wireGroups) runSections |= runWiring;
        if (synchronized.endA) runSections |= runEndA;
        if (synchronized.endB) runSections |= runEndB;
        std::vector<ProjectField> projectSections;
        if (synchronized.connectors) projectSections.push_back(ProjectField::connectors());
        if (synchronized.electricalSplices) projectSections.push_back(ProjectField::electricalSplices());
        written = runSectionFields(runId, runSections, std::move(projectSections));
    });
}

void updateFirstCable(ProjectEditPath& path, const std::function<void(Cable&)>& change) {
    updateRunSections(path, runCable, {}, [&](CableProject& project) { change(*project.cable()); });
}

void updateFirstRunEnd(ProjectEditPath& path, CableSide side, const std::function<void(CableEnd&)>& change) {
    // The same side picks the section and the end, so the callback must write to the end it is
    // given and not to the other one.
    updateRunSections(path, runEndSection(side), {}, [&](CableProject& project) { change(*project.endFor(side)); });
}

}  // namespace veltrion
