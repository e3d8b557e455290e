#pragma once

#include "pages/main_page_part_hosts.h"
#include "preferences/key_value_preference_stores.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/dialogs/preferences_dialog.h"
#include "widgets/layout/workspace_layout.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace veltrion {


// The application's version as its executable carries it.
struct AppVersionInfo {
    QString version;
    QString buildNumber;
};
// Answers the version information, possibly later.
using AppVersionSource = std::function<void(std::function<void(AppVersionInfo)> answer)>;

// What the preferences part reaches on the outside; missing parts get the
// program's own (a store held in memory, the desktop's URL opener, the
// program's version; without a language owner the language stays
// automatic and a chosen one is dropped).
struct MainPagePreferenceServices {
    std::shared_ptr<PreferenceKeyValueStore> store{};
    // The language the application runs in, and how the user's choice
    // reaches the language controller (which sets, notifies and saves it,
    // raising what saving raises).
    std::function<LanguageMode()> languageMode{};
    std::function<void(LanguageMode)> onLanguageModeChanged{};
    UrlOpener urlOpener{};
    AppVersionSource versionInfo{};
};

// The main page's preferences and its two dialogs: the three preference
// stores (workspace columns, wire gauge and length display), the values
// loaded from them, the preferences dialog, the information dialog, and
// the workspace layout commands that change and store the columns. Every
// change is one state update of the page.
class MainPagePreferences final : public QObject {
    Q_OBJECT

public:
    MainPagePreferences(MainPagePartHost& page, MainPagePreferenceServices services);
    ~MainPagePreferences() override;

    // The three loads, answered later, each in a state update of its own.
    void start();

    const WorkspacePanelPreferences& workspacePreferences() const { return workspacePreferences_; }
    WireGaugeDisplaySystem wireGaugeDisplaySystem() const { return wireGaugeDisplaySystem_; }
    LengthDisplaySystem lengthDisplaySystem() const { return lengthDisplaySystem_; }
    bool dialogOpen() const { return dialogOpen_; }
    const KeyValueWorkspacePanelPreferenceStore& workspacePanelPreferenceStore() const { return workspaceStore_; }
    const KeyValueWireGaugeDisplayPreferenceStore& wireGaugeDisplayPreferenceStore() const { return wireGaugeStore_; }
    const KeyValueLengthDisplayPreferenceStore& lengthDisplayPreferenceStore() const { return lengthStore_; }

    // Each one state update; nothing is stored.
    void setWorkspacePreferences(const WorkspacePanelPreferences& preferences);
    void setWireGaugeDisplaySystem(WireGaugeDisplaySystem system);
    void setLengthDisplaySystem(LengthDisplaySystem system);

    // One preferences dialog at a time; Save applies the three values, then
    // stores them. A failed store keeps the applied values for this run and
    // says so in the message bar.
    void openPreferences();
    // The information dialog with the program's version.
    void openInfo();
    // "2.0.1 (Build 7)", or the version alone when the trimmed build number
    // is empty.
    static QString versionText(const AppVersionInfo& info);
    static QString preferencesNotSavedText();
    // Shown when a save was refused because the file would be larger than
    // a start reads.
    static QString preferencesTooLargeText();

    // --- Workspace layout.
    // The column widths shown for the width below the header.
    PanelWidths panelWidths(double availableWidth) const;
    // Drag-delta callbacks of the two handles: the stored width plus the
    // delta, clamped; nothing is saved during a drag. Ignored while the
    // column is collapsed.
    void resizeNavigation(double delta);
    void resizeProperties(double delta);
    // Collapse or expand, then save.
    void toggleNavigationCollapsed();
    void togglePropertiesCollapsed();
    // Hands the preferences to the store: an error is logged, never passed
    // on; a save refused as too large is also shown in the message bar.
    void saveWorkspacePreferences();

private:
    void loadWorkspacePreferences();
    void loadWireGaugeDisplayPreference();
    void loadLengthDisplayPreference();
    void applyPreferences(const PreferencesDialogResult& result);
    void setDialogOpen(bool open);
    static AppVersionSource programVersionSource();

    MainPagePartHost& page_;
    std::shared_ptr<PreferenceKeyValueStore> store_;
    KeyValueWorkspacePanelPreferenceStore workspaceStore_;
    KeyValueWireGaugeDisplayPreferenceStore wireGaugeStore_;
    KeyValueLengthDisplayPreferenceStore lengthStore_;
    std::function<LanguageMode()> languageMode_;
    std::function<void(LanguageMode)> onLanguageModeChanged_;
    UrlOpener urlOpener_;
    AppVersionSource versionInfo_;

    WorkspacePanelPreferences workspacePreferences_;
    WireGaugeDisplaySystem wireGaugeDisplaySystem_ = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem_ = LengthDisplaySystem::metric;
    bool dialogOpen_ = false;
};

}  // namespace veltrion
