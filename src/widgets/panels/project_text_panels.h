#pragma once

#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <functional>

class QLabel;

namespace veltrion {

class CableProject;

// What the main page hands a free-text panel on every build.
struct ProjectTextPanelConfig {
    // The live project; read on every configuration, never kept beyond it.
    const CableProject* project = nullptr;
    // Every change of the field, with its whole text as typed.
    std::function<void(const QString&)> setText{};
};

// A plain-text field that is at least ten lines high and grows with its
// text instead of scrolling, so the panel's own scroll area shows all of it.
class GrowingTextEdit final : public QTextEdit {
public:
    static constexpr int minimumLines = 10;

    explicit GrowingTextEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight() const;
    void fitHeight();
};

// The fixed texts and keys of one free-text panel.
struct ProjectTextPanelTexts {
    QString heading;
    QString subtitle;
    QString explanationEnglish;
    QString explanationGerman;
    QString explanationKey;
    QString hint;
    QString fieldKey;
    QString scrollKey;
    QString panelKey;
};

// One of the project's free texts in one large field. Every keystroke
// sends the whole text; a new configuration replaces the text only while
// the field has no focus, with the cursor at the end.
class ProjectTextPanel : public QWidget {
public:
    static constexpr int panelWidth = 360;

    void setConfig(ProjectTextPanelConfig config);
    GrowingTextEdit* field() const { return field_; }

protected:
    ProjectTextPanel(ProjectTextPanelConfig config, ProjectTextPanelTexts texts, QString CableProject::*text,
                     QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    QString projectText() const;
    void refreshTexts();

    ProjectTextPanelConfig config_;
    ProjectTextPanelTexts texts_;
    QString CableProject::*text_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* explanation_;
    GrowingTextEdit* field_;
    bool settingText_ = false;
};

// The general notes of the project.
class GeneralNotesPanel final : public ProjectTextPanel {
public:
    explicit GeneralNotesPanel(ProjectTextPanelConfig config, QWidget* parent = nullptr);
};

// The manufacturing notes of the project.
class ManufacturingInstructionsPanel final : public ProjectTextPanel {
public:
    explicit ManufacturingInstructionsPanel(ProjectTextPanelConfig config, QWidget* parent = nullptr);
};

// The test specification of the project.
class TestSpecificationPanel final : public ProjectTextPanel {
public:
    explicit TestSpecificationPanel(ProjectTextPanelConfig config, QWidget* parent = nullptr);
};

}  // namespace veltrion
