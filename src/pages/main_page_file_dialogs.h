#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace veltrion {

// The two kinds of project the new-project command starts from.
enum class NewProjectTemplate { multicoreCable, individualWireHarness };

// The answer of the unsaved-changes question.
enum class UnsavedChoice { save, discard, cancel };

// "Save changes?": Cancel, Don't Save and Save (the default button), in this
// order. Opened with open(); the choice is read once `finished` arrives.
// Escape or closing the window is no choice.
class UnsavedChangesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit UnsavedChangesDialog(QWidget* parent = nullptr);

    // None until a button was pressed.
    std::optional<UnsavedChoice> choice() const { return choice_; }

private:
    QPushButton* addChoiceButton(const QString& key, const QString& text, UnsavedChoice choice);

    std::optional<UnsavedChoice> choice_;
};

// "New Project": what to create, as two outlined buttons with icons, and
// Cancel. Opened with open(); the template is read once `finished` arrives.
class NewProjectDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 420;

    explicit NewProjectDialog(QWidget* parent = nullptr);

    // None when the dialog closed without a template.
    std::optional<NewProjectTemplate> chosenTemplate() const { return template_; }

private:
    std::optional<NewProjectTemplate> template_;
};

}  // namespace veltrion
