/*
 * Edits the heat shrink sleeves of one cable side at a time, as a list of expandable cards. Values
 * flow down: the panel stores them, and a refresh gives each card of the selected side its sleeve
 * to show. Edits flow up: a card builds a changed copy of its sleeve and passes it to the panel,
 * which calls its owner's callback. The panel does not change its stored sleeves itself, so an
 * edit lasts only when new values come back through setValues. Its own state is the selected side
 * and the set of expanded sleeve IDs.
 */
#include "widgets/panels/heat_shrink_settings_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/color_name_localization.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/enum_info.h"
#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/length_editor.h"
#include "widgets/panels/panel_parts.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_push_button.h"
#include "widgets/wrapping_combo_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr const char* heatShrinkActionOwner = "Heat shrink settings";

// The space at the end belongs to the word, since callers append the wire's label directly.
QString wireWord() {
    return fixedText(QStringLiteral("Wire "), QStringLiteral("Ader "));
}

}  // namespace

// One line of text cut with an ellipsis at the widget's width. A member of
// the card below, which the panel's header names, so it is not of file scope.
class HeatShrinkSummaryLine final : public QWidget {
public:
    explicit HeatShrinkSummaryLine(QWidget* parent) : QWidget(parent) {
        // Clicks pass through to the tile button this line lies on, so that the whole tile can be
        // clicked.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignored lets the layout decide the width whatever the text needs; a long summary then
        // gets cut instead of widening the card.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        setToolTip(text);
        update();
    }
    const QString& text() const { return text_; }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }
    // A minimum width of zero lets the line shrink to nothing in a narrow panel.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Elided anew at each paint, so the cut follows the current width while text_ keeps the
        // whole summary.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
};

namespace {

// The order of the target box's items: a chosen index is looked up here, and update finds the
// index to show from here. Cable is 0, wire 1 and group 2, and update enables items 1 and 2 by
// these numbers.
constexpr std::array<HeatShrinkTargetType, 3> targets{HeatShrinkTargetType::cable, HeatShrinkTargetType::wire,
                                                      HeatShrinkTargetType::group};

}  // namespace

// The project must have a primary cable run, as the pointer is used unchecked. Both sides are
// taken along, so the panel can switch sides without asking for new values.
HeatShrinkSettingsValues heatShrinkSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem) {
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    return {
        .sideAHeatShrinks = run->sideA()->heatShrinks,
        .sideBHeatShrinks = run->sideB()->heatShrinks,
        .wires = run->cable()->wires,
        .wireLabelMode = project.drawingPresentation.wireLabelMode,
        .lengthDisplaySystem = lengthDisplaySystem,
    };
}

// Joins target, colour and length with a middle dot, and the label after them when it is not
// blank. A label of spaces only is left out, because it is trimmed before the test; the sleeve's
// own label is not touched.
QString heatShrinkSummary(const HeatShrink& heatShrink, const std::vector<std::shared_ptr<Wire>>& wires,
                          WireLabelMode wireLabelMode, LengthDisplaySystem lengthDisplaySystem) {
    const auto& texts = *AppLocalizationsContext::application().l10n();
    QStringList parts;
    switch (heatShrink.targetType()) {
    case HeatShrinkTargetType::cable:
        parts << screenText(QStringLiteral("Cable"));
        break;
    case HeatShrinkTargetType::wire: {
        // Empty when the sleeve names no wire or names one that is not in the list. The summary
        // then says just "Wire", without a label. The test for an empty list must come first, as
        // front() needs an element.
        const std::optional<int> index =
            heatShrink.wireIds().empty() ? std::nullopt : wireIndex(wires, heatShrink.wireIds().front());
        parts << (index ? wireWord() + effectiveWireLabel(*index, *wires[std::size_t(*index)], wireLabelMode)
                        : screenText(QStringLiteral("Wire")));
        break;
    }
    case HeatShrinkTargetType::group: {
        // The count is that of the sleeve's IDs; they are not looked up in the run's wires.
        const int count = int(heatShrink.wireIds().size());
        parts << (isEnglish(texts) ? pluralText(texts.localeName(), count, {}, u"1 wire", u" wires")
                                   : pluralText(texts.localeName(), count, {}, u"1 Ader", u" Adern"));
        break;
    }
    }
    parts << localizedHeatShrinkColorName(texts, heatShrink.color());
    parts << formatLengthDisplay(lengthDisplaySystem, heatShrink.lengthMm());
    const QString label = heatShrink.label().trimmed();
    if (!label.isEmpty()) parts << label;
    return parts.join(QStringLiteral(" · "));
}

// Switches the target and picks wires that suit it. To wire, a group of w2 and w3 becomes w2
// alone, and a sleeve without wires takes the run's first one. To group, the run's first two wires
// are taken, whatever was chosen before. To cable, the list is left empty.
HeatShrink heatShrinkWithTarget(const HeatShrink& heatShrink, HeatShrinkTargetType target,
                                const std::vector<std::shared_ptr<Wire>>& wires) {
    std::vector<QString> wireIds;
    switch (target) {
    case HeatShrinkTargetType::cable:
        break;
    case HeatShrinkTargetType::wire:
        if (!heatShrink.wireIds().empty()) {
            wireIds.push_back(heatShrink.wireIds().front());
        } else if (!wires.empty()) {
            wireIds.push_back(wires.front()->id());
        }
        break;
    case HeatShrinkTargetType::group:
        // The minimum keeps the loop inside a run of fewer than two wires. The card disables the
        // group item for such a run.
        for (std::size_t i = 0; i < std::min<std::size_t>(2, wires.size()); ++i) wireIds.push_back(wires[i]->id());
        break;
    }
    const double offset = heatShrink.offsetFromCableBodyMm();
    // Only a sleeve on the cable may have a negative offset, the same rule as the card's offset
    // validator. Going from cable to wire, -5 becomes 0 while 12 stays 12.
    const bool keepOffset = target == HeatShrinkTargetType::cable || offset >= 0;
    // Target, wires and offset change in one copy, so no sleeve arises in between whose target and
    // wires do not match.
    return heatShrink.copyWith({.targetType = target, .wireIds = wireIds, .offsetFromCableBodyMm = keepOffset ? offset : 0});
}

// Adds or removes one wire of a group, which never shrinks below two this way: taking w2 from w1,
// w2, w3 leaves w1, w3, but taking it from w1, w2 returns the members unchanged. Adding a wire
// that is already a member changes nothing either.
HeatShrink heatShrinkWithMember(const HeatShrink& heatShrink, const QString& wireId, bool on) {
    std::vector<QString> wireIds = heatShrink.wireIds();
    const auto found = std::find(wireIds.begin(), wireIds.end(), wireId);
    if (on) {
        // Appended at the end, so the IDs stand in the order they were added, not in the order of
        // the run's wires. The first one is what a later switch to the wire target keeps.
        if (found == wireIds.end()) wireIds.push_back(wireId);
    } else if (wireIds.size() > 2) {
        wireIds.erase(std::remove(wireIds.begin(), wireIds.end(), wireId), wireIds.end());
    }
    return heatShrink.copyWith({.wireIds = wireIds});
}

// One sleeve: an expandable tile titled with its summary over the editor of
// target, wires, length, colour, label and offset.
class HeatShrinkCard final : public QFrame {
public:
    // Builds the widgets and connects them but shows no sleeve yet; update must follow before a
    // field is used, since the handlers read heatShrink_. The panel is both the parent and the
    // receiver of the card's reports.
    HeatShrinkCard(CableSide side, const QString& id, HeatShrinkSettingsPanel* panel)
        : QFrame(panel), panel_(panel), id_(id) {
        const QString s = enumName(side);
        setObjectName(QStringLiteral("heat-shrink-card-") + id);
        // Made from the object name, so the name has to be set first.
        setStyleSheet(boxStyleSheet(objectName()));

        tile_ = new QPushButton(this);
        tile_->setObjectName(QStringLiteral("heat-shrink-expansion-") + id);
        tile_->setFlat(true);
        tile_->setMinimumHeight(36);
        summary_ = new HeatShrinkSummaryLine(tile_);
        QFont bold = summary_->font();
        bold.setWeight(QFont::DemiBold);
        summary_->setFont(bold);
        arrow_ = new QLabel(tile_);
        // As with the summary, clicks on the arrow must reach the button below it.
        arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tileLayout = new QHBoxLayout(tile_);
        tileLayout->setContentsMargins(8, 4, 8, 4);
        tileLayout->addWidget(summary_, 1);
        tileLayout->addWidget(arrow_);
        // The panel holds which cards are expanded. The click only asks it for the opposite state,
        // and expanded_ changes when the panel's refresh calls update.
        connect(tile_, &QPushButton::clicked, this, [this] { panel_->setExpanded(id_, !expanded_); });

        body_ = new QWidget(this);
        auto* body = new QVBoxLayout(body_);
        body->setContentsMargins(12, 0, 12, 10);
        body->setSpacing(8);

        // The items must stand in the order of targets.
        target_ = makeChoiceBox(s + QStringLiteral("-heat-shrink-target-") + id,
                                {QStringLiteral("Cable"), QStringLiteral("Wire"), QStringLiteral("Group")}, body_);
        body->addWidget(makeCaptionedField(screenText(QStringLiteral("Target")), target_, body_));
        // activated is emitted for the user's choices only, not when update sets the index, so
        // showing a sleeve does not report a change. The other two combo boxes rely on the same.
        connect(target_, &QComboBox::activated, this, [this](int index) {
            if (index < 0 || index >= int(targets.size())) return;
            report([&] { return heatShrinkWithTarget(*heatShrink_, targets[std::size_t(index)], wires_); });
        });

        wire_ = new WrappingComboBox(body_);
        wire_->setObjectName(s + QStringLiteral("-heat-shrink-wire-") + id);
        wireRow_ = makeCaptionedField(screenText(QStringLiteral("Wire")), wire_, body_);
        body->addWidget(wireRow_);
        connect(wire_, &QComboBox::activated, this, [this](int index) {
            if (index < 0) return;
            // Each item carries its wire's ID as data, so the choice does not depend on the item's
            // position or label.
            const QString wireId = wire_->itemData(index).toString();
            report([&] { return heatShrink_->copyWith({.wireIds = std::vector<QString>{wireId}}); });
        });

        members_ = new QWidget(body_);
        memberLayout_ = new QVBoxLayout(members_);
        memberLayout_->setContentsMargins(0, 0, 0, 0);
        memberLayout_->setSpacing(2);
        body->addWidget(members_);
        // Completed with the box's position, not with a wire ID, because the boxes are reused when
        // the wires change.
        memberKeyPrefix_ = s + QStringLiteral("-heat-shrink-member-") + id + u'-';

        // Created without arguments; update supplies value, label, key, validator and handler each
        // time.
        length_ = new LengthEditor({}, body_);
        length_->setObjectName(s + QStringLiteral("-heat-shrink-length-editor-") + id);
        lengthKey_ = s + QStringLiteral("-heat-shrink-length-") + id;
        body->addWidget(length_);

        color_ = new WrappingComboBox(body_);
        color_->setObjectName(s + QStringLiteral("-heat-shrink-color-") + id);
        body->addWidget(makeCaptionedField(screenText(QStringLiteral("Color")), color_, body_));
        connect(color_, &QComboBox::activated, this, [this](int index) {
            if (index < 0) return;
            // The items are added in the order of enumValues, so an item's index is also the
            // colour's index here.
            const HeatShrinkColor color = enumValues<HeatShrinkColor>()[std::size_t(index)];
            report([&] { return heatShrink_->copyWith({.color = color}); });
        });

        label_ = new QLineEdit(body_);
        label_->setObjectName(s + QStringLiteral("-heat-shrink-label-") + id);
        body->addWidget(makeCaptionedField(screenText(QStringLiteral("Label (optional)")), label_, body_));
        // textEdited is emitted while the user types but not by setText, so update can write the
        // field without causing a report.
        connect(label_, &QLineEdit::textEdited, this,
                [this](const QString& text) { report([&] { return heatShrink_->copyWith({.label = text}); }); });

        offset_ = new LengthEditor({}, body_);
        offset_->setObjectName(s + QStringLiteral("-heat-shrink-offset-editor-") + id);
        offsetKey_ = s + QStringLiteral("-heat-shrink-offset-") + id;
        body->addWidget(offset_);
        offsetNote_ = makeHelpLabel(body_);
        offsetNote_->setObjectName(s + QStringLiteral("-heat-shrink-offset-note-") + id);
        body->addWidget(offsetNote_);

        auto* remove = new WrappingPushButton(deleteIcon(errorColor()), screenText(QStringLiteral("Remove")), body_);
        remove->setObjectName(s + QStringLiteral("-remove-heat-shrink-") + id);
        remove->setFlat(true);
        body->addWidget(remove, 0, Qt::AlignRight);
        connect(remove, &QPushButton::clicked, this, [this] { panel_->reportRemove(id_); });

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(4);
        layout->addWidget(tile_);
        layout->addWidget(body_);
    }

    // Brings every field in line with the given sleeve. The sleeve and the wires are stored first
    // because the sync helpers below and the handlers read them from the members.
    void update(const HeatShrink& heatShrink, const HeatShrinkSettingsValues& values, bool expanded) {
        heatShrink_ = heatShrink;
        wires_ = values.wires;
        expanded_ = expanded;
        summary_->setText(heatShrinkSummary(heatShrink, values.wires, values.wireLabelMode, values.lengthDisplaySystem));
        arrow_->setText(expanded ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
        body_->setVisible(expanded);

        const HeatShrinkTargetType target = heatShrink.targetType();
        // Turns the target into its position in the list, which is the item's index.
        showChoice(target_, int(std::find(targets.begin(), targets.end(), target) - targets.begin()));
        // A run without wires offers neither target: a sleeve needs wire IDs
        // for both. A group needs two wires.
        if (auto* model = qobject_cast<QStandardItemModel*>(target_->model())) {
            model->item(1)->setEnabled(!values.wires.empty());
            model->item(2)->setEnabled(values.wires.size() >= 2);
        }

        const QString word = wireWord();
        std::vector<QString> labels;
        labels.reserve(values.wires.size());
        for (std::size_t i = 0; i < values.wires.size(); ++i) {
            // Label i belongs to wire i; both sync helpers depend on the two lists running in
            // parallel.
            labels.push_back(word + effectiveWireLabel(int(i), *values.wires[i], values.wireLabelMode));
        }
        // Has to come before the wire is looked up in the box below, as findData only knows the
        // items present.
        syncWireChoices(labels);
        wireRow_->setVisible(target == HeatShrinkTargetType::wire);
        // An index of -1, for a sleeve without wires or with an unknown ID, means no choice.
        showChoice(wire_, heatShrink.wireIds().empty() ? -1 : wire_->findData(heatShrink.wireIds().front()));
        syncMembers(labels);
        members_->setVisible(target == HeatShrinkTargetType::group);

        length_->setArguments({
            .valueMm = heatShrink.lengthMm(),
            .lengthDisplaySystem = values.lengthDisplaySystem,
            .onChanged = [this](double value) { report([&] { return heatShrink_->copyWith({.lengthMm = value}); }); },
            .label = QStringLiteral("Length"),
            .fieldKey = lengthKey_,
            .enabled = true,
            .validator = [](double value) -> std::optional<QString> {
                // Refuses zero, negative values, NaN and infinity: 0.5 passes, 0 does not.
                if (std::isfinite(value) && value > 0) return std::nullopt;
                return fixedText(QStringLiteral("Length must be greater than zero."),
                                 QStringLiteral("Die Länge muss größer als null sein."));
            },
        });

        // Filled once, by the first update; later ones only move the choice.
        if (color_->count() == 0) {
            const auto& texts = *AppLocalizationsContext::application().l10n();
            for (HeatShrinkColor color : enumValues<HeatShrinkColor>()) {
                color_->addItem(localizedHeatShrinkColorName(texts, color));
            }
        }
        // Takes the colour's numeric value as the item index, which relies on the enumerators
        // being numbered in the order of enumValues.
        showChoice(color_, int(heatShrink.color()));
        // setText would move the cursor to the end. When the user's own typing comes back as the
        // new value the texts are equal, and the cursor stays where it was.
        if (label_->text() != heatShrink.label()) label_->setText(heatShrink.label());

        const bool onCable = target == HeatShrinkTargetType::cable;
        offset_->setArguments({
            .valueMm = heatShrink.offsetFromCableBodyMm(),
            .lengthDisplaySystem = values.lengthDisplaySystem,
            .onChanged =
                [this](double value) { report([&] { return heatShrink_->copyWith({.offsetFromCableBodyMm = value}); }); },
            .label = onCable ? fixedText(QStringLiteral("Offset from intact jacket boundary"),
                                         QStringLiteral("Versatz zur intakten Mantelkante"))
                             : QStringLiteral("Offset from cable body"),
            .fieldKey = offsetKey_,
            .enabled = true,
            .validator = [onCable](double value) -> std::optional<QString> {
                // On the cable the sign gives the direction, so -5 is accepted; on a wire or a
                // group it is refused.
                if (std::isfinite(value) && (onCable || value >= 0)) return std::nullopt;
                // English in both languages.
                return QStringLiteral("Offset must not be negative.");
            },
        });
        showLineText(offsetNote_,
                     onCable ? screenText(QStringLiteral("+ inward over jacket; \u2212 outward toward free end")) : QString());
    }

    QString summary() const { return summary_->text(); }

private:
    // The changed copy from make goes to the panel; a copy the model refuses
    // is logged and changes nothing.
    void report(const std::function<HeatShrink()>& make) {
        // The copy is made inside the action, so that a refusal thrown while making it is handled
        // there too.
        runUserAction(heatShrinkActionOwner, [&] { panel_->reportUpdate(make()); });
        // A switch that changed nothing leaves no rebuild behind: show the
        // sleeve's members again.
        for (std::size_t i = 0; i < memberBoxes_.size() && i < wires_.size(); ++i) {
            // Read after the report, which may have led to an update of this card. A check box has
            // already toggled itself when its click arrives: unchecking one of two members leaves
            // the group as it was, and the box must be checked again. setChecked does not emit
            // clicked, so this reports nothing.
            const auto& ids = heatShrink_->wireIds();
            memberBoxes_[i]->setChecked(std::find(ids.begin(), ids.end(), wires_[i]->id()) != ids.end());
        }
    }

    // Leaves the box alone when its items already match, and otherwise rebuilds it. IDs are
    // compared as well as texts, since wires can change places while the labels by position read
    // the same.
    void syncWireChoices(const std::vector<QString>& labels) {
        bool same = wire_->count() == int(labels.size());
        for (int i = 0; same && i < wire_->count(); ++i) {
            same = wire_->itemText(i) == labels[std::size_t(i)] &&
                   wire_->itemData(i).toString() == wires_[std::size_t(i)]->id();
        }
        if (same) return;
        // Clearing also drops the current choice; update sets it again right after this call.
        wire_->clear();
        for (std::size_t i = 0; i < labels.size(); ++i) wire_->addItem(labels[i], wires_[i]->id());
    }

    // Keeps one check box for each wire, reusing boxes by position and adding or removing them at
    // the end only. Box i therefore stands for wire i as long as it exists.
    void syncMembers(const std::vector<QString>& labels) {
        while (memberBoxes_.size() > labels.size()) {
            // Deleted later because this can run from within the box's own click. It is hidden at
            // once, as it would otherwise stay visible until the event loop deletes it.
            memberBoxes_.back()->deleteLater();
            memberBoxes_.back()->hide();
            memberBoxes_.pop_back();
        }
        while (memberBoxes_.size() < labels.size()) {
            const std::size_t index = memberBoxes_.size();
            auto* box = new WrappingCheckBox(members_);
            box->setObjectName(memberKeyPrefix_ + QString::number(index));
            memberLayout_->addWidget(box);
            // A child created under a parent that is already visible starts hidden.
            box->show();
            // The position is captured and the wire looked up at the click, since after a change
            // of the wires the same box can stand for another one.
            connect(box, &QCheckBox::clicked, this, [this, index](bool on) {
                if (index >= wires_.size()) return;
                const QString wireId = wires_[index]->id();
                report([&] { return heatShrinkWithMember(*heatShrink_, wireId, on); });
            });
            memberBoxes_.push_back(box);
        }
        const auto& ids = heatShrink_->wireIds();
        for (std::size_t i = 0; i < memberBoxes_.size(); ++i) {
            // The two loops above made the number of boxes equal to the number of labels, so the
            // index is valid in both.
            memberBoxes_[i]->setText(labels[i]);
            memberBoxes_[i]->setChecked(std::find(ids.begin(), ids.end(), wires_[i]->id()) != ids.end());
        }
    }

    HeatShrinkSettingsPanel* panel_;
    QString id_;
    // Absent until the first update; a default sleeve would draw an ID.
    std::optional<HeatShrink> heatShrink_;
    std::vector<std::shared_ptr<Wire>> wires_;
    // The state last shown, a copy of what the panel holds.
    bool expanded_ = false;
    QPushButton* tile_;
    HeatShrinkSummaryLine* summary_;
    QLabel* arrow_;
    QWidget* body_;
    QComboBox* target_;
    // Caption and box together, so that both are hidden when the target is not a wire.
    QWidget* wireRow_;
    QComboBox* wire_;
    QWidget* members_;
    QVBoxLayout* memberLayout_;
    QString memberKeyPrefix_;
    // Parallel to wires_ after each update.
    std::vector<QCheckBox*> memberBoxes_;
    LengthEditor* length_;
    QString lengthKey_;
    QComboBox* color_;
    QLineEdit* label_;
    LengthEditor* offset_;
    QString offsetKey_;
    QLabel* offsetNote_;
};

// Builds the fixed parts and leaves everything that depends on the values to refresh, which must
// come last because it uses the side buttons, the card list, the add button and the empty note.
HeatShrinkSettingsPanel::HeatShrinkSettingsPanel(HeatShrinkSettingsValues values, HeatShrinkSettingsCallbacks callbacks,
                                                 QWidget* parent)
    : QWidget(parent), values_(std::move(values)), callbacks_(std::move(callbacks)) {
    QVBoxLayout* column = makePanelColumn(this, QStringLiteral("heat-shrink-settings-panel"));
    QVBoxLayout* content = nullptr;
    // Sets content to the card's inner layout, which receives all that follows.
    makeCard(QStringLiteral("heat-shrink-section"), QString(), column, content);

    content->addWidget(makeCaptionLabel(screenText(QStringLiteral("Side")), nullptr));
    auto* selector = new QWidget;
    selector->setObjectName(QStringLiteral("heat-shrink-side-selector"));
    auto* segments = new QHBoxLayout(selector);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A button group is exclusive by default, so checking one side unchecks the other.
    auto* group = new QButtonGroup(selector);
    sideA_ = new QPushButton(screenText(QStringLiteral("Side A")), selector);
    sideA_->setObjectName(QStringLiteral("heat-shrink-side-selector-a"));
    sideB_ = new QPushButton(screenText(QStringLiteral("Side B")), selector);
    sideB_->setObjectName(QStringLiteral("heat-shrink-side-selector-b"));
    for (QPushButton* segment : {sideA_, sideB_}) {
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        group->addButton(segment);
        segments->addWidget(segment, 1);
    }
    // refresh checks these buttons too, but setChecked does not emit clicked, so it does not lead
    // back here.
    connect(sideA_, &QPushButton::clicked, this, [this] { selectSide(CableSide::a); });
    connect(sideB_, &QPushButton::clicked, this, [this] { selectSide(CableSide::b); });
    content->addWidget(selector);

    empty_ = new QLabel(screenText(QStringLiteral("No heat shrink configured.")));
    empty_->setObjectName(QStringLiteral("heat-shrink-empty"));
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    content->addWidget(empty_);
    auto* cardLayout = new QVBoxLayout;
    cardLayout->setSpacing(8);
    content->addLayout(cardLayout);
    cards_ = std::make_unique<KeyedWidgetList<HeatShrinkCard>>(cardLayout);

    add_ = new WrappingPushButton(addIcon(primaryColor()), screenText(QStringLiteral("Add heat shrink")));
    connect(add_, &QPushButton::clicked, this, [this] { addHeatShrink(); });
    content->addWidget(add_, 0, Qt::AlignLeft);
    column->addStretch(1);
    refresh();
}

// Defined here, where HeatShrinkCard is complete, because destroying cards_ needs the whole type.
HeatShrinkSettingsPanel::~HeatShrinkSettingsPanel() = default;

// The selected side and the expanded IDs outlive the change, so a card that was open stays open.
void HeatShrinkSettingsPanel::setValues(HeatShrinkSettingsValues values) {
    values_ = std::move(values);
    refresh();
}

// Refers into values_, so the reference must not be kept across setValues.
const std::vector<HeatShrink>& HeatShrinkSettingsPanel::selectedHeatShrinks() const {
    return selectedSide_ == CableSide::a ? values_.sideAHeatShrinks : values_.sideBHeatShrinks;
}

void HeatShrinkSettingsPanel::selectSide(CableSide side) {
    selectedSide_ = side;
    refresh();
}

void HeatShrinkSettingsPanel::setExpanded(const QString& heatShrinkId, bool expanded) {
    if (expanded) {
        expandedHeatShrinkIds_.insert(heatShrinkId);
    } else {
        expandedHeatShrinkIds_.remove(heatShrinkId);
    }
    refresh();
}

// The new sleeve appears only when the owner has stored it and passes new values; nothing is added
// to values_ here.
void HeatShrinkSettingsPanel::addHeatShrink() {
    runUserAction(heatShrinkActionOwner, [&] {
        const HeatShrink heatShrink;
        // Marked before the callback, which may bring the new values while it runs; the new card
        // then opens expanded at once.
        expandedHeatShrinkIds_.insert(heatShrink.id());
        if (callbacks_.onAddHeatShrink) callbacks_.onAddHeatShrink(selectedSide_, heatShrink);
    });
}

// Runs inside the card's user action and needs none of its own. The side reported is the selected
// one, the only side whose cards are shown.
void HeatShrinkSettingsPanel::reportUpdate(const HeatShrink& changed) {
    if (callbacks_.onUpdateHeatShrink) callbacks_.onUpdateHeatShrink(selectedSide_, changed.id(), changed);
}

void HeatShrinkSettingsPanel::reportRemove(const QString& heatShrinkId) {
    // Forgotten first, so that IDs of removed sleeves do not pile up in the set.
    expandedHeatShrinkIds_.remove(heatShrinkId);
    runUserAction(heatShrinkActionOwner, [&] {
        if (callbacks_.onRemoveHeatShrink) callbacks_.onRemoveHeatShrink(selectedSide_, heatShrinkId);
    });
}

// Shows values_ for the selected side. Each change of side, values or expansion ends here.
void HeatShrinkSettingsPanel::refresh() {
    sideA_->setChecked(selectedSide_ == CableSide::a);
    sideB_->setChecked(selectedSide_ == CableSide::b);
    const QString s = enumName(selectedSide_);
    // The add button serves both sides, so its object name follows the selected one.
    add_->setObjectName(s + QStringLiteral("-add-heat-shrink"));
    const std::vector<HeatShrink>& heatShrinks = selectedHeatShrinks();
    // Cards are keyed by side and ID: their fields carry the side in their keys.
    std::vector<QString> keys;
    keys.reserve(heatShrinks.size());
    for (const HeatShrink& heatShrink : heatShrinks) keys.push_back(s + u':' + heatShrink.id());
    const CableSide side = selectedSide_;
    // For the key "a:x1", mid(2) cuts off the side and the colon and leaves the ID "x1". This
    // needs side names of one letter. With the side in the key, a card built for side A is not
    // reused for side B.
    cards_->sync(
        keys,
        [this, side](const QString& key) { return new HeatShrinkCard(side, key.mid(2), this); },
        [this, &heatShrinks](HeatShrinkCard& card, int index) {
            const HeatShrink& heatShrink = heatShrinks[std::size_t(index)];
            card.update(heatShrink, values_, expandedHeatShrinkIds_.contains(heatShrink.id()));
        });
    empty_->setVisible(heatShrinks.empty());
}

}  // namespace veltrion
