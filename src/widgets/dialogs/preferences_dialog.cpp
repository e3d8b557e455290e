/*
 * Shows three groups of radio entries for the user's display and language settings and hands the
 * choices back as one value. The constructor copies the settings it is given into state_ and binds
 * each group to its draft there, so a click changes the draft and nothing outside the dialog.
 * Saving copies the three drafts into result_ and then accepts; the other ways out leave result_
 * empty. When shown, the dialog takes its size from the laid-out content and from the height of
 * the window it belongs to.
 */
#include "widgets/dialogs/preferences_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

// Vertical pixels between a section's heading and its first entry, and between the last entry and
// the note of a two-choice section.
constexpr int headingGap = 8;
// Vertical pixels above the heading of each section after the first.
constexpr int sectionGap = 20;

QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = makeSemiBoldLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* note(const QString& text, QWidget* parent) {
    QLabel* label = makeHelpLabel(parent);
    showLineText(label, text);
    return label;
}

// Binds a group of radio entries to one draft: a choice sets it.
template <typename Value>
void bindDraft(QWidget* owner, std::initializer_list<std::pair<QRadioButton*, Value>> entries, Value* draft) {
    // The group makes its own entries exclude one another. All seven radio buttons share one
    // parent, and without groups Qt would treat them as a single set, so choosing a language would
    // switch off the chosen length unit.
    auto* group = new QButtonGroup(owner);
    for (const auto& [button, value] : entries) {
        group->addButton(button);
        // A change of choice sends two signals, one from the entry going off and one from the
        // entry going on, and only the latter writes. From metric to AWG, the metric button's
        // `false` is ignored and the AWG button's `true` stores awg. The value is copied because
        // the entry list ends with this call; the draft is held by pointer and must live as long
        // as the connection, which the members of state_ do.
        QObject::connect(button, &QRadioButton::toggled, owner, [draft, value = value](bool on) {
            if (on) *draft = value;
        });
    }
}

}  // namespace

PreferencesDialog::PreferencesDialog(WireGaugeDisplaySystem wireGaugeDisplaySystem,
                                     LengthDisplaySystem lengthDisplaySystem, LanguageMode languageMode,
                                     QWidget* parent)
    : QDialog(parent), state_{wireGaugeDisplaySystem, lengthDisplaySystem, languageMode} {
    const AppLocalizationsContext context = AppLocalizationsContext::application();
    const std::shared_ptr<const AppLocalizations> l10n = context.l10n();
    const auto technical = [&](const char16_t* text) { return context.technicalText(QString::fromUtf16(text)); };

    setObjectName(QStringLiteral("preferences-dialog"));
    setWindowTitle(l10n->preferencesDialogTitle());
    // A click beside it does not close it; the window waits for the answer.
    setModal(true);

    auto* content = new QWidget;
    content_ = content;
    content->setObjectName(QStringLiteral("preferences-content"));
    // A fixed width, so that the wrapped notes know their height.
    content->setFixedWidth(maxContentWidth - 40);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Puts the gap between widgets only: the first widget of the body gets none, whatever gap is
    // passed.
    const auto add = [&](QWidget* widget, int gapBefore) {
        if (body->count() > 0) body->addSpacing(gapBefore);
        body->addWidget(widget);
    };

    // A heading, two entries bound to one draft, and a note.
    const auto addTwoChoiceSection = [&]<typename Value>(const QString& title, int gapBefore,
                                                          std::pair<QRadioButton*, Value> first,
                                                          std::pair<QRadioButton*, Value> second, Value* draft,
                                                          const QString& noteText) {
        // The buttons already exist when this runs, made by addChoice() while the arguments were
        // evaluated. Their place in the form comes from the order of these calls and not from the
        // order of creation.
        add(heading(title, content), gapBefore);
        add(first.first, headingGap);
        add(second.first, 0);
        add(note(noteText, content), headingGap);
        // Binding comes after the buttons got their initial state, so the first check mark sends
        // nothing to the draft; the draft already has that value from the constructor's
        // initializer.
        bindDraft(this, {first, second}, draft);
    };
    addTwoChoiceSection(
        technical(u"Wire cross-section"), 0,
        std::pair{addChoice(content, QStringLiteral("wire-gauge-metric"), technical(u"Metric (mm²)"),
                            wireGaugeDisplaySystem == WireGaugeDisplaySystem::metric),
                  WireGaugeDisplaySystem::metric},
        std::pair{addChoice(content, QStringLiteral("wire-gauge-awg"), technical(u"AWG"),
                            wireGaugeDisplaySystem == WireGaugeDisplaySystem::awg),
                  WireGaugeDisplaySystem::awg},
        &state_.wireGaugeDraft,
        technical(u"Changes the preferred wire gauge display. Existing conductor sizes are not modified."));
    addTwoChoiceSection(
        technical(u"Length units"), sectionGap,
        std::pair{addChoice(content, QStringLiteral("length-display-metric"),
                            fixedText(*l10n, QStringLiteral("Metric (mm)"), QStringLiteral("Metrisch (mm)")),
                            lengthDisplaySystem == LengthDisplaySystem::metric),
                  LengthDisplaySystem::metric},
        std::pair{addChoice(content, QStringLiteral("length-display-imperial"), technical(u"Imperial (in)"),
                            lengthDisplaySystem == LengthDisplaySystem::imperial),
                  LengthDisplaySystem::imperial},
        &state_.lengthDraft,
        technical(u"Changes only the preferred length display. Existing technical lengths remain in millimetres."));

    // Language: each entry with its second line.
    QLabel* languageHeading = heading(l10n->languageSectionTitle(), content);
    languageHeading->setObjectName(QStringLiteral("language-section-title"));
    add(languageHeading, sectionGap);
    // Returns the button because the three language entries have to be bound together, in one
    // group, once all of them exist.
    const auto addLanguage = [&](const QString& key, const QString& title, const QString& description,
                                 LanguageMode value, int gapBefore) {
        QRadioButton* button = addChoice(content, key, title, languageMode == value);
        add(button, gapBefore);
        auto* second = note(description, content);
        second->setObjectName(key + QStringLiteral("-description"));
        // Sets the description in from the left edge, so that it reads as belonging to the entry
        // above it.
        second->setIndent(24);
        add(second, 0);
        return button;
    };
    QRadioButton* automatic = addLanguage(QStringLiteral("language-auto"), l10n->languageAutomatic(),
                                          l10n->languageAutomaticDescription(), LanguageMode::automatic, headingGap);
    QRadioButton* german = addLanguage(QStringLiteral("language-german"), l10n->languageGerman(),
                                       l10n->languageGermanDescription(), LanguageMode::german, 4);
    QRadioButton* english = addLanguage(QStringLiteral("language-english"), l10n->languageEnglish(),
                                        l10n->languageEnglishDescription(), LanguageMode::english, 4);
    bindDraft(this,
              {std::pair{automatic, LanguageMode::automatic}, std::pair{german, LanguageMode::german},
               std::pair{english, LanguageMode::english}},
              &state_.languageDraft);

    body->addStretch(1);

    QPushButton* cancel = keyedButton(l10n->actionCancel(), QStringLiteral("preferences-cancel"), false, this);
    QPushButton* save = keyedButton(l10n->actionSave(), QStringLiteral("preferences-save"), true, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        // Filled before accept(), so that a handler of finished() can read it. Saving without a
        // change still gives a result, equal to the values the dialog was opened with.
        result_ = PreferencesDialogResult{state_.wireGaugeDraft, state_.lengthDraft, state_.languageDraft};
        accept();
    });

    // Repeats the window title inside the dialog, so the window title has to be set before this
    // line.
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("dialog-title"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(title);
    scroll_ = makeDialogScrollArea(content, 0);
    // The stretch gives spare height to the scroll area, while the title and the buttons keep
    // theirs.
    layout->addWidget(scroll_, 1);
    layout->addLayout(makeDialogActions({cancel, save}));
    // 420 + 48 + 8 = 476 pixels; the 48 are the left and right margins of 24 each.
    setMaximumWidth(maxContentWidth + 48 + 8);
}

// Sets the size anew on each show event, so a size given to the dialog beforehand does not last.
void PreferencesDialog::showEvent(QShowEvent* event) {
    // The notes wrap at the content's fixed width: its height for that
    // width, not its size hint, is what shows every line.
    const int contentHeight = content_->layout()->totalHeightForWidth(content_->width());
    // The height of everything but the content: margins, spacing, title and buttons, plus the
    // scroll area's frame. The scroll area's own hint is taken out because the measured content
    // height replaces it.
    const int chrome = layout()->sizeHint().height() - scroll_->sizeHint().height() + 2 * scroll_->frameWidth();
    int available = QWIDGETSIZE_MAX;
    // The dialog stays 48 pixels lower than the window, but keeps at least 120 pixels for the
    // content even if it then exceeds that window. Without a parent there is no limit. With a
    // chrome of 150 and a content of 500, a window 600 high allows 552 of the 650 needed, so the
    // content scrolls.
    if (const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr)
        available = std::max(chrome + 120, window->height() - 48);
    const int height = std::min(available, chrome + contentHeight);
    const bool scrolls = chrome + contentHeight > height;
    // A scroll bar takes its width beside the content, not from it.
    const int bar = scrolls ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    scroll_->setMinimumWidth(content_->width() + 2 * scroll_->frameWidth() + bar);
    const QMargins margins = layout()->contentsMargins();
    // With no frame and a scroll bar 16 wide, the width is 380 + 16 + 48 = 444, within the maximum
    // of 476.
    resize(std::min(maximumWidth(), scroll_->minimumWidth() + margins.left() + margins.right()), height);
    QDialog::showEvent(event);
}

// Sets the check mark before the caller connects anything to the button.
QRadioButton* PreferencesDialog::addChoice(QWidget* content, const QString& key, const QString& text, bool checked) {
    auto* button = new QRadioButton(text, content);
    button->setObjectName(key);
    button->setChecked(checked);
    return button;
}

}  // namespace veltrion
