/*
 * Shows the settings of a project's primary cable as a column of cards and reports edits through
 * callbacks, without changing the project itself. cableSettingsValues takes the values from the
 * project, setValues stores them, and refresh writes them into widgets that the constructor built
 * once. Internal elements and harness coverings vary in number, so each has a box keyed by its ID,
 * which lasts across refreshes and sends back a changed copy of its item. The lambdas look up
 * callbacks_ when they fire and do nothing if the function is empty. An edit lasts only if the
 * owner applies it and calls setValues again.
 */
#include "widgets/panels/cable_settings_panel.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "utils/length_display_formatter.h"
#include "widgets/color_pickers.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/jacket_length_messages.h"
#include "widgets/jacket_windows_section.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/length_editor.h"
#include "widgets/panels/panel_parts.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_layouts.h"
#include "widgets/wrapping_push_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace veltrion {

namespace {

// Preferred width of the field for the raw cable length.
constexpr int cableLengthFieldWidth = 104;

}  // namespace

// Collects what the panel shows, so that the panel need not know the project. The project must
// have a primary cable run with a cable and a construction, as these are dereferenced without a
// test.
CableSettingsValues cableSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem) {
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    const Cable& cable = *run->cable();
    const CableConstruction& construction = *cable.construction();
    CableSettingsValues values{
        .jacketColor = construction.outerJacket->color,
        .shieldMode = cable.shieldMode,
        .overallShieldType = construction.overallShield->type,
        .innerJacketEnabled = construction.innerJacket->enabled,
        .innerJacketColor = construction.innerJacket->color,
        .harnessCoverings = cable.harnessCoverings,
        .jacketWindows = run->jacketWindows(),
        .cableLengthMm = cable.length,
        .jacketBodyLengthMm = run->jacketBodyLengthMm(),
        .lengthDisplaySystem = lengthDisplaySystem,
        .shieldLeftLengthMm = cable.shieldLeftLength,
        .shieldRightLengthMm = cable.shieldRightLength,
        .hasIndividualWires = !project.singleWires().empty(),
    };
    // Judged against the run as it is when the value is typed.
    values.rawCableLengthRuleError = [run, lengthDisplaySystem](double lengthMm) {
        // The lambda shares ownership of the run, so the rule can still be asked after the project
        // has let go of it. The unit system is the one given for these values; a change of units
        // needs new values.
        return rawCableLengthRuleError(*run, lengthDisplaySystem, lengthMm);
    };
    values.internalElements.assign(construction.internalElements.begin(), construction.internalElements.end());
    return values;
}

// One internal element: title with its remove button, type and colour.
class InternalElementBox final : public QFrame {
public:
    // Builds the box for one ID, which is part of the object names and so stays fixed for the
    // box's life. Title, type and colour stay blank or at their defaults until the first update.
    InternalElementBox(const QString& id, const CableSettingsCallbacks& callbacks, QWidget* parent)
        : QFrame(parent), id_(id), callbacks_(callbacks) {
        // The name has to be set before the next line, which builds the style sheet from
        // objectName().
        setObjectName(QStringLiteral("internal-element-") + id);
        setStyleSheet(boxStyleSheet(objectName()));
        title_ = makeSemiBoldLabel(QString(), this);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("remove-internal-element-") + id);
        remove->setIcon(deleteIcon(errorColor()));
        remove->setToolTip(screenText(QStringLiteral("Remove internal element")));
        remove->setAutoRaise(true);
        // The entries must follow the order of CableInternalElementType: update selects an entry
        // by the enum's integer value, and the handler below turns the entry's position back into
        // an enum value.
        type_ = makeChoiceBox(QStringLiteral("internal-element-type-") + id,
                              {QStringLiteral("Filler"), QStringLiteral("Strength Member")}, this);
        color_ = new CableColorPicker({.label = QStringLiteral("Color:")}, this);
        color_->setObjectName(QStringLiteral("internal-element-color-") + id);
        auto* header = new QHBoxLayout;
        header->addWidget(title_, 1);
        header->addWidget(remove);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 8, 12);
        layout->setSpacing(8);
        layout->addLayout(header);
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Type")), type_, this));
        layout->addWidget(color_);
        connect(remove, &QToolButton::clicked, this, [this] {
            if (callbacks_.removeInternalElement) callbacks_.removeInternalElement(id_);
        });
        connect(type_, &QComboBox::activated, this, [this](int index) {
            // No element is known before the first update, and there would be nothing to copy
            // from.
            if (index < 0 || !element_) return;
            const auto type = enumValues<CableInternalElementType>()[std::size_t(index)];
            runUserAction("Cable settings", [&] {
                // Only the type differs in the copy; the other properties are those of the last
                // update. The box keeps its old element until the owner sends new values.
                if (callbacks_.updateInternalElement) callbacks_.updateInternalElement(id_, element_->copyWith({.type = type}));
            });
        });
    }

    // Stores the element first, so that a later edit copies from the newest state. The index is
    // the position in the list and counts from 0, while the title counts from 1: index 0 shows as
    // number 1.
    void update(const std::shared_ptr<const CableInternalElement>& element, int index) {
        element_ = element;
        title_->setText(screenText(QStringLiteral("Internal element")) + u' ' + QString::number(index + 1));
        const int typeIndex = int(element->type);
        // setCurrentIndex does not emit activated, so showing a model value cannot be taken for a
        // choice by the user.
        if (type_->currentIndex() != typeIndex) type_->setCurrentIndex(typeIndex);
        color_->setArguments({
            .color = element->color,
            .onChanged =
                [this](const WireColor& color) {
                    // The same pattern as for the type: a copy of the current element with one
                    // property replaced.
                    if (!element_) return;
                    runUserAction("Cable settings", [&] {
                        if (callbacks_.updateInternalElement) {
                            callbacks_.updateInternalElement(id_, element_->copyWith({.color = color}));
                        }
                    });
                },
            .label = QStringLiteral("Color:"),
        });
    }

private:
    QString id_;
    // A reference to the panel's own callbacks, not a copy, so the panel's member must stay in
    // place for as long as the box can report.
    const CableSettingsCallbacks& callbacks_;
    // The element as of the last update, null before it. It is const: edits are made on copies.
    std::shared_ptr<const CableInternalElement> element_;
    QLabel* title_;
    QComboBox* type_;
    CableColorPicker* color_;
};

// One harness covering: title, type, start and length, and its remove button.
class HarnessCoveringBox final : public QFrame {
public:
    // Takes the covering itself, unlike the box for internal elements, because covering_ is held
    // by value and needs an initial value. Position, type and lengths are still filled in by
    // update.
    HarnessCoveringBox(const HarnessCovering& covering, const CableSettingsCallbacks& callbacks, QWidget* parent)
        : QFrame(parent), covering_(covering), callbacks_(callbacks) {
        const QString id = covering.id();
        setObjectName(QStringLiteral("harness-covering-") + id);
        setStyleSheet(boxStyleSheet(objectName()));
        title_ = makeSemiBoldLabel(QString(), this);
        // As with the internal elements, the order of the entries has to match the enum, here
        // HarnessCoveringType.
        type_ = makeChoiceBox(QStringLiteral("harness-covering-type-") + id,
                              {QStringLiteral("Braided Sleeve"), QStringLiteral("Conduit"), QStringLiteral("Spiral Wrap"),
                               QStringLiteral("Tape Wrap")},
                              this);
        start_ = new LengthEditor({}, this);
        start_->setObjectName(QStringLiteral("harness-covering-start-editor-") + id);
        length_ = new LengthEditor({}, this);
        length_->setObjectName(QStringLiteral("harness-covering-length-editor-") + id);
        auto* remove = new WrappingPushButton(deleteIcon(errorColor()), screenText(QStringLiteral("Remove")), this);
        remove->setObjectName(QStringLiteral("remove-harness-covering-") + id);
        remove->setFlat(true);
        // Side by side in equal shares where both show their longest
        // length whole, else one above the other.
        auto* lengths = new FlowLayout(nullptr, 12);
        lengths->setSegmented(true);
        for (LengthEditor* editor : {start_, length_}) {
            editor->setPreferredWidth(1);
            lengths->addWidget(editor);
        }
        auto* removeRow = new QHBoxLayout;
        removeRow->addStretch(1);
        removeRow->addWidget(remove);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 8);
        layout->setSpacing(8);
        layout->addWidget(title_);
        layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Type")), type_, this));
        layout->addLayout(lengths);
        layout->addLayout(removeRow);
        connect(remove, &QPushButton::clicked, this, [this] {
            // The ID is read from covering_ at the click; update replaces the covering but is
            // called for the one with the same ID.
            if (callbacks_.removeHarnessCovering) callbacks_.removeHarnessCovering(covering_.id());
        });
        connect(type_, &QComboBox::activated, this, [this](int index) {
            // A negative index means that no entry is chosen.
            if (index < 0) return;
            // Only the type is set in the change; report takes the start and the length from the
            // stored covering.
            report({.type = enumValues<HarnessCoveringType>()[std::size_t(index)]});
        });
    }

    // Brings the box up to date without recreating its fields. covering_ is replaced first because
    // report copies from it: with an old copy, editing the length would also send back an old
    // start.
    void update(const HarnessCovering& covering, int index, LengthDisplaySystem system) {
        covering_ = covering;
        const QString id = covering.id();
        title_->setText(screenText(QStringLiteral("Covering")) + u' ' + QString::number(index + 1));
        const int typeIndex = int(covering.type());
        if (type_->currentIndex() != typeIndex) type_->setCurrentIndex(typeIndex);
        start_->setArguments({
            .valueMm = covering.startOffsetMm(),
            .lengthDisplaySystem = system,
            .onChanged = [this](double value) { report({.startOffsetMm = value}); },
            .label = QStringLiteral("Start from Side A"),
            .fieldKey = QStringLiteral("harness-covering-start-") + id,
            .validator = [](double value) -> std::optional<QString> {
                // Zero is a valid start, at Side A itself, while -1 gives the error. Testing for
                // the accepted range means that NaN, for which the comparison is false, is refused
                // too.
                if (value >= 0) return std::nullopt;
                return QStringLiteral("Start must not be negative.");
            },
        });
        length_->setArguments({
            .valueMm = covering.lengthMm(),
            .lengthDisplaySystem = system,
            .onChanged = [this](double value) { report({.lengthMm = value}); },
            .label = QStringLiteral("Length"),
            .fieldKey = QStringLiteral("harness-covering-length-") + id,
            .validator = positiveLengthValidator(),
        });
    }

    // Finds an editor by name for harnessCoveringNumberField. Names other than "start" and
    // "length" give null.
    LengthEditor* numberField(const QString& field) const {
        if (field == u"start") return start_;
        if (field == u"length") return length_;
        return nullptr;
    }

    // Static because the panel uses the same check for the raw cable length. Zero is refused here,
    // unlike for the start of a covering.
    static std::function<std::optional<QString>(double)> positiveLengthValidator() {
        return [](double value) -> std::optional<QString> {
            if (value > 0) return std::nullopt;
            return QStringLiteral("Length must be greater than zero.");
        };
    }

private:
    // Common way out for the three editable properties. The change holds only what the user
    // touched: with a covering that starts at 100 and is 250 long, a new length of 300 sends a
    // copy with start 100 and length 300.
    void report(const HarnessCoveringCopyOptions& change) {
        runUserAction("Cable settings", [&] {
            if (callbacks_.updateHarnessCovering) {
                callbacks_.updateHarnessCovering(covering_.id(), covering_.copyWith(change));
            }
        });
    }

    // The covering as last handed over, and the base of each copy sent out. An edit does not alter
    // it; that waits for the next update.
    HarnessCovering covering_;
    // Refers to the panel's callbacks, under the same lifetime rule as in InternalElementBox.
    const CableSettingsCallbacks& callbacks_;
    QLabel* title_;
    QComboBox* type_;
    LengthEditor* start_;
    LengthEditor* length_;
};

// The values and callbacks are stored before any widget is made, since refresh reads the values
// and hands callbacks_ by reference to the boxes. The order of the build calls is the order of the
// cards on the screen.
CableSettingsPanel::CableSettingsPanel(CableSettingsValues values, CableSettingsCallbacks callbacks, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), callbacks_(std::move(callbacks)) {
    QVBoxLayout* column = makePanelColumn(this, QStringLiteral("cable-settings-panel"));
    buildDimensionsCard(column);
    jacketWindows_ = new JacketWindowsSection({}, this);
    jacketWindows_->setStyleSheet(cardStyleSheet(jacketWindows_->objectName()));
    column->addWidget(jacketWindows_);
    buildAppearanceCard(column);
    buildInternalElementsCard(column);
    buildCoveringsCard(column);

    removeCable_ = new WrappingPushButton(deleteIcon(errorColor()), screenText(QStringLiteral("Remove cable")), this);
    removeCable_->setObjectName(QStringLiteral("remove-cable"));
    removeCable_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(errorColorName()));
    connect(removeCable_, &QPushButton::clicked, this, [this] { askToRemoveCable(); });
    column->addWidget(removeCable_);
    column->addStretch(1);
    // Must come after the build methods, as it writes to the widgets of every card.
    refresh();
}

// Defaulted here, below the box classes, so that the two lists held by unique_ptr are destroyed
// where InternalElementBox and HarnessCoveringBox are complete types.
CableSettingsPanel::~CableSettingsPanel() = default;

// Creates the length fields without values; their limits, texts and callbacks are set in refresh.
// The fields for the shield lengths are always created and are merely hidden while they do not
// apply.
void CableSettingsPanel::buildDimensionsCard(QVBoxLayout* column) {
    // Set by makeCard to the layout that takes the card's content; the other build methods use it
    // the same way.
    QVBoxLayout* content = nullptr;
    QFrame* card = makeCard(QStringLiteral("cable-dimensions-section"), screenText(QStringLiteral("Dimensions")), column,
                            content);
    cableLength_ = new LengthEditor({}, card);
    // Narrow, yet never narrower than the longest length it takes.
    cableLength_->setPreferredWidth(cableLengthFieldWidth);
    // Fixed horizontally, so the row does not stretch the field beyond its own width.
    cableLength_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The caption stays level with the field when an error line opens below it.
    auto* lengthLabel = new QLabel(screenText(QStringLiteral("Raw cable cut length")), card);
    lengthLabel->setMinimumHeight(cableLength_->field()->sizeHint().height());
    content->addWidget(makeFieldRow(lengthLabel, cableLength_, card));

    // A plain label, as this length is shown here but not edited.
    jacketBodyLength_ = new QLabel(card);
    jacketBodyLength_->setObjectName(QStringLiteral("jacket-body-length"));
    content->addWidget(makeFieldRow(new QLabel(screenText(QStringLiteral("Jacket body length")), card),
                                    jacketBodyLength_, card));

    shieldLeft_ = new LengthEditor({}, card);
    shieldLeft_->setObjectName(QStringLiteral("cable-shield-left-editor"));
    shieldRight_ = new LengthEditor({}, card);
    shieldRight_->setObjectName(QStringLiteral("cable-shield-right-editor"));
    content->addWidget(shieldLeft_);
    content->addWidget(shieldRight_);
}

// Builds the colour, inner jacket and shield controls. The pickers get their colours and callbacks
// in refresh, while the check box and the two choice boxes are connected here, once.
void CableSettingsPanel::buildAppearanceCard(QVBoxLayout* column) {
    QVBoxLayout* content = nullptr;
    QFrame* card = makeCard(QStringLiteral("cable-appearance-section"), screenText(QStringLiteral("Appearance")), column,
                            content);
    jacketColor_ = new CableColorPicker({}, card);
    jacketColor_->setObjectName(QStringLiteral("jacket-color"));
    innerJacketEnabled_ = new WrappingCheckBox(screenText(QStringLiteral("Inner Jacket / Bedding")), card);
    innerJacketEnabled_->setObjectName(QStringLiteral("inner-jacket-enabled"));
    innerJacketColor_ = new CableColorPicker({}, card);
    innerJacketColor_->setObjectName(QStringLiteral("inner-jacket-color"));
    // The order matters here and for the shield mode below: refresh selects by the enum's integer
    // value, and the handlers index enumValues with the chosen position.
    overallShieldType_ = makeChoiceBox(QStringLiteral("overall-shield-type"),
                                       {QStringLiteral("None"), QStringLiteral("Braid"), QStringLiteral("Foil"),
                                        QStringLiteral("Foil + Braid")},
                                       card);
    shieldMode_ = makeChoiceBox(QStringLiteral("shield-mode"),
                                {QStringLiteral("No shield"), QStringLiteral("Normal"), QStringLiteral("Pulled back left"),
                                 QStringLiteral("Pulled back right"), QStringLiteral("Pulled back both")},
                                card);
    content->addWidget(jacketColor_);
    content->addWidget(innerJacketEnabled_);
    content->addWidget(innerJacketColor_);
    content->addWidget(makeCaptionedField(screenText(QStringLiteral("Overall Shield Type:")), overallShieldType_, card));
    // The whole row is kept in a member, so that caption and box can be hidden together.
    shieldModeRow_ = makeCaptionedField(screenText(QStringLiteral("Shield Mode:")), shieldMode_, card);
    content->addWidget(shieldModeRow_);

    // clicked and activated are the user's doing only; the model's values
    // set below never reach a callback.
    connect(innerJacketEnabled_, &QCheckBox::clicked, this, [this](bool checked) {
        if (callbacks_.setInnerJacketEnabled) callbacks_.setInnerJacketEnabled(checked);
    });
    connect(overallShieldType_, &QComboBox::activated, this, [this](int index) {
        // Stops before the lookup below, which needs an index of 0 or more.
        if (index < 0 || !callbacks_.setOverallShieldType) return;
        callbacks_.setOverallShieldType(enumValues<OverallShieldType>()[std::size_t(index)]);
    });
    connect(shieldMode_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || !callbacks_.setShieldMode) return;
        callbacks_.setShieldMode(enumValues<ShieldMode>()[std::size_t(index)]);
    });
}

void CableSettingsPanel::buildInternalElementsCard(QVBoxLayout* column) {
    QVBoxLayout* content = nullptr;
    QFrame* card = makeCard(QStringLiteral("internal-elements-section"),
                            screenText(QStringLiteral("Fillers / Central Elements")), column, content);
    // Holds the element boxes alone. The add button is placed in the card's layout after it, and
    // so stays below the boxes however many there are.
    internalElementLayout_ = new QVBoxLayout;
    internalElementLayout_->setSpacing(10);
    content->addLayout(internalElementLayout_);
    internalElements_ = std::make_unique<KeyedWidgetList<InternalElementBox>>(internalElementLayout_);
    auto* add = new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add internal element")), card);
    add->setObjectName(QStringLiteral("add-internal-element"));
    content->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] {
        // No box is made here. The new element appears once the owner has added it and passes
        // values that contain it.
        if (callbacks_.addInternalElement) callbacks_.addInternalElement();
    });
}

void CableSettingsPanel::buildCoveringsCard(QVBoxLayout* column) {
    QVBoxLayout* content = nullptr;
    QFrame* card = makeCard(QStringLiteral("harness-coverings-section"), screenText(QStringLiteral("Harness Coverings")),
                            column, content);
    // Created once and kept; refresh shows it only while there are no coverings.
    noCoverings_ = new QLabel(screenText(QStringLiteral("No harness coverings configured.")), card);
    noCoverings_->setObjectName(QStringLiteral("harness-coverings-empty"));
    noCoverings_->setWordWrap(true);
    QFont font = noCoverings_->font();
    font.setPixelSize(12);
    noCoverings_->setFont(font);
    noCoverings_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    content->addWidget(noCoverings_);
    coveringLayout_ = new QVBoxLayout;
    coveringLayout_->setSpacing(10);
    content->addLayout(coveringLayout_);
    // The list works on the inner layout, which leaves the empty note above and the add button
    // below untouched.
    coverings_ = std::make_unique<KeyedWidgetList<HarnessCoveringBox>>(coveringLayout_);
    // Shown as it stands in both languages.
    auto* add = new WrappingPushButton(addIcon(primaryColor()),
                                fixedText(QStringLiteral("Add covering"), QStringLiteral("Umhüllung hinzufügen")), card);
    add->setObjectName(QStringLiteral("add-harness-covering"));
    content->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] {
        if (callbacks_.addHarnessCovering) callbacks_.addHarnessCovering();
    });
}

// Replaces the values as a whole, while the callbacks from the constructor remain. Existing
// widgets are updated, not rebuilt.
void CableSettingsPanel::setValues(CableSettingsValues values) {
    values_ = std::move(values);
    refresh();
}

// Null both for a covering that has no box and for a field name the box does not know.
LengthEditor* CableSettingsPanel::harnessCoveringNumberField(const QString& coveringId, const QString& field) const {
    HarnessCoveringBox* box = coverings_->find(coveringId);
    return box == nullptr ? nullptr : box->numberField(field);
}

// Writes the stored values into the widgets, then sets what is visible and enabled. The lambdas
// given to the editors capture this and so use the callbacks at the time of the edit, whereas
// validators capture the unit system and rule of this refresh and are renewed by the next one.
void CableSettingsPanel::refresh() {
    const LengthDisplaySystem system = values_.lengthDisplaySystem;
    cableLength_->setArguments({
        .valueMm = values_.cableLengthMm,
        .lengthDisplaySystem = system,
        .onChanged = [this](double value) {
            if (callbacks_.setCableLength) callbacks_.setCableLength(value);
        },
        .fieldKey = QStringLiteral("raw-cable-length"),
        .validator = [positive = HarnessCoveringBox::positiveLengthValidator(),
                      rule = values_.rawCableLengthRuleError](double value) -> std::optional<QString> {
            // The simple check runs first: 0 gives "Length must be greater than zero." and the
            // rule is not asked. A positive value goes on to the rule of the cable run, and is
            // accepted if no rule was supplied.
            if (std::optional<QString> error = positive(value)) return error;
            return rule ? rule(value) : std::nullopt;
        },
    });
    jacketBodyLength_->setText(formatLengthDisplay(system, values_.jacketBodyLengthMm));

    // Both conditions are needed, as type and mode are stored separately: a braid with mode none
    // shows no lengths, and neither does mode normal with type none.
    const bool shieldLengthsShown =
        values_.overallShieldType != OverallShieldType::none && values_.shieldMode != ShieldMode::none;
    // Updated even while hidden, so the field has the right value as soon as it is shown.
    shieldLeft_->setArguments({
        .valueMm = values_.shieldLeftLengthMm,
        .lengthDisplaySystem = system,
        .onChanged = [this](double value) {
            if (callbacks_.setCableShieldLeft) callbacks_.setCableShieldLeft(value);
        },
        .label = QStringLiteral("Cable shield left"),
        .fieldKey = QStringLiteral("cable-shield-left"),
        .validator = [system](double value) { return atLeastZeroLengthError(system, value); },
    });
    shieldRight_->setArguments({
        .valueMm = values_.shieldRightLengthMm,
        .lengthDisplaySystem = system,
        .onChanged = [this](double value) {
            if (callbacks_.setCableShieldRight) callbacks_.setCableShieldRight(value);
        },
        .label = QStringLiteral("Cable shield right"),
        .fieldKey = QStringLiteral("cable-shield-right"),
        .validator = [system](double value) { return atLeastZeroLengthError(system, value); },
    });
    // The two shield editors share one condition and so appear and disappear together, whichever
    // end the mode concerns.
    shieldLeft_->setVisible(shieldLengthsShown);
    shieldRight_->setVisible(shieldLengthsShown);

    // The windows are measured against the jacket body length, not the raw cable length.
    jacketWindows_->setArguments({
        .windows = values_.jacketWindows,
        .availableLengthMm = values_.jacketBodyLengthMm,
        .onAddWindow = [this](const JacketWindow& window) {
            if (callbacks_.addJacketWindow) callbacks_.addJacketWindow(window);
        },
        .onUpdateWindow = [this](const QString& id, const JacketWindow& window) {
            if (callbacks_.updateJacketWindow) callbacks_.updateJacketWindow(id, window);
        },
        .onRemoveWindow = [this](const QString& id) {
            if (callbacks_.removeJacketWindow) callbacks_.removeJacketWindow(id);
        },
        .lengthDisplaySystem = system,
    });

    jacketColor_->setArguments({
        .color = values_.jacketColor,
        .onChanged = [this](const WireColor& color) {
            if (callbacks_.setJacketColor) callbacks_.setJacketColor(color);
        },
    });
    innerJacketEnabled_->setChecked(values_.innerJacketEnabled);
    innerJacketColor_->setArguments({
        .color = values_.innerJacketColor,
        .onChanged = [this](const WireColor& color) {
            if (callbacks_.setInnerJacketColor) callbacks_.setInnerJacketColor(color);
        },
        .label = QStringLiteral("Inner Jacket color:"),
    });
    // Hiding the picker leaves the stored colour alone; it is shown again when the inner jacket is
    // switched back on.
    innerJacketColor_->setVisible(values_.innerJacketEnabled);
    const int typeIndex = int(values_.overallShieldType);
    // The box is touched only when it differs from the value. This also returns it to the stored
    // type if the owner did not take over the user's choice.
    if (overallShieldType_->currentIndex() != typeIndex) overallShieldType_->setCurrentIndex(typeIndex);
    const int modeIndex = int(values_.shieldMode);
    if (shieldMode_->currentIndex() != modeIndex) shieldMode_->setCurrentIndex(modeIndex);
    // Depends on the shield type alone, unlike the shield lengths above. If the row also
    // disappeared for ShieldMode::none, there would be no control left for choosing another mode.
    shieldModeRow_->setVisible(values_.overallShieldType != OverallShieldType::none);

    // The IDs are collected in the order of the elements, so the index that sync passes to the
    // update function also finds the element in values_.
    std::vector<QString> elementIds;
    for (const auto& element : values_.internalElements) elementIds.push_back(element->id());
    // The first function makes a box for an ID, the second fills it. The boxes get callbacks_
    // itself, the member of this panel, because they keep a reference to it.
    internalElements_->sync(
        elementIds, [this](const QString& id) { return new InternalElementBox(id, callbacks_, this); },
        [this](InternalElementBox& box, int index) { box.update(values_.internalElements[std::size_t(index)], index); });

    std::vector<QString> coveringIds;
    for (const HarnessCovering& covering : values_.harnessCoverings) coveringIds.push_back(covering.id());
    coverings_->sync(
        coveringIds,
        [this](const QString& id) {
            // Finds the covering whose value the constructor of the box needs. The search succeeds
            // because the ID was taken from this same vector just above, which is why the result
            // is dereferenced without a test.
            const auto found = std::find_if(values_.harnessCoverings.begin(), values_.harnessCoverings.end(),
                                            [&id](const HarnessCovering& covering) { return covering.id() == id; });
            return new HarnessCoveringBox(*found, callbacks_, this);
        },
        [this](HarnessCoveringBox& box, int index) {
            // The unit system goes along because the box has length fields of its own to update.
            box.update(values_.harnessCoverings[std::size_t(index)], index, values_.lengthDisplaySystem);
        });
    noCoverings_->setVisible(values_.harnessCoverings.empty());

    // A project keeps at least one cable run or individual wire.
    removeCable_->setEnabled(values_.hasIndividualWires);
}

// Asks before the cable is removed. The dialog does not block: this method returns at once, and
// the removal follows from the finished signal if the user confirms.
void CableSettingsPanel::askToRemoveCable() {
    auto* dialog = new ConfirmationDialog(
        {
            .title = screenText(QStringLiteral("Remove cable?")),
            .text = screenText(QStringLiteral(
                "The cable and its cable-owned configuration will be removed. Independent Individual Wires will remain.")),
            .cancelText = screenText(QStringLiteral("Cancel")),
            .confirmText = screenText(QStringLiteral("Remove cable")),
        },
        this);
    dialog->setObjectName(QStringLiteral("remove-cable-dialog"));
    // The dialog is created anew for each question, so it deletes itself on closing and does not
    // pile up as a child of the panel.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the panel as context object, the connection ends if the panel is destroyed first.
    // Cancelling or closing the dialog gives a result other than Accepted and changes nothing.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && callbacks_.removePrimaryCable) callbacks_.removePrimaryCable();
    });
    dialog->open();
}

}  // namespace veltrion
