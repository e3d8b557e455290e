#pragma once

#include "models/jacket_window.h"
#include "utils/length_display_preferences.h"
#include "widgets/keyed_widget_list.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class JacketWindowEditor;

// The message for a candidate window among all windows of a jacket body of
// the available length: its own first problem (not finite, negative start,
// no positive length, beyond the body), else an overlap with another
// window in list order; none when it fits. Windows that only touch do not
// overlap. The messages are English in every language.
std::optional<QString> jacketWindowCandidateError(const std::vector<JacketWindow>& allWindows,
                                                  const JacketWindow& candidate, double availableLengthMm);

// Where a new window goes: the area after the last usable window first,
// else the first gap between windows from the start; at most 20 mm long,
// with a new ID. None when the body has no free area.
std::optional<JacketWindow> firstFreeJacketWindow(const std::vector<JacketWindow>& candidates,
                                                  double availableLengthMm);

struct JacketWindowsSectionArguments {
    std::vector<JacketWindow> windows{};
    // The jacket body length of the run in mm.
    double availableLengthMm = 0;
    std::function<void(const JacketWindow&)> onAddWindow{};
    std::function<void(const QString&, const JacketWindow&)> onUpdateWindow{};
    std::function<void(const QString&)> onRemoveWindow{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
};

// The card that lists the windows of the outer jacket, one block per
// window in window order, and adds, edits and removes them. A value is
// reported only when the changed window passes the checks of the model.
class JacketWindowsSection final : public QFrame {
public:
    explicit JacketWindowsSection(JacketWindowsSectionArguments arguments, QWidget* parent = nullptr);
    ~JacketWindowsSection() override;

    // Shows new arguments: blocks are updated in place, added and dropped
    // by window ID, and put in window order.
    void setArguments(JacketWindowsSectionArguments arguments);

    const std::map<QString, JacketWindow>& committedWindows() const { return committedWindows_; }
    const std::optional<QString>& addError() const { return addError_; }

    // The section's own operations, as its buttons and blocks use them.
    void addWindow();
    void changeWindow(const QString& windowId, const JacketWindow& window);
    void removeWindow(const QString& windowId);

private:
    void refresh();

    JacketWindowsSectionArguments arguments_;
    std::map<QString, JacketWindow> committedWindows_;
    std::optional<QString> addError_;
    QLabel* availableLength_;
    QLabel* empty_;
    QVBoxLayout* blockLayout_;
    KeyedWidgetList<JacketWindowEditor> blocks_;
    QPushButton* addButton_;
    QLabel* addErrorLabel_;
};

}  // namespace veltrion
