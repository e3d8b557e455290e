// The main page's preferences: the stores and their values, the
// preferences and information dialogs, and the workspace layout commands.

#include "pages/main_page_preferences.h"

#include "preferences/json_file_preference_store.h"
#include "veltrion_version.h"
#include "widgets/fixed_text.h"

#include <QCoreApplication>
#include <QPointer>

namespace veltrion {

// The three typed stores are built from store_, so store_ must stay declared before them in the
// class: members are set in the order of their declaration. versionInfo_ is later called without a
// test and so gets a default here, while the two language functions may stay empty and are tested
// where they are used.
MainPagePreferences::MainPagePreferences(MainPagePartHost& page, MainPagePreferenceServices services)
    : page_(page),
      store_(services.store ? std::move(services.store) : std::make_shared<MemoryPreferenceKeyValueStore>()),
      workspaceStore_(store_),
      wireGaugeStore_(store_),
      lengthStore_(store_),
      languageMode_(std::move(services.languageMode)),
      onLanguageModeChanged_(std::move(services.onLanguageModeChanged)),
      urlOpener_(services.urlOpener ? std::move(services.urlOpener) : platformUrlOpener()),
      versionInfo_(services.versionInfo ? std::move(services.versionInfo) : programVersionSource()) {}

MainPagePreferences::~MainPagePreferences() = default;

void MainPagePreferences::start() {
    loadWorkspacePreferences();
    loadWireGaugeDisplayPreference();
    loadLengthDisplayPreference();
}

// The loaded columns are normalized before they are kept, as in setWorkspacePreferences, so both
// ways into workspacePreferences_ give normalized values.
void MainPagePreferences::loadWorkspacePreferences() {
    workspaceStore_.load(this, [this](WorkspacePanelPreferences loaded) {
        page_.update([&] { workspacePreferences_ = loaded.normalized(); });
    });
}

void MainPagePreferences::loadWireGaugeDisplayPreference() {
    wireGaugeStore_.load(this, [this](WireGaugeDisplaySystem loaded) {
        page_.update([&] { wireGaugeDisplaySystem_ = loaded; });
    });
}

void MainPagePreferences::loadLengthDisplayPreference() {
    lengthStore_.load(this, [this](LengthDisplaySystem loaded) {
        page_.update([&] { lengthDisplaySystem_ = loaded; });
    });
}

void MainPagePreferences::setWorkspacePreferences(const WorkspacePanelPreferences& preferences) {
    page_.update([&] { workspacePreferences_ = preferences.normalized(); });
}

void MainPagePreferences::setWireGaugeDisplaySystem(WireGaugeDisplaySystem system) {
    page_.update([&] { wireGaugeDisplaySystem_ = system; });
}

void MainPagePreferences::setLengthDisplaySystem(LengthDisplaySystem system) {
    page_.update([&] { lengthDisplaySystem_ = system; });
}

void MainPagePreferences::setDialogOpen(bool open) {
    page_.update([&] { dialogOpen_ = open; });
}

// --- Preferences.

QString MainPagePreferences::preferencesNotSavedText() {
    return fixedText(QStringLiteral("Preferences could not be saved."),
                     QStringLiteral("Einstellungen konnten nicht gespeichert werden."));
}

QString MainPagePreferences::preferencesTooLargeText() {
    return fixedText(QStringLiteral("Preferences could not be saved: the preferences file would be too large to be "
                                    "read at the next start."),
                     QStringLiteral("Einstellungen konnten nicht gespeichert werden: Die Einstellungsdatei wäre zu "
                                    "groß, um beim nächsten Start gelesen zu werden."));
}

namespace {

// The type behind an exception_ptr can be seen only by throwing it again. Any other type answers
// false, and the pointer must not be null.
bool isPreferencesFileTooLarge(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const PreferencesFileTooLargeError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void MainPagePreferences::openPreferences() {
    if (dialogOpen_) return;
    // The flag is set before the dialog exists and cleared when it finishes, either here on cancel
    // or at the end of applyPreferences.
    setDialogOpen(true);
    auto* dialog = new PreferencesDialog(wireGaugeDisplaySystem_, lengthDisplaySystem_,
                                         languageMode_ ? languageMode_() : LanguageMode::automatic, page_.dialogParent());
    const QPointer<MainPagePreferences> self(this);
    // The dialog itself is the context of the connection, so the handler still runs and deletes
    // the dialog when this object has gone first; self is tested before any member is used.
    connect(dialog, &QDialog::finished, dialog, [self, dialog] {
        // The deletion waits for the event loop, so the result can still be read below.
        dialog->deleteLater();
        if (!self) return;
        if (const std::optional<PreferencesDialogResult> result = dialog->result())
            self->applyPreferences(*result);
        else
            self->setDialogOpen(false);
    });
    dialog->open();
}

void MainPagePreferences::applyPreferences(const PreferencesDialogResult& result) {
    // Both display systems change in one update, so no view sees the new gauge with the old length
    // system.
    page_.update([&] {
        wireGaugeDisplaySystem_ = result.wireGaugeDisplaySystem;
        lengthDisplaySystem_ = result.lengthDisplaySystem;
    });
    // Each value is stored even when another could not be; the values stay
    // applied for this run whatever storing does, and the user learns when
    // they will be lost at the next start.
    const QPointer<MainPagePreferences> self(this);
    std::exception_ptr failure;
    // Runs one step and keeps the first error alone: if the gauge and the length both fail to
    // save, the gauge's error is the one reported.
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    attempt([&] { wireGaugeStore_.save(result.wireGaugeDisplaySystem); });
    attempt([&] { lengthStore_.save(result.lengthDisplaySystem); });
    // The application is rebuilt in the chosen language.
    attempt([&] {
        if (onLanguageModeChanged_) onLanguageModeChanged_(result.languageMode);
    });
    // The language step may have rebuilt the application and taken this object with it. No member
    // may be touched then, so the failure is not reported either.
    if (!self) return;
    // Cleared before the failure is looked at, so that a failed save does not keep the dialog from
    // being opened again.
    setDialogOpen(false);
    if (!failure) return;
    page_.reportError(failure, QStringLiteral("while saving preferences"));
    page_.showProjectMessage(isPreferencesFileTooLarge(failure) ? preferencesTooLargeText()
                                                                : preferencesNotSavedText());
}

// --- Information.

QString MainPagePreferences::versionText(const AppVersionInfo& info) {
    // With version "2.0.1", a build number of " 7 " gives "2.0.1 (Build 7)", and one of spaces
    // alone gives "2.0.1".
    const QString build = info.buildNumber.trimmed();
    if (build.isEmpty()) return info.version;
    return info.version + QStringLiteral(" (Build ") + build + u')';
}

// Answers within the call itself. The version set on the application goes before the one built in;
// the build number comes from the built-in text in both cases.
AppVersionSource MainPagePreferences::programVersionSource() {
    return [](std::function<void(AppVersionInfo)> answer) {
        const QString version = QCoreApplication::applicationVersion();
        answer({version.isEmpty() ? QStringLiteral(VELTRION_VERSION_TEXT) : version,
                QStringLiteral(VELTRION_BUILD_NUMBER_TEXT)});
    };
}

void MainPagePreferences::openInfo() {
    const QPointer<MainPagePreferences> self(this);
    // The answer may come after the page is gone, so the function holds a guarded pointer and
    // makes no dialog without its owner.
    versionInfo_([self](AppVersionInfo info) {
        if (!self) return;
        auto* dialog = new InfoDialog(versionText(info), self->urlOpener_, self->page_.dialogParent());
        // Qt deletes the dialog when it closes, so no finished handler is needed here.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

// --- Workspace layout.

PanelWidths MainPagePreferences::panelWidths(double availableWidth) const {
    // The member of the same name hides the free function, so the call needs the namespace to
    // compile.
    return veltrion::panelWidths(workspacePreferences_, availableWidth);
}

// Each call adds to the width the call before left, so the delta must be the step since then and
// not the way from the start of the drag: two steps of 5 from 200 give 210, as far as the limits
// allow.
void MainPagePreferences::resizeNavigation(double delta) {
    if (workspacePreferences_.navigationCollapsed()) return;
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.navigationWidth = workspacePreferences_.navigationWidth() + delta}));
}

void MainPagePreferences::resizeProperties(double delta) {
    if (workspacePreferences_.propertiesCollapsed()) return;
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.propertiesWidth = workspacePreferences_.propertiesWidth() + delta}));
}

void MainPagePreferences::toggleNavigationCollapsed() {
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.navigationCollapsed = !workspacePreferences_.navigationCollapsed()}));
    // The whole of workspacePreferences_ is stored, so a width dragged since the last save is
    // stored with the collapsed state.
    saveWorkspacePreferences();
}

void MainPagePreferences::togglePropertiesCollapsed() {
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.propertiesCollapsed = !workspacePreferences_.propertiesCollapsed()}));
    saveWorkspacePreferences();
}

void MainPagePreferences::saveWorkspacePreferences() {
    try {
        workspaceStore_.save(workspacePreferences_.normalized());
    } catch (...) {
        // Held in a variable because it is used twice: once for the log and once to find out its
        // type.
        const std::exception_ptr failure = std::current_exception();
        logMainPageError(failure, QStringLiteral("while saving the workspace preferences"));
        // Lost at the next start without a word otherwise: the file is left
        // as it was.
        if (isPreferencesFileTooLarge(failure)) page_.showProjectMessage(preferencesTooLargeText());
    }
}

}  // namespace veltrion
