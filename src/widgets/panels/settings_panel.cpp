/*
 * Feeds the properties column beside the editor, swapping section panels in and out under a shared
 * header. The page calls setArguments on each rebuild; the column sets the header, asks keepsPanel
 * whether the section and generation still match, and either pushes new values into the panel on
 * show or hands replacePanel a fresh one. Values are read from the source on each call, while most
 * callbacks are fetched just when a panel is built. The recorded section and generation vouch for
 * the type of the stored panel, so the casts depend on replacePanel recording all three together.
 */
#include "widgets/panels/settings_panel.h"

#include "widgets/app_theme.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/panels/panel_header.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// The cast is unchecked. It holds because a column builds one panel type per section, so call it
// only after keepsPanel has returned true for that section.
template <typename Panel>
Panel* keptPanel(QWidget* body) {
    return static_cast<Panel*>(body);
}

}  // namespace

// --- No-cable card.

NoCableState::NoCableState(std::function<void()> onAddCable, QWidget* parent)
    : QFrame(parent), onAddCable_(std::move(onAddCable)) {
    const QString key = QStringLiteral("no-cable-state");
    setObjectName(key);
    setStyleSheet(cardStyleSheet(key));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* title = new QLabel(screenText(QStringLiteral("No cable in project")), this);
    QFont titleFont = appFont();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* text = new QLabel(screenText(QStringLiteral("Add a cable to edit cable-specific settings.")), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    addCable_ = keyedButton(screenText(QStringLiteral("Add cable")), QStringLiteral("add-cable"), true, this);
    addCable_->setIcon(addIcon(Qt::white));
    layout->addWidget(addCable_, 0, Qt::AlignLeft);
    connect(addCable_, &QPushButton::clicked, this, [this] {
        // Works on a copy, since the action may replace onAddCable_ or remove this card while the
        // callback is still running.
        const auto callback = onAddCable_;
        if (callback) runUserAction("No-cable card", callback);
    });
}

// --- Column.

SettingsColumn::SettingsColumn(const QString& key, QWidget* parent) : QWidget(parent) {
    setObjectName(key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const PanelHeader header = addPanelHeader(layout, this);
    title_ = header.title;
    subtitle_ = header.subtitle;
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    layout->addWidget(makePanelDivider(this));
    content_ = addScrollingColumn(layout, this, key + QStringLiteral("-scroll"), 0);
    // Relies on addScrollingColumn having appended the scroll area as the last item of the layout;
    // anything added in between would make this cast wrong.
    scroll_ = static_cast<QScrollArea*>(layout->itemAt(layout->count() - 1)->widget());
    // The stretch stays behind the panel, which replacePanel inserts at index 0, and so holds a
    // short panel at the top.
    content_->addStretch(1);
}

QSize SettingsColumn::sizeHint() const {
    return {preferredWidth, QWidget::sizeHint().height()};
}

// False while no panel is shown, even if section and generation match, so a first call or a
// section without a panel goes through replacePanel.
bool SettingsColumn::keepsPanel(const SettingsPanelArguments& arguments) const {
    return body_ != nullptr && section_ == arguments.section && generation_ == arguments.panelGeneration;
}

void SettingsColumn::replacePanel(QWidget* panel, const SettingsPanelArguments& arguments) {
    if (body_) {
        // One of its own controls may be what led here.
        content_->removeWidget(body_);
        // Deletion waits for the event loop, so the old panel is hidden now or it would stay
        // visible over the new one.
        body_->hide();
        body_->deleteLater();
    }
    body_ = panel;
    // Recorded for a null panel too, so shownSection still follows the page.
    section_ = arguments.section;
    generation_ = arguments.panelGeneration;
    if (body_) {
        content_->insertWidget(0, body_);
        // A child added to a column already on screen is not visible at once by itself.
        body_->show();
    }
}

// Unchanged texts are not set again, which spares the labels an update on every edit. Without a
// subtitle the label is hidden and keeps its last text.
void SettingsColumn::setHeader(const QString& title, const std::optional<QString>& subtitle) {
    if (title_->text() != title) title_->setText(title);
    subtitle_->setVisible(subtitle.has_value());
    if (subtitle && subtitle_->text() != *subtitle) subtitle_->setText(*subtitle);
}

void SettingsColumn::showSingleWires(const SettingsPanelArguments& arguments, bool cableless) {
    // Replaces whatever the source put in canRemoveSingleWire. Without a cable, one wire gives
    // false and two give true; with a cable it is true even for the last wire.
    SingleWiresSettingsValues values = arguments.source->singleWiresValues();
    // A project keeps at least one cable run or individual wire.
    values.canRemoveSingleWire = !cableless || values.singleWires.size() > 1;
    if (keepsPanel(arguments)) {
        keptPanel<SingleWiresSettingsPanel>(body_)->setValues(std::move(values));
        return;
    }
    replacePanel(new SingleWiresSettingsPanel(std::move(values), arguments.source->singleWiresCallbacks(cableless)),
                 arguments);
}

// --- With a cable run.

SettingsPanel::SettingsPanel(const SettingsPanelArguments& arguments, QWidget* parent)
    : SettingsColumn(QStringLiteral("settings-panel"), parent) {
    setArguments(arguments);
}

// The source must not be null. The keep decision is taken once, before replacePanel changes the
// section and generation it compares.
void SettingsPanel::setArguments(const SettingsPanelArguments& arguments) {
    SettingsPanelSource& source = *arguments.source;
    const EditorSection section = arguments.section;
    setHeader(screenText(editorSectionTitle(section)), screenText(editorSectionSubtitle(section)));
    const bool keep = keepsPanel(arguments);
    // Each section: new values into the kept panel, or a panel made afresh.
    const auto show = [&]<typename Panel>(auto values, auto makeCallbacks) {
        // The panel type cannot be deduced from the values, hence the explicit operator() calls
        // below. makeCallbacks runs in the else branch alone, so a kept panel goes on using the
        // callbacks it was built with.
        if (keep)
            keptPanel<Panel>(sectionPanel())->setValues(std::move(values));
        else
            replacePanel(new Panel(std::move(values), makeCallbacks()), arguments);
    };
    switch (section) {
    case EditorSection::cable:
        show.operator()<CableSettingsPanel>(source.cableValues(), [&] { return source.cableCallbacks(); });
        break;
    case EditorSection::wires:
        show.operator()<WireSettingsPanel>(source.wireValues(), [&] { return source.wireCallbacks(); });
        break;
    case EditorSection::singleWires:
        showSingleWires(arguments, false);
        break;
    case EditorSection::sideA:
    case EditorSection::sideB: {
        // Both ends use the same panel type but count as different sections, so going from side A
        // to side B builds a new panel and drops the state of the old one. Values and callbacks
        // travel together here, so a kept panel receives both.
        CableEndSettingsPanelArguments end =
            source.cableEndArguments(section == EditorSection::sideA ? CableSide::a : CableSide::b);
        if (keep)
            keptPanel<CableEndSettingsPanel>(sectionPanel())->setArguments(std::move(end));
        else
            replacePanel(new CableEndSettingsPanel(std::move(end)), arguments);
        break;
    }
    case EditorSection::heatShrink:
        show.operator()<HeatShrinkSettingsPanel>(source.heatShrinkValues(), [&] { return source.heatShrinkCallbacks(); });
        break;
    case EditorSection::splices:
        show.operator()<SplicesSettingsPanel>(source.splicesValues(), [&] { return source.splicesCallbacks(); });
        break;
    case EditorSection::marking:
        show.operator()<MarkingSettingsPanel>(source.markingValues(), [&] { return source.markingCallbacks(); });
        break;
    default:
        // The document sections have panels of their own.
        if (!keep) replacePanel(nullptr, arguments);
        break;
    }
}

// --- Without a cable run.

CablelessSettingsPanel::CablelessSettingsPanel(const SettingsPanelArguments& arguments, QWidget* parent)
    : SettingsColumn(QStringLiteral("cableless-settings-panel"), parent) {
    setArguments(arguments);
}

void CablelessSettingsPanel::setArguments(const SettingsPanelArguments& arguments) {
    const EditorSection section = arguments.section;
    // English in both languages.
    setHeader(section == EditorSection::singleWires ? QStringLiteral("Individual Wires") : editorSectionTitle(section),
              std::nullopt);
    if (section == EditorSection::singleWires) {
        showSingleWires(arguments, true);
        return;
    }
    // The card has no values, so an update renews its callback instead. Moving between two cable
    // sections, say cable to wires, still builds a new card because the section differs.
    if (keepsPanel(arguments))
        keptPanel<NoCableState>(sectionPanel())->setOnAddCable(arguments.source->addCableCallback());
    else
        replacePanel(new NoCableState(arguments.source->addCableCallback()), arguments);
}

}  // namespace veltrion
