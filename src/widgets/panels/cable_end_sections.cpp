/*
 * Builds three sections of a cable end's settings: the jacket removal, the identification texts
 * and the end markers. Widgets report user input to the shared controller and never change the
 * model; refresh() then shows what the controller's arguments hold. The two list sections keep one
 * row widget per entry id, so a row and the text typed in it survive a refresh. The controller is
 * held by reference, so it must live as long as the sections handle input, and its arguments must
 * hold a cable end whenever refresh() runs.
 */
#include "widgets/panels/cable_end_sections.h"

#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "widgets/color_pickers.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/jacket_length_messages.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_settings_panel.h"
#include "widgets/panels/panel_parts.h"
#include "widgets/panels/settings_section.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_push_button.h"
#include "widgets/wrapping_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

// The section box as the widget's only child.
SettingsSection* placeSection(QWidget* owner, const QString& key, const QString& englishTitle) {
    // Without margins the section box lines up with the neighbouring sections, as the owner widget
    // itself adds no visible frame.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(key, englishTitle, owner);
    layout->addWidget(section);
    return section;
}

QPushButton* makeAddButton(const QString& englishText, const QString& key, QWidget* parent) {
    auto* button = new WrappingPushButton(addIcon(primaryColor()), screenText(englishText), parent);
    button->setObjectName(key);
    return button;
}

QPushButton* makeRemoveButton(const QString& key, QWidget* parent) {
    auto* button = new WrappingPushButton(deleteIcon(errorColor()), screenText(QStringLiteral("Remove")), parent);
    button->setObjectName(key);
    button->setFlat(true);
    return button;
}

// The run whose jacket the panel's removal takes a part of; none without
// a project (a panel shown on its own).
std::shared_ptr<const CableRun> removalRun(const CableEndSettingsPanelArguments& arguments) {
    // Both the project and the run id are needed for the lookup. On a null result the jacket
    // length is checked only for being at least zero.
    if (!arguments.project || !arguments.cableRunId) return nullptr;
    return arguments.project->findCableRun(*arguments.cableRunId);
}

}  // namespace

QString applyJacketExposureLabel(CableSide side) {
    return screenText(QStringLiteral("Apply to all")) + u' ' +
           screenText(side == CableSide::a ? QStringLiteral("Side A") : QStringLiteral("Side B")) + u' ' +
           screenText(QStringLiteral("wires"));
}

// Builds the widgets once and connects them, then lets refresh() fill in the values. The final
// refresh() must come after every member is set, because it touches the switch, the details, the
// length editor and the button.
JacketExposureSection::JacketExposureSection(CableEndSettingsPanelController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    const QString side = controller_.sideKey();
    SettingsSection* section =
        placeSection(this, side + QStringLiteral("-jacket-exposure-section"), QStringLiteral("Jacket / Layer Exposure"));
    enabled_ = new WrappingCheckBox(screenText(QStringLiteral("Remove outer jacket")), section);
    enabled_->setObjectName(side + QStringLiteral("-jacket-exposure-enabled"));
    details_ = new QWidget(section);
    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    // Starts with default arguments, so it has no callback, key or label until refresh() finds the
    // removal switched on and passes the real ones.
    length_ = new LengthEditor({}, details_);
    note_ = makeHelpLabel(details_);
    showLineText(note_, screenText(QStringLiteral("Used as the default breakout length for new wires.")));
    apply_ = new WrappingPushButton(applyJacketExposureLabel(controller_.side()), details_);
    apply_->setObjectName(side + QStringLiteral("-apply-jacket-exposure-to-wires"));
    details->addWidget(length_);
    details->addWidget(note_);
    details->addWidget(apply_, 0, Qt::AlignLeft);
    section->content()->addWidget(enabled_);
    section->content()->addWidget(details_);

    // clicked is the user's doing only: showing the model's value never reports.
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) {
        controller_.setJacketExposureEnabled(on);
        // The stored state until the page's update shows what it made of
        // the report: a refused switch springs back.
        refresh();
    });
    connect(apply_, &QPushButton::clicked, this, [this] { controller_.applyJacketExposure(); });
    refresh();
}

// Shows the stored removal. While it is off the details are hidden and the length editor keeps its
// last arguments; they are replaced as soon as a refresh finds the switch on again.
void JacketExposureSection::refresh() {
    const CableEndSettingsPanelArguments& arguments = controller_.arguments();
    const JacketExposure& exposure = *arguments.cableEnd->jacketExposure;
    const LengthDisplaySystem system = arguments.lengthDisplaySystem;
    enabled_->setChecked(exposure.enabled);
    details_->setVisible(exposure.enabled);
    if (exposure.enabled) {
        // The editor takes the same rule twice: the validator judges what the user types, while
        // errorText judges the stored length, so a stored -5 shows its error before anything is
        // typed. The validator holds its own copies of the unit, the side and the shared pointer
        // to the run, because it is called after this method has returned.
        length_->setArguments({
            .valueMm = exposure.lengthMm(),
            .lengthDisplaySystem = system,
            .onChanged = [this](double value) { controller_.setJacketExposureLength(value); },
            .label = QStringLiteral("Jacket removal"),
            .fieldKey = controller_.sideKey() + QStringLiteral("-jacket-exposure-length"),
            .validator = [system, run = removalRun(arguments), side = controller_.side()](
                             double value) -> std::optional<QString> {
                // The plain range check comes first, so the run's rule is asked only about finite
                // lengths of at least 0. Without a run that first check is the whole rule.
                if (std::optional<QString> error = atLeastZeroLengthError(system, value)) return error;
                return run ? jacketRemovalRuleError(*run, side, system, value) : std::nullopt;
            },
            .onDraftChanged =
                [this](bool open) {
                    // Only the button depends on the draft.
                    controller_.setJacketLengthDraftOpen(open);
                    apply_->setEnabled(!open);
                },
            .errorText = atLeastZeroLengthError(system, exposure.lengthMm()),
        });
    }
    // Set from the controller on each refresh and not only in onDraftChanged: when a new stored
    // length or unit replaces an open draft, the editor does not call onDraftChanged, and the
    // button would otherwise stay disabled.
    apply_->setEnabled(!controller_.state().jacketLengthDraftOpen);
}

// One identification: caption, text field and its remove button.
class EndIdentificationRow final : public QWidget {
public:
    // The text is taken from the model only here. Later refreshes reach the row through update(),
    // which leaves the field alone, so the caret and the typed text survive the refresh that a
    // keystroke may lead to.
    EndIdentificationRow(const CableEndIdentification& identification, CableEndSettingsPanelController& controller,
                         QWidget* parent)
        : QWidget(parent), id_(identification.id()), controller_(controller) {
        const QString side = controller.sideKey();
        setObjectName(side + QStringLiteral("-end-identification-row-") + id_);
        caption_ = makeBoxTitle(this);
        text_ = new QLineEdit(identification.text(), this);
        text_->setObjectName(side + QStringLiteral("-end-identification-") + id_);
        auto* remove = makeRemoveButton(side + QStringLiteral("-remove-end-identification-") + id_, this);
        auto* fieldRow = new QHBoxLayout;
        fieldRow->addWidget(makeCaptionedField(screenText(QStringLiteral("Text")), text_, this), 1);
        fieldRow->addWidget(remove, 0, Qt::AlignBottom);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(caption_);
        layout->addLayout(fieldRow);
        // textEdited fires for typing and not for setText(), and each edit is reported at once
        // with the row's id, so there is no draft to commit as in the length editors.
        connect(text_, &QLineEdit::textEdited, this,
                [this](const QString& text) { controller_.updateEndIdentification(id_, text); });
        connect(remove, &QPushButton::clicked, this, [this] { controller_.removeEndIdentification(id_); });
    }

    // The field keeps what the user typed; only the caption follows the position.
    void update(int position) {
        // The caption is numbered by the place in the list, so removing entry 1 turns "End
        // identification 2" into "End identification 1" while the row keeps its id and object
        // names.
        setTextIfChanged(caption_, fixedText(QStringLiteral("End identification "), QStringLiteral("Endkennzeichnung ")) +
                                       QString::number(position));
    }

    QLabel* caption() const { return caption_; }
    QLineEdit* textField() const { return text_; }

private:
    QString id_;
    CableEndSettingsPanelController& controller_;
    QLabel* caption_;
    QLineEdit* text_;
};

EndIdentificationSection::EndIdentificationSection(CableEndSettingsPanelController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    const QString side = controller_.sideKey();
    SettingsSection* section =
        placeSection(this, side + QStringLiteral("-end-identification-section"), QStringLiteral("End Identification"));
    auto* list = new QVBoxLayout;
    list->setSpacing(10);
    section->content()->addLayout(list);
    // The list manages rows inside this layout only. The add button sits in the section's content
    // below it and so stays last, however many rows there are.
    rows_ = std::make_unique<KeyedWidgetList<EndIdentificationRow>>(list);
    auto* add = makeAddButton(QStringLiteral("Add end identification"), side + QStringLiteral("-add-end-identification"),
                              section);
    section->content()->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] { controller_.addEndIdentification(); });
    refresh();
}

// Defined here, where the row class is complete: destroying rows_ instantiates the list template
// for a class that the header only declares.
EndIdentificationSection::~EndIdentificationSection() = default;

// Brings the rows in line with the stored entries by id. Ids must be unique within the end, since
// a row is found by its id alone.
void EndIdentificationSection::refresh() {
    const std::vector<CableEndIdentification>& identifications = controller_.arguments().cableEnd->identifications;
    std::vector<QString> ids;
    ids.reserve(identifications.size());
    for (const CableEndIdentification& identification : identifications) ids.push_back(identification.id());
    // Both callbacks are for use during this call: the first builds a row for an id, the second
    // receives a row with its zero-based index, which becomes a caption counted from 1.
    rows_->sync(
        ids,
        [this, &identifications](const QString& id) {
            // The id comes from the list built just above out of the same entries, so the search
            // finds its entry and the result can be dereferenced.
            const auto found = std::find_if(identifications.begin(), identifications.end(),
                                            [&id](const CableEndIdentification& entry) { return entry.id() == id; });
            return new EndIdentificationRow(*found, controller_, this);
        },
        [](EndIdentificationRow& row, int index) { row.update(index + 1); });
}

// One marker: caption, type, text, colour and its remove button.
class EndMarkerRow final : public QWidget {
public:
    // As in the identification row, the text is read from the model once. Type and colour are not
    // set here; they come with the first update().
    EndMarkerRow(const CableEndMarker& marker, CableEndSettingsPanelController& controller, QWidget* parent)
        : QWidget(parent), id_(marker.id()), controller_(controller) {
        const QString side = controller.sideKey();
        setObjectName(side + QStringLiteral("-end-marker-row-") + id_);
        caption_ = makeBoxTitle(this);
        type_ = new WrappingComboBox(this);
        type_->setObjectName(side + QStringLiteral("-end-marker-type-") + id_);
        // The labels must stand in the order of CableEndMarkerType. Choosing "Wrap-around" gives
        // index 1, which is read back as entry 1 of the enum's values, and update() selects the
        // item at the type's own number. A new type needs its label at the matching place.
        for (const char* label : {"Flag", "Wrap-around", "Tag"}) type_->addItem(screenText(QString::fromLatin1(label)));
        text_ = new QLineEdit(marker.text(), this);
        text_->setObjectName(side + QStringLiteral("-end-marker-text-") + id_);
        color_ = new WireColorComboBox(basicWireColors(), this);
        color_->setObjectName(side + QStringLiteral("-end-marker-color-") + id_);
        auto* remove = makeRemoveButton(side + QStringLiteral("-remove-end-marker-") + id_, this);
        auto* header = new QHBoxLayout;
        header->addWidget(caption_, 1);
        header->addWidget(remove);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addLayout(header);
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Type")), type_, this));
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Text")), text_, this));
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Color")), color_, this));

        // activated is the user's choice only; showing the model never reports.
        connect(type_, &QComboBox::activated, this, [this](int index) {
            if (index < 0) return;
            // Names just the field that changed. The controller copies the stored marker with that
            // one change, so text and colour keep their stored values when the type is chosen.
            controller_.updateEndMarker(id_, {.type = enumValues<CableEndMarkerType>()[std::size_t(index)]});
        });
        connect(text_, &QLineEdit::textEdited, this,
                [this](const QString& text) { controller_.updateEndMarker(id_, {.text = text}); });
        color_->setOnChanged([this](const WireColor& color) { controller_.updateEndMarker(id_, {.color = color}); });
        connect(remove, &QPushButton::clicked, this, [this] { controller_.removeEndMarker(id_); });
    }

    // Shows type, colour and position from the model but not the text, which belongs to the user
    // once the row exists. A type refused by the owner therefore goes back to the stored one at
    // the next refresh.
    void update(const CableEndMarker& marker, int position) {
        setTextIfChanged(caption_,
                         fixedText(QStringLiteral("End marker "), QStringLiteral("Endmarkierung ")) + QString::number(position));
        const int typeIndex = int(marker.type());
        if (type_->currentIndex() != typeIndex) type_->setCurrentIndex(typeIndex);
        color_->setColor(marker.color());
    }

    QLabel* caption() const { return caption_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* textField() const { return text_; }
    WireColorComboBox* colorBox() const { return color_; }

private:
    QString id_;
    CableEndSettingsPanelController& controller_;
    QLabel* caption_;
    QComboBox* type_;
    QLineEdit* text_;
    WireColorComboBox* color_;
};

EndMarkerSection::EndMarkerSection(CableEndSettingsPanelController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    const QString side = controller_.sideKey();
    SettingsSection* section =
        placeSection(this, side + QStringLiteral("-end-marker-section"), QStringLiteral("End Markers"));
    auto* list = new QVBoxLayout;
    list->setSpacing(12);
    section->content()->addLayout(list);
    rows_ = std::make_unique<KeyedWidgetList<EndMarkerRow>>(list);
    auto* add = makeAddButton(QStringLiteral("Add end marker"), side + QStringLiteral("-add-end-marker"), section);
    section->content()->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] { controller_.addEndMarker(); });
    refresh();
}

// Needs the complete row class too, for the same reason as the identification section's
// destructor.
EndMarkerSection::~EndMarkerSection() = default;

// The ids are collected in the order of the markers, so the index given to the update callback
// also picks the right marker from the vector. Sorting or filtering the ids alone would show one
// marker's type and colour in another marker's row.
void EndMarkerSection::refresh() {
    const std::vector<CableEndMarker>& markers = controller_.arguments().cableEnd->markers;
    std::vector<QString> ids;
    ids.reserve(markers.size());
    for (const CableEndMarker& marker : markers) ids.push_back(marker.id());
    rows_->sync(
        ids, [this, &markers](const QString& id) {
            const auto found = std::find_if(markers.begin(), markers.end(),
                                            [&id](const CableEndMarker& entry) { return entry.id() == id; });
            return new EndMarkerRow(*found, controller_, this);
        },
        [&markers](EndMarkerRow& row, int index) { row.update(markers[std::size_t(index)], index + 1); });
}

}  // namespace veltrion
