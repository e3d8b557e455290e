#pragma once

#include "models/cable_end.h"
#include "models/cable_project.h"
#include "pages/main_page_unsaved_changes.h"
#include "utils/length_display_preferences.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace veltrion {

class Cable;
class CableRun;
class Wire;

// The page's mutation path as the edit parts see it. The project itself
// stays with the page: every change runs through this path, which refuses
// it while a file is opened, recomputes the section and the dirty flag, and
// undoes a change that failed after it wrote (see MainPageController for
// each step). The parts keep only the edit state beside the project.
class ProjectEditPath {
public:
    // The project as it is now, to look up what a change needs first.
    virtual const CableProject& project() const = 0;
    // A change that may write anything in the project.
    virtual void updateDrawing(const std::function<void(CableProject&)>& change) = 0;
    // A change that writes the field alone.
    virtual void updateField(const ProjectField& field, const std::function<void(CableProject&)>& change) = 0;
    // A change that writes the sections alone (and the fields inside them).
    virtual void updateSections(const std::vector<ProjectField>& sections,
                                const std::function<void(CableProject&)>& change) = 0;
    // updateSections for a change that tells, as it runs, which of the
    // sections it wrote: it adds each one to `written`, empty at the start.
    // Only those are read again, so a section it leaves out must hold the
    // values it held before.
    virtual void updateWrittenSections(
        const std::vector<ProjectField>& sections,
        const std::function<void(CableProject&, std::vector<ProjectField>& written)>& change) = 0;
    // One state update of the page around a change of the edit state alone;
    // the project is left alone.
    virtual void updateEditState(const std::function<void()>& change) = 0;
    // Raises a StateError telling why while the project may not be edited.
    virtual void requireProjectEditable() const = 0;
    // A change that the model checks itself, beside the edit path: the
    // change and a dirty refresh in one update, the section left alone. It
    // does not ask requireProjectEditable; the caller does where it must.
    virtual void updateBesideEditPath(const std::function<void(CableProject&)>& change) = 0;
    // Shows the text in the page's transient message bar.
    virtual void showProjectMessage(const QString& text) = 0;
    // The unit lengths are shown in, for the messages of refused lengths.
    virtual LengthDisplaySystem lengthDisplaySystem() const = 0;

protected:
    ~ProjectEditPath() = default;
};

// A (cable run ID, side) pair of the breakout-eligible set.
using CableEndKey = std::pair<QString, CableSide>;

// The cable ends whose first jacket removal still sets the wires' lengths.
// A new or added run has both ends eligible; the first wire length set at a
// side (by the wires, the same-length switches or the removal) consumes it.
class BreakoutEligibility final {
public:
    const std::set<CableEndKey>& ends() const { return ends_; }
    void clear() { ends_.clear(); }
    void markRuns(const std::vector<std::shared_ptr<CableRun>>& runs);
    void forgetRun(const QString& runId);
    // The entry of the side of the project's first run; raises without one.
    static CableEndKey keyOf(const CableProject& project, CableSide side);
    bool isEligible(const CableProject& project, CableSide side) const;
    void consume(const CableProject& project, CableSide side);

private:
    std::set<CableEndKey> ends_;
};

// --- Steps the parts' changes share.

// Replaces the first element with the ID in place; nothing without one.
template <typename T>
void replaceFirstWithId(std::vector<T>& list, const QString& id, const T& replacement) {
    const auto idOf = [](const T& element) -> const QString& {
        if constexpr (requires { element->id(); })
            return element->id();
        else
            return element.id();
    };
    const auto found = std::find_if(list.begin(), list.end(), [&](const T& e) { return idOf(e) == id; });
    if (found != list.end()) *found = replacement;
}

// Removes every element with the ID.
template <typename T>
void removeAllWithId(std::vector<T>& list, const QString& id) {
    std::erase_if(list, [&](const T& e) {
        if constexpr (requires { e->id(); })
            return e->id() == id;
        else
            return e.id() == id;
    });
}

// The position of the wire in the first run's wire list; an index that
// names no wire raises an argument error. A wire index from a panel may be
// stale: the view rebuilds one turn after the wire count changed, and an
// input event queued before that still carries the old position.
std::size_t checkedWireIndex(const CableProject& project, int wireIndex);

// The wire length field of the side (left is side A).
double Wire::*wireLengthField(CableSide side);
void setEveryWire(Cable& cable, double Wire::*field, double value);

// The sections of the first run a change may write.
enum RunSection : unsigned { runCable = 1, runEndA = 2, runEndB = 4, runWiring = 8, runJacketWindows = 16 };
inline unsigned runEndSection(CableSide side) {
    return side == CableSide::a ? runEndA : runEndB;
}

// A change that writes the named sections of the first run (and the
// project's sections) alone; without a run it goes through updateDrawing,
// which raises as the change does.
void updateRunSections(ProjectEditPath& path, unsigned runSections, std::vector<ProjectField> projectSections,
                       const std::function<void(CableProject&)>& change);
// A change of the run's structure: its wires, groups and what follows them
// at the ends, the connectors and the splices. The change writes the run's
// sections `ownSections` itself, then synchronises the ends and answers
// what that changed: the sections it left alone are not compared again.
void updateRunStructure(ProjectEditPath& path, unsigned ownSections,
                        const std::function<CableEndsSynchronization(CableProject&)>& change);
// A change of the first run's cable, or of one of its ends.
void updateFirstCable(ProjectEditPath& path, const std::function<void(Cable&)>& change);
void updateFirstRunEnd(ProjectEditPath& path, CableSide side, const std::function<void(CableEnd&)>& change);

}  // namespace veltrion
