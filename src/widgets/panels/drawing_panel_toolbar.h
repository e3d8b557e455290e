#pragma once

#include "widgets/panels/drawing_view_controller.h"

#include <QScrollArea>
#include <QString>

#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QToolButton;

namespace veltrion {

// One entry of the toolbar's run list.
struct DrawingRunChoice {
    QString runId;
    QString label;

    friend bool operator==(const DrawingRunChoice&, const DrawingRunChoice&) = default;
};

// The drawing panel's toolbar, scrolled sideways when narrower than its
// controls: the switch between the longitudinal view and the
// cross-section, and, for the cross-section of a project with two cable
// runs or more, the list of runs. It shows what the panel tells it and
// reports the user's choices; what it is told never reads as a choice.
class DrawingPanelToolbar final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr int kMargin = 12;
    static constexpr int kRunSelectorWidth = 280;

    explicit DrawingPanelToolbar(QWidget* parent = nullptr);

    // Room kept free at the left for a control floated over the toolbar's
    // top left corner; the toolbar's own margin when less.
    void setLeadingInset(int inset);
    // The buttons' and the run list's texts in the application's language.
    void applyTexts();
    // Checks the view's button and enables the controls or not. A non-empty
    // `runs` shows the run list (labels on one line, elided to its width,
    // whole in their tool tips) with `resolvedRun` chosen, none when it is
    // not among them; an empty one hides the list.
    void showState(DrawingViewMode mode, bool enabled, const std::vector<DrawingRunChoice>& runs,
                   const std::optional<QString>& resolvedRun);

Q_SIGNALS:
    void viewChosen(DrawingViewMode mode);
    void runChosen(const QString& runId);

private:
    QWidget* toolbar_;
    QButtonGroup* modeGroup_;
    QToolButton* longitudinalButton_;
    QToolButton* crossSectionButton_;
    QWidget* runSelectorBox_;
    QLabel* runLabel_;
    QComboBox* runSelector_;
    bool updating_ = false;
};

}  // namespace veltrion
