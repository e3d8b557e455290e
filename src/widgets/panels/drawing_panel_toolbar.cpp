/*
 * Builds a strip that scrolls sideways when space is short, holding an exclusive pair of view mode
 * buttons and a selector of cable runs. The user's choices leave as the signals viewChosen and
 * runChosen; the state to show comes in through showState, which refills the widgets with
 * updating_ set so that neither handler emits meanwhile. The buttons and the run label stay
 * without text until applyTexts is called, and it can be called again to change the language.
 */
#include "widgets/panels/drawing_panel_toolbar.h"

#include "l10n/app_localizations_context.h"
#include "widgets/app_theme.h"
#include "widgets/layout/app_icons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace veltrion {

DrawingPanelToolbar::DrawingPanelToolbar(QWidget* parent) : QScrollArea(parent) {
    const QColor iconColor = QColor::fromRgba(appLightColorScheme.onSurfaceVariant);
    setFrameShape(QFrame::NoFrame);
    // The toolbar stretches to the width of the scroll area; once its minimum width no longer
    // fits, the horizontal scroll bar appears instead of the buttons being squeezed.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Made without a parent: setWidget at the end hands it to the scroll area, which then owns it.
    toolbar_ = new QWidget;
    toolbar_->setObjectName(QStringLiteral("drawing-view-toolbar"));
    toolbar_->setMinimumHeight(kHeight);
    auto* toolbarLayout = new QHBoxLayout(toolbar_);
    toolbarLayout->setContentsMargins(kMargin, 6, kMargin, 6);
    toolbarLayout->setSpacing(0);
    auto* modeBox = new QWidget(toolbar_);
    modeBox->setObjectName(QStringLiteral("drawing-view-mode"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    const auto segment = [&](const char* key, const QString& text, AppIconRole icon, DrawingViewMode mode) {
        auto* button = new QToolButton(modeBox);
        button->setObjectName(QLatin1String(key));
        // The untranslated text stays on the button, so applyTexts translates from it each time
        // and not from an earlier translation.
        button->setProperty("englishText", text);
        button->setIcon(appIcon(icon, iconColor));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setMinimumHeight(36);
        // The mode itself is the button's id, which the idClicked handler casts back.
        modeGroup_->addButton(button, int(mode));
        modeLayout->addWidget(button);
        return button;
    };
    longitudinalButton_ = segment("drawing-view-mode-longitudinal", QStringLiteral("Longitudinal"),
                                  AppIconRole::scaleWithMarks, DrawingViewMode::longitudinal);
    crossSectionButton_ = segment("drawing-view-mode-crossSection", QStringLiteral("Cross-section"),
                                  AppIconRole::circle, DrawingViewMode::crossSection);
    longitudinalButton_->setChecked(true);
    // Follows clicks, not setChecked. A click on the button already checked emits too, so
    // viewChosen can repeat the current mode.
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!updating_) Q_EMIT viewChosen(DrawingViewMode(id));
    });
    toolbarLayout->addWidget(modeBox);
    runSelectorBox_ = new QWidget(toolbar_);
    auto* runLayout = new QHBoxLayout(runSelectorBox_);
    runLayout->setContentsMargins(12, 0, 0, 0);
    runLayout->setSpacing(8);
    runLabel_ = new QLabel(runSelectorBox_);
    runSelector_ = new QComboBox(runSelectorBox_);
    runSelector_->setObjectName(QStringLiteral("cross-section-run-selector"));
    runSelector_->setFixedWidth(kRunSelectorWidth);
    runSelector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    runLabel_->setBuddy(runSelector_);
    runLayout->addWidget(runLabel_);
    runLayout->addWidget(runSelector_);
    // The item data carries the run ID, as the visible label may be shortened.
    connect(runSelector_, &QComboBox::activated, this, [this](int index) {
        if (!updating_ && index >= 0) Q_EMIT runChosen(runSelector_->itemData(index).toString());
    });
    runSelectorBox_->hide();
    toolbarLayout->addWidget(runSelectorBox_);
    toolbarLayout->addStretch(1);
    setWidget(toolbar_);
}

// Changes the left margin only. An inset below kMargin, zero included, gives kMargin.
void DrawingPanelToolbar::setLeadingInset(int inset) {
    QMargins margins = toolbar_->layout()->contentsMargins();
    margins.setLeft(std::max(kMargin, inset));
    toolbar_->layout()->setContentsMargins(margins);
}

void DrawingPanelToolbar::applyTexts() {
    const AppLocalizationsContext texts = AppLocalizationsContext::application();
    for (QToolButton* button : {longitudinalButton_, crossSectionButton_})
        button->setText(texts.technicalText(button->property("englishText").toString()));
    runLabel_->setText(texts.technicalText(QStringLiteral("CableRun")));
    runSelector_->setAccessibleName(runLabel_->text());
}

// With no runs the selector is hidden and keeps its old entries; they are replaced at the next
// call that has runs.
void DrawingPanelToolbar::showState(DrawingViewMode mode, bool enabled, const std::vector<DrawingRunChoice>& runs,
                                    const std::optional<QString>& resolvedRun) {
    updating_ = true;
    longitudinalButton_->setEnabled(enabled);
    crossSectionButton_->setEnabled(enabled);
    (mode == DrawingViewMode::longitudinal ? longitudinalButton_ : crossSectionButton_)->setChecked(true);
    const bool showRuns = !runs.empty();
    if (showRuns) {
        runSelector_->clear();
        const QFontMetrics metrics(runSelector_->font());
        for (const DrawingRunChoice& choice : runs) {
            QString label = choice.label;
            // The entry has to fit on one line; the tooltip below keeps the full label with its
            // line breaks.
            label.replace(u'\n', u' ');
            runSelector_->addItem(metrics.elidedText(label, Qt::ElideRight, kRunSelectorWidth - 40), choice.runId);
            runSelector_->setItemData(runSelector_->count() - 1, choice.label, Qt::ToolTipRole);
        }
        // Adding to an empty selector makes the first entry current, so the index is set
        // afterwards in either case. findData answers -1 for a run not in the list, which shows no
        // selection, just as when no run is resolved.
        runSelector_->setCurrentIndex(resolvedRun ? runSelector_->findData(*resolvedRun) : -1);
        runSelector_->setEnabled(enabled);
    }
    runSelectorBox_->setVisible(showRuns);
    updating_ = false;
}

}  // namespace veltrion
