/*
 * Edits one free text of a project in a panel with a header, an explanation and a field that grows
 * with its content. The concrete panels supply texts, object names and a pointer to the
 * CableProject member; ProjectTextPanel does the rest. Typed text leaves through the setText
 * callback, while the project itself is just read, at construction and in setConfig. settingText_
 * stops text put in by the program from being sent back as if typed. GrowingTextEdit fits its
 * height again after a change of text or size.
 */
#include "widgets/panels/project_text_panels.h"

#include "models/cable_project.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/panels/panel_header.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

GrowingTextEdit::GrowingTextEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    // Tab moves on to the next widget instead of putting a tab character into the text.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { fitHeight(); });
    fitHeight();
}

int GrowingTextEdit::contentHeight() const {
    const QMargins margins = contentsMargins();
    // With a line spacing of 16 and a document margin of 4, the minimum is 10 * 16 + 2 * 4 = 168.
    // A text 200 high wins over that, and the widget's own margins are added in either case.
    const int minimum = int(std::ceil(minimumLines * fontMetrics().lineSpacing() + 2 * document()->documentMargin()));
    const int text = int(std::ceil(document()->size().height()));
    return std::max(minimum, text) + margins.top() + margins.bottom();
}

void GrowingTextEdit::fitHeight() {
    const int height = contentHeight();
    // Setting the height causes a resize event, which calls this again; the comparison ends that
    // cycle. The minimum height is checked too, since a widget can happen to have the right height
    // without being fixed to it.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
        updateGeometry();
    }
}

QSize GrowingTextEdit::sizeHint() const {
    return {QTextEdit::sizeHint().width(), contentHeight()};
}

QSize GrowingTextEdit::minimumSizeHint() const {
    // Keeps a layout from squeezing the field below its text, which could not be scrolled into
    // view.
    return {QTextEdit::minimumSizeHint().width(), contentHeight()};
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width wraps the text anew.
    document()->setTextWidth(viewport()->width());
    // Comes after the new width is set, because a narrower field wraps the same text into more
    // lines and the document's height must already reflect that.
    fitHeight();
}

ProjectTextPanel::ProjectTextPanel(ProjectTextPanelConfig config, ProjectTextPanelTexts texts,
                                   QString CableProject::*text, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), texts_(std::move(texts)), text_(text) {
    setObjectName(texts_.panelKey);
    const PanelFrame frame = buildPanelFrame(*this, panelWidth);
    title_ = frame.header.title;
    subtitle_ = frame.header.subtitle;
    QVBoxLayout* column = addScrollingColumn(frame.layout, this, texts_.scrollKey, 12);
    // The layout's parent is the widget inside the scroll area, so the label and the field scroll
    // together.
    QWidget* content = column->parentWidget();
    explanation_ = new QLabel(content);
    explanation_->setObjectName(texts_.explanationKey);
    explanation_->setWordWrap(true);
    setMutedText(explanation_);
    column->addWidget(explanation_);
    field_ = new GrowingTextEdit(content);
    field_->setObjectName(texts_.fieldKey);
    // Filled before textChanged is connected, so the initial text is not reported as an edit.
    field_->setPlainText(projectText());
    column->addWidget(field_);
    // Takes up the spare height, so that the field stays at the top.
    column->addStretch(1);
    refreshTexts();

    connect(field_, &QTextEdit::textChanged, this, [this] {
        if (settingText_) return;
        runUserAction("Project text", [&] {
            if (config_.setText) config_.setText(field_->toPlainText());
        });
    });
}

QString ProjectTextPanel::projectText() const {
    // Reads whichever member the concrete panel chose; without a project the text is empty.
    return config_.project ? config_.project->*text_ : QString();
}

// Runs again on each setConfig, so the labels pick up a changed language even while the field has
// focus.
void ProjectTextPanel::refreshTexts() {
    title_->setText(screenText(texts_.heading));
    subtitle_->setText(screenText(texts_.subtitle));
    explanation_->setText(fixedText(texts_.explanationEnglish, texts_.explanationGerman));
    field_->setPlaceholderText(screenText(texts_.hint));
}

void ProjectTextPanel::setConfig(ProjectTextPanelConfig config) {
    // Stored before the focus check: typing that goes on must reach the new callback, and
    // projectText reads from here.
    config_ = std::move(config);
    refreshTexts();
    // The user's typing is never overwritten.
    if (field_->hasFocus()) return;
    const QString text = projectText();
    // Setting an equal text would still reset the cursor and the undo history.
    if (field_->toPlainText() == text) return;
    // textChanged fires inside setPlainText, so the flag has to be up around that call.
    settingText_ = true;
    field_->setPlainText(text);
    field_->moveCursor(QTextCursor::End);
    settingText_ = false;
}

void ProjectTextPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    paintPanelRightBorder(*this);
}

// Designated initialisers must follow the field order of ProjectTextPanelTexts. The explanation is
// given in both languages; heading, subtitle and hint are passed in English to screenText.
GeneralNotesPanel::GeneralNotesPanel(ProjectTextPanelConfig config, QWidget* parent)
    : ProjectTextPanel(
          std::move(config),
          {.heading = QStringLiteral("General Notes"),
           .subtitle = QStringLiteral("Designer-defined project information"),
           .explanationEnglish =
               QStringLiteral("Additional general information or drawing notes provided by the designer."),
           .explanationGerman = QStringLiteral(
               "Zusätzliche allgemeine Informationen oder Zeichnungshinweise des Konstrukteurs."),
           .explanationKey = QStringLiteral("general-notes-helper"),
           .hint = QStringLiteral("Enter general notes..."),
           .fieldKey = QStringLiteral("general-notes-field"),
           .scrollKey = QStringLiteral("general-notes-scroll"),
           .panelKey = QStringLiteral("general-notes-panel")},
          &CableProject::generalNotes, parent) {}

// Object names differ in prefix here: the helper and the field use manufacturing-notes, the scroll
// area and the panel just manufacturing.
ManufacturingInstructionsPanel::ManufacturingInstructionsPanel(ProjectTextPanelConfig config, QWidget* parent)
    : ProjectTextPanel(
          std::move(config),
          {.heading = QStringLiteral("Manufacturing Notes"),
           .subtitle = QStringLiteral("Designer-defined manufacturing information"),
           .explanationEnglish =
               QStringLiteral("Additional manufacturing information or instructions provided by the designer."),
           .explanationGerman = QStringLiteral(
               "Zusätzliche Fertigungsinformationen oder Fertigungsanweisungen des Konstrukteurs."),
           .explanationKey = QStringLiteral("manufacturing-notes-helper"),
           .hint = QStringLiteral("Enter manufacturing notes..."),
           .fieldKey = QStringLiteral("manufacturing-notes-field"),
           .scrollKey = QStringLiteral("manufacturing-scroll"),
           .panelKey = QStringLiteral("manufacturing-panel")},
          &CableProject::manufacturingNotes, parent) {}

// Differs from the other two in its texts, names and bound member alone; behaviour is changed in
// the base class.
TestSpecificationPanel::TestSpecificationPanel(ProjectTextPanelConfig config, QWidget* parent)
    : ProjectTextPanel(
          std::move(config),
          {.heading = QStringLiteral("Test Specification"),
           .subtitle = QStringLiteral("Designer-defined testing requirements"),
           .explanationEnglish = QStringLiteral(
               "Testing requirements are defined by the designer and are not generated automatically."),
           .explanationGerman = QStringLiteral(
               "Die Prüfanforderungen werden vom Konstrukteur festgelegt und nicht automatisch erzeugt."),
           .explanationKey = QStringLiteral("test-specification-helper"),
           .hint = QStringLiteral("Enter test specification..."),
           .fieldKey = QStringLiteral("test-specification-field"),
           .scrollKey = QStringLiteral("test-specification-scroll"),
           .panelKey = QStringLiteral("test-specification-panel")},
          &CableProject::testSpecification, parent) {}

}  // namespace veltrion
