#pragma once

#include "l10n/language_preferences.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QDialog>

#include <memory>
#include <optional>

class QRadioButton;
class QScrollArea;

namespace veltrion {

class AppLocalizations;

// What Save answers: the three drafts, changed or not.
struct PreferencesDialogResult {
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    LanguageMode languageMode = LanguageMode::automatic;

    friend bool operator==(const PreferencesDialogResult&, const PreferencesDialogResult&) = default;
};

// The drafts the radio entries are bound to.
struct PreferencesDialogState {
    WireGaugeDisplaySystem wireGaugeDraft = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDraft = LengthDisplaySystem::metric;
    LanguageMode languageDraft = LanguageMode::automatic;
};

// The modal dialog of the three user preferences. It changes nothing
// itself: Save closes with the drafts (result()), Cancel, Escape and closing
// the window close with none. Its texts are taken once, from the catalogue
// active when it opens, and stay in that language.
class PreferencesDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 420;

    PreferencesDialog(WireGaugeDisplaySystem wireGaugeDisplaySystem, LengthDisplaySystem lengthDisplaySystem,
                      LanguageMode languageMode, QWidget* parent = nullptr);

    const PreferencesDialogState& state() const { return state_; }
    // None until Save was pressed.
    const std::optional<PreferencesDialogResult>& result() const { return result_; }

protected:
    // Opens at the size of its whole content, within the window it belongs
    // to; where that is too low, the content scrolls beside its scroll bar.
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* addChoice(QWidget* content, const QString& key, const QString& text, bool checked);

    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PreferencesDialogState state_;
    std::optional<PreferencesDialogResult> result_;
};

}  // namespace veltrion
