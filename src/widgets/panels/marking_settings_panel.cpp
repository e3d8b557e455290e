/*
 * Builds the Qt panel that edits a cable's ID, its jacket markings and the end markings of both
 * sides, without writing to the project itself. Data comes in as one MarkingSettingsValues
 * snapshot: the constructor and setValues store it, and refresh pushes it into the fields, the
 * boxes of the jacket markings and the two side cards. Edits go the other way: a user signal leads
 * to a callback run through runUserAction, and the owner answers with new values through
 * setValues. The panel itself holds just the cards' open flags and the Cable ID text last shown.
 */
#include "widgets/panels/marking_settings_panel.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_settings_panel.h"
#include "widgets/panels/panel_parts.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_push_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr const char* markingActionOwner = "Marking settings";

QString enterValidNumber() { return QStringLiteral("Enter a valid number"); }

// Reported by the position and start checks when the jacket itself has no usable length, so the
// message is about the jacket and not about the typed number.
QString bodyLengthMessage(LengthDisplaySystem system) {
    return QStringLiteral("Jacket body length must be greater than ") + formatLengthDisplay(system, 0);
}

// NaN, infinite, zero and negative lengths all fail, so the checks below compare against a real
// upper limit.
bool usableBodyLength(double jacketBodyLengthMm) {
    return std::isfinite(jacketBodyLengthMm) && jacketBodyLengthMm > 0;
}

}  // namespace

// Takes a snapshot: later changes to the project's ID or lengths reach the panel only when new
// values are built and passed to setValues.
MarkingSettingsValues markingSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem) {
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    const Cable& cable = *run->cable();
    return {
        .cableId = cable.cableId,
        .showCableIdOnDrawing = cable.showCableIdOnDrawing,
        .jacketMarkings = {cable.jacketMarkings.begin(), cable.jacketMarkings.end()},
        .jacketBodyLengthMm = run->jacketBodyLengthMm(),
        .lengthDisplaySystem = lengthDisplaySystem,
        .sideAEnd = run->sideA(),
        .sideBEnd = run->sideB(),
    };
}

std::optional<QString> MarkingSettingsPanelState::positionValueError(double positionMm, double jacketBodyLengthMm,
                                                                     LengthDisplaySystem system) {
    // NaN has to be caught first, because it compares false with everything and would pass both
    // range tests below.
    if (!std::isfinite(positionMm)) return enterValidNumber();
    if (positionMm < 0) {
        return QStringLiteral("Position must be ") + formatLengthDisplay(system, 0) + QStringLiteral(" or greater");
    }
    if (!usableBodyLength(jacketBodyLengthMm)) return bodyLengthMessage(system);
    // Both ends of the range are allowed: with a body of 1000 mm, 0 and 1000 pass and 1000.5 is
    // refused.
    if (positionMm > jacketBodyLengthMm) {
        return QStringLiteral("Position must not exceed ") + formatLengthDisplay(system, jacketBodyLengthMm);
    }
    return std::nullopt;
}

// Follows the same order as positionValueError: not a number, below zero, unusable jacket, beyond
// the jacket. repeatDistanceValueError calls it too, so a change here also decides when the print
// limit is checked.
std::optional<QString> MarkingSettingsPanelState::repeatStartValueError(double repeatStartMm, double jacketBodyLengthMm,
                                                                        LengthDisplaySystem system) {
    if (!std::isfinite(repeatStartMm)) return enterValidNumber();
    if (repeatStartMm < 0) {
        return QStringLiteral("Start must be ") + formatLengthDisplay(system, 0) + QStringLiteral(" or greater");
    }
    if (!usableBodyLength(jacketBodyLengthMm)) return bodyLengthMessage(system);
    if (repeatStartMm > jacketBodyLengthMm) return QStringLiteral("Start must not exceed jacket body length");
    return std::nullopt;
}

// Checks the distance by itself first, then together with the start and the body length, as the
// number of prints depends on all three.
std::optional<QString> MarkingSettingsPanelState::repeatDistanceValueError(double repeatDistanceMm, double repeatStartMm,
                                                                           double jacketBodyLengthMm,
                                                                           LengthDisplaySystem system) {
    if (!std::isfinite(repeatDistanceMm)) return enterValidNumber();
    // Zero is refused as well as negative distances, unlike a start, which may be 0.
    if (!(repeatDistanceMm > 0)) {
        return QStringLiteral("Repeat distance must be greater than ") + formatLengthDisplay(system, 0);
    }
    // The count is asked for only when the start passes its own check. With a start of -5 and a
    // distance of 10 this returns no error, since the start field already shows the problem and a
    // second message here would mislead.
    if (!repeatStartValueError(repeatStartMm, jacketBodyLengthMm, system) &&
        !cableJacketMarkingRepeatCount(jacketBodyLengthMm, repeatDistanceMm, repeatStartMm)) {
        return QStringLiteral("Configuration exceeds 500 repeated prints");
    }
    return std::nullopt;
}

// One jacket marking: title and delete button, text, placement with the
// fields of the chosen placement, and orientation.
class JacketMarkingBox final : public QFrame {
public:
    // Only builds the widgets and their connections; the fields stay without values until update
    // runs. The callbacks are kept by reference, so the struct passed in must outlive the box's
    // use of it; the panel passes its own member.
    JacketMarkingBox(const QString& id, const MarkingSettingsCallbacks& callbacks, QWidget* parent)
        : QFrame(parent), id_(id), callbacks_(callbacks) {
        setObjectName(QStringLiteral("jacket-marking-") + id);
        // The style sheet is made from the object name, so the name has to be set before this
        // line.
        setStyleSheet(boxStyleSheet(objectName()));
        title_ = makeBoxTitle(this);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("remove-jacket-marking-") + id);
        remove->setIcon(deleteIcon(errorColor()));
        remove->setToolTip(screenText(QStringLiteral("Remove jacket marking")));
        remove->setAutoRaise(true);
        auto* header = new QHBoxLayout;
        header->addWidget(title_, 1);
        header->addWidget(remove);

        text_ = new QLineEdit(this);
        text_->setObjectName(QStringLiteral("jacket-marking-text-") + id);
        // The labels must stand in the order of the enum values, because the chosen index is used
        // to look up the enum and update casts the enum back to an index. The same holds for the
        // position and orientation boxes.
        placement_ = makeChoiceBox(QStringLiteral("jacket-marking-placement-") + id,
                                   {QStringLiteral("Preset"), QStringLiteral("Exact position"), QStringLiteral("Repeated")},
                                   this);
        position_ = makeChoiceBox(QStringLiteral("jacket-marking-position-") + id,
                                  {QStringLiteral("Near Side A"), QStringLiteral("Center"), QStringLiteral("Near Side B")},
                                  this);
        // The row holds the caption and the choice together, so update can hide both at once.
        positionRow_ = makeCaptionedField(screenText(QStringLiteral("Preset position")), position_, this);
        // The three length editors start with empty arguments and get their value, check and
        // handler in update.
        exact_ = new LengthEditor({}, this);
        repeatStart_ = new LengthEditor({}, this);
        repeatDistance_ = new LengthEditor({}, this);
        orientation_ = makeChoiceBox(QStringLiteral("jacket-marking-orientation-") + id,
                                     {QStringLiteral("Horizontal"), QStringLiteral("90° clockwise"),
                                      QStringLiteral("90° counter-clockwise")},
                                     this);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 8, 12);
        layout->setSpacing(8);
        layout->addLayout(header);
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Text")), text_, this));
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Placement")), placement_, this));
        layout->addWidget(positionRow_);
        layout->addWidget(exact_);
        layout->addWidget(repeatStart_);
        layout->addWidget(repeatDistance_);
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Orientation")), orientation_, this));

        // Removed at once, without a question.
        connect(remove, &QToolButton::clicked, this, [this] {
            runUserAction(markingActionOwner, [&] {
                if (callbacks_.removeJacketMarking) callbacks_.removeJacketMarking(id_);
            });
        });
        // textEdited fires for the user's typing but not for setText, so filling the field in
        // update does not send a report back to the owner.
        connect(text_, &QLineEdit::textEdited, this, [this](const QString& text) { report({.text = text}); });
        // activated fires only for a choice made by the user, so showing a stored value in code
        // causes no report. It also fires when the current entry is picked again, which reports
        // the same value once more.
        connect(placement_, &QComboBox::activated, this, [this](int index) {
            if (index >= 0) report({.placementMode = enumValues<CableJacketMarkingPlacementMode>()[std::size_t(index)]});
        });
        connect(position_, &QComboBox::activated, this, [this](int index) {
            if (index >= 0) report({.position = enumValues<CableJacketMarkingPosition>()[std::size_t(index)]});
        });
        connect(orientation_, &QComboBox::activated, this, [this](int index) {
            if (index >= 0) report({.orientation = enumValues<CableJacketMarkingOrientation>()[std::size_t(index)]});
        });
    }

    // Called from the panel's refresh for the marking at this index. It must be able to run after
    // every change, so it sets values, visibility and editor arguments anew each time.
    void update(const std::shared_ptr<const CableJacketMarking>& marking, int index, double bodyLengthMm,
                LengthDisplaySystem system) {
        // report builds its copies from this marking, so it has to be the one whose values the
        // fields show.
        marking_ = marking;
        // The index counts from 0 and the title from 1, so the first box reads "Jacket marking 1".
        title_->setText(fixedText(QStringLiteral("Jacket marking "), QStringLiteral("Mantelmarkierung ")) +
                        QString::number(index + 1));
        // Setting the text moves the cursor to the end, so equal text is left alone; otherwise
        // typing in the middle of a word would lose its place at each refresh.
        if (text_->text() != marking->text) text_->setText(marking->text);
        showChoice(placement_, int(marking->placementMode));
        showChoice(position_, int(marking->position));
        showChoice(orientation_, int(marking->orientation));
        const CableJacketMarkingPlacementMode mode = marking->placementMode;
        // Only the fields of the chosen placement are visible: the preset row, the exact position,
        // or start and distance together. The hidden values stay in the marking.
        positionRow_->setVisible(mode == CableJacketMarkingPlacementMode::preset);
        exact_->setVisible(mode == CableJacketMarkingPlacementMode::exact);
        repeatStart_->setVisible(mode == CableJacketMarkingPlacementMode::repeated);
        repeatDistance_->setVisible(mode == CableJacketMarkingPlacementMode::repeated);

        using State = MarkingSettingsPanelState;
        const double start = marking->repeatStartMm;
        // The check captures the body length and the display system by value, because the editor
        // can call it after update has returned. A new body length therefore takes effect only
        // through the next update.
        exact_->setArguments(lengthArguments(
            marking->positionMm, QStringLiteral("Position from Side A"), QStringLiteral("jacket-marking-exact-position-"),
            system, [bodyLengthMm, system](double value) { return State::positionValueError(value, bodyLengthMm, system); },
            [this](double value) { report({.positionMm = value}); }));
        repeatStart_->setArguments(lengthArguments(
            start, QStringLiteral("Start from Side A"), QStringLiteral("jacket-marking-repeat-start-"), system,
            [bodyLengthMm, system](double value) { return State::repeatStartValueError(value, bodyLengthMm, system); },
            [this](double value) { report({.repeatStartMm = value}); }));
        // The distance is checked against the stored start, not against text still being typed in
        // the start field.
        repeatDistance_->setArguments(lengthArguments(
            marking->repeatDistanceMm, QStringLiteral("Repeat every"), QStringLiteral("jacket-marking-repeat-distance-"),
            system,
            [start, bodyLengthMm, system](double value) {
                return State::repeatDistanceValueError(value, start, bodyLengthMm, system);
            },
            [this](double value) { report({.repeatDistanceMm = value}); }));
    }

private:
    // The field shows the check of the stored value and accepts a typed one
    // only when the same check passes for it.
    LengthEditorArguments lengthArguments(double valueMm, const QString& label, const QString& keyPrefix,
                                          LengthDisplaySystem system,
                                          const std::function<std::optional<QString>(double)>& check,
                                          std::function<void(double)> onChanged) const {
        return {
            .valueMm = valueMm,
            .lengthDisplaySystem = system,
            .onChanged = std::move(onChanged),
            .label = label,
            .fieldKey = keyPrefix + id_,
            .enabled = true,
            .validator = check,
            .errorText = check(valueMm),
            .invalidMessage = QStringLiteral("Enter a valid length."),
        };
    }

    // Each handler sets one option, and the copy takes the rest from the stored marking. The
    // stored marking is not replaced here, so the owner must pass the result back through
    // setValues before the next edit, or that edit starts from the old state.
    void report(const CableJacketMarkingCopyOptions& change) {
        // Empty until the first update, when there is nothing to copy from.
        if (!marking_) return;
        runUserAction(markingActionOwner, [&] {
            if (callbacks_.updateJacketMarking) callbacks_.updateJacketMarking(id_, marking_->copyWith(change));
        });
    }

    QString id_;
    // Refers to the panel's own callbacks, not to a copy.
    const MarkingSettingsCallbacks& callbacks_;
    std::shared_ptr<const CableJacketMarking> marking_;
    QLabel* title_;
    QLineEdit* text_;
    QComboBox* placement_;
    QComboBox* position_;
    QWidget* positionRow_;
    LengthEditor* exact_;
    LengthEditor* repeatStart_;
    LengthEditor* repeatDistance_;
    QComboBox* orientation_;
};

// The collapsible card of one side: a header that opens and closes it, and
// while open the end identifications and markers of that side.
class MarkingSideCard final : public QFrame {
public:
    // Builds the header only; the end panel is created by update when the card is open.
    MarkingSideCard(CableSide side, MarkingSettingsPanel* panel) : QFrame(panel), side_(side) {
        const QString name = side == CableSide::a ? QStringLiteral("a") : QStringLiteral("b");
        setObjectName(QStringLiteral("marking-side-") + name);
        setStyleSheet(cardStyleSheet(objectName()));
        header_ = new QPushButton(this);
        header_->setObjectName(QStringLiteral("marking-side-") + name + QStringLiteral("-toggle"));
        header_->setFlat(true);
        auto* title = makeCardTitle(side == CableSide::a ? QStringLiteral("Side A") : QStringLiteral("Side B"), header_);
        // The title and the arrow lie on top of the button and would otherwise take the mouse
        // events meant for it.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow_ = new QLabel(header_);
        arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* headerLayout = new QHBoxLayout(header_);
        headerLayout->setContentsMargins(12, 6, 12, 6);
        headerLayout->addWidget(title, 1);
        headerLayout->addWidget(arrow_);
        // A push button takes its size from its own text and icon, not from the layout inside it,
        // and this one has neither, so the height is set here.
        header_->setMinimumHeight(40);
        // The open flag lives in the panel, not in the card, so a click goes to toggleSide, whose
        // refresh then calls update on this card.
        connect(header_, &QPushButton::clicked, panel, [this, panel] { panel->toggleSide(side_); });
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(4, 4, 4, 8);
        layout_->addWidget(header_);
    }

    void update(bool open, const std::shared_ptr<const CableEnd>& end, const MarkingSettingsCallbacks& callbacks) {
        arrow_->setText(open ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
        arrow_->setObjectName(open ? QStringLiteral("expand-less") : QStringLiteral("expand-more"));
        if (!open) {
            // Closing drops the end's panel; it is made again when opened.
            if (endPanel_ != nullptr) {
                // The panel is hidden at once and deleted later by the event loop. Clearing the
                // pointer makes the next opening build a new panel, even if the old one still
                // exists at that moment.
                layout_->removeWidget(endPanel_);
                endPanel_->hide();
                endPanel_->deleteLater();
                endPanel_ = nullptr;
            }
            // A closed card ignores the end it was given. Nothing is lost, as toggleSide refreshes
            // from the stored values when the card opens.
            return;
        }
        CableEndSettingsPanelArguments arguments = markingsOnlyArguments(end, callbacks);
        // An open panel gets new arguments instead of being rebuilt, so its widget stays in place
        // across refreshes.
        if (endPanel_ == nullptr) {
            endPanel_ = new CableEndSettingsPanel(std::move(arguments), this);
            layout_->addWidget(endPanel_);
        } else {
            endPanel_->setArguments(std::move(arguments));
        }
    }

    // Null while the card is closed; the pointer must not be kept across a toggle.
    CableEndSettingsPanel* endPanel() const { return endPanel_; }

private:
    // The end panel runs markings-only: the identification and marker
    // reports go to this panel's callbacks, every other input is empty or
    // neutral and every other report goes nowhere.
    CableEndSettingsPanelArguments markingsOnlyArguments(const std::shared_ptr<const CableEnd>& end,
                                                         const MarkingSettingsCallbacks& callbacks) const {
        return {
            .side = side_,
            .cableEnd = end,
            .callbacks =
                {
                    .resolutionOf = [](const ShieldTermination&) { return ShieldTerminationResolution::resolved; },
                    .onAddEndIdentification = callbacks.addEndIdentification,
                    .onUpdateEndIdentification = callbacks.updateEndIdentification,
                    .onRemoveEndIdentification = callbacks.removeEndIdentification,
                    .onAddEndMarker = callbacks.addEndMarker,
                    .onUpdateEndMarker = callbacks.updateEndMarker,
                    .onRemoveEndMarker = callbacks.removeEndMarker,
                },
            .markingsOnly = true,
        };
    }

    CableSide side_;
    // Set exactly while the card is open, and owned by the card as its Qt parent.
    CableEndSettingsPanel* endPanel_ = nullptr;
    QPushButton* header_;
    QLabel* arrow_;
    QVBoxLayout* layout_;
};

MarkingSettingsPanel::MarkingSettingsPanel(MarkingSettingsValues values, MarkingSettingsCallbacks callbacks,
                                           QWidget* parent)
    : QWidget(parent), values_(std::move(values)), callbacks_(std::move(callbacks)) {
    QVBoxLayout* column = makePanelColumn(this, QStringLiteral("marking-settings-panel"));

    // makeCard points this at the layout of the card it has just made, so the order of the calls
    // decides which card the following widgets land in.
    QVBoxLayout* content = nullptr;
    makeCard(QStringLiteral("marking-identification-section"), screenText(QStringLiteral("Identification")), column,
             content);
    // Made without a parent; placing it in the layout gives it one, and with it an owner.
    cableId_ = new QLineEdit;
    cableId_->setObjectName(QStringLiteral("cable-id"));
    // No setMaxLength: it would cut a longer stored Cable ID, which files
    // allow. The limit holds for typing only (cableIdEdited).
    connect(cableId_, &QLineEdit::textEdited, this, [this](const QString& text) { cableIdEdited(text); });
    content->addWidget(makeCaptionedField(screenText(QStringLiteral("Cable ID")), cableId_, nullptr));
    showCableId_ = new WrappingCheckBox(screenText(QStringLiteral("Show Cable ID on drawing")));
    showCableId_->setObjectName(QStringLiteral("show-cable-id-on-drawing"));
    // clicked reports the user's action only, while the setChecked call in refresh does not emit
    // it, so stored values are not echoed back.
    connect(showCableId_, &QCheckBox::clicked, this, [this] {
        // Anything but a tick, the undetermined state too, is false.
        const bool show = showCableId_->checkState() == Qt::Checked;
        runUserAction(markingActionOwner, [&] {
            if (callbacks_.setShowCableIdOnDrawing) callbacks_.setShowCableIdOnDrawing(show);
        });
    });
    content->addWidget(showCableId_);

    makeCard(QStringLiteral("jacket-markings-section"), screenText(QStringLiteral("Jacket Markings")), column, content);
    auto* markingLayout = new QVBoxLayout;
    markingLayout->setSpacing(10);
    content->addLayout(markingLayout);
    markings_ = std::make_unique<KeyedWidgetList<JacketMarkingBox>>(markingLayout);
    auto* add = new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add jacket marking")));
    add->setObjectName(QStringLiteral("add-jacket-marking"));
    connect(add, &QPushButton::clicked, this, [this] {
        runUserAction(markingActionOwner, [&] {
            if (callbacks_.addJacketMarking) callbacks_.addJacketMarking();
        });
    });
    content->addWidget(add, 0, Qt::AlignLeft);

    sideA_ = new MarkingSideCard(CableSide::a, this);
    sideB_ = new MarkingSideCard(CableSide::b, this);
    column->addWidget(sideA_);
    column->addWidget(sideB_);
    column->addStretch(1);
    // Must come last, since it uses the marking list and both side cards.
    refresh();
}

// Defined here because the header only declares KeyedWidgetList, and destroying the unique_ptr
// needs the complete type.
MarkingSettingsPanel::~MarkingSettingsPanel() = default;

// Replaces the whole snapshot and leaves the open flags alone, so cards stay open or closed across
// a rebuild.
void MarkingSettingsPanel::setValues(MarkingSettingsValues values) {
    values_ = std::move(values);
    refresh();
}

void MarkingSettingsPanel::toggleSide(CableSide side) {
    // A reference, so that the flip below changes the stored flag.
    bool& open = side == CableSide::a ? state_.sideAOpen : state_.sideBOpen;
    open = !open;
    refresh();
}

void MarkingSettingsPanel::cableIdEdited(const QString& typed) {
    // Typing stops at the limit: what an edit inserts beyond it is cut off,
    // as a field's length limit does, so a keystroke at the limit changes
    // nothing and a paste keeps its start. A longer stored ID is shown whole
    // and may still be shortened.
    QString text = typed;
    // With a shown ID of 40 characters the limit is 40; once it is shortened to 35 the limit is
    // 35, and it settles at 32. An ID can shrink toward the typing limit but not grow back.
    const qsizetype allowed = std::max<qsizetype>(maximumTypedCableIdLength, shownCableId_.size());
    if (text.size() > allowed) {
        const qsizetype excess = text.size() - allowed;
        // After an insertion the cursor stands right behind the new text, so the characters just
        // before it are the ones to drop. The lower bound keeps the count passed to left() from
        // going negative.
        const qsizetype cursor = std::clamp<qsizetype>(cableId_->cursorPosition(), excess, text.size());
        // Example: pasting 5 characters at position 10 of a 30-character ID gives 35 characters,
        // cursor 15 and excess 3. The result is the first 12 characters plus those from 15 on, 32
        // in all, with the first 2 pasted characters kept.
        text = text.left(cursor - excess) + text.mid(cursor);
        cableId_->setText(text);
        // setText has moved the cursor to the end, so it is put back behind the part that was
        // kept.
        cableId_->setCursorPosition(int(cursor - excess));
    }
    // A keystroke cut off at the limit leaves the old text, so no callback is made for it.
    if (text == shownCableId_) return;
    // Stored before the callback, because the owner may call setValues from inside it, and refresh
    // then writes this member itself.
    shownCableId_ = text;
    runUserAction(markingActionOwner, [&] {
        if (callbacks_.setCableId) callbacks_.setCableId(text);
    });
}

// Pushes the stored values into every part of the panel. It can run in the middle of a user's
// edit, so it must not move the cursor or trigger reports.
void MarkingSettingsPanel::refresh() {
    if (cableId_->text() != values_.cableId) {
        cableId_->setText(values_.cableId);
    }
    // Read from the field rather than from the values, so the next edit is compared with what the
    // field really holds.
    shownCableId_ = cableId_->text();
    showCableId_->setChecked(values_.showCableIdOnDrawing);

    std::vector<QString> ids;
    ids.reserve(values_.jacketMarkings.size());
    // The IDs are listed in the order of the markings, so the index that sync hands to the update
    // function also picks the right marking.
    for (const auto& marking : values_.jacketMarkings) ids.push_back(marking->id());
    markings_->sync(
        ids, [this](const QString& id) { return new JacketMarkingBox(id, callbacks_, this); },
        [this](JacketMarkingBox& box, int index) {
            box.update(values_.jacketMarkings[std::size_t(index)], index, values_.jacketBodyLengthMm,
                       values_.lengthDisplaySystem);
        });

    // Both cards are updated whichever side changed; a closed one just drops its panel, if it has
    // one.
    sideA_->update(state_.sideAOpen, values_.sideAEnd, callbacks_);
    sideB_->update(state_.sideBOpen, values_.sideBEnd, callbacks_);
}

}  // namespace veltrion
