/*
 * Checks the preferences and information dialogs of the main page together with what saving them
 * does. Each test starts a page with replaced services, opens a dialog through the page's
 * preferences object, presses its buttons as a user would, and then looks at the page's values,
 * the stored values and the messages shown. The rule behind the failure tests is that a chosen
 * value applies to the running page even if it cannot be stored, and that the user is told once.
 * One fixture uses a memory store that can be made to fail, the other a real file whose rewritten
 * form would be too large.
 */
#include "pages/main_page_preferences.h"

#include "pages/main_page_commands_fixture.h"

#include "l10n/app_localizations.h"
#include "preferences/json_file_preference_store.h"
#include "preferences/key_value_preference_stores.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/dialogs/preferences_dialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QRadioButton>

#include <optional>

namespace veltrion {
namespace {

// A store whose writes can be made to fail; reads always work.
class FlakyPreferenceStore final : public MemoryPreferenceKeyValueStore {
public:
    // All keys are looked at before anything is written, so a batch containing the failing key
    // stores nothing at all instead of a part of it.
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) override {
        for (const auto& [key, value] : values)
            if (key == failingKey) throw StateError(QStringLiteral("disk full"));
        MemoryPreferenceKeyValueStore::setValues(values);
    }
    // While this is empty it equals no key, and every write goes through.
    std::optional<QString> failingKey;
};

// Supplies the page with services that the test controls: a store that can fail, a language held
// in a field, and a version that is answered at once.
class MainPagePreferencesTest : public testing_support::MainPageCommandsTest {
protected:
    MainPagePreferencesTest() {
        // The constructor body runs after the members below have been initialised, so the store
        // exists and the callbacks find valid fields. They capture this and read the fields when
        // called, which lets a test change the language or the failure flag after the page has
        // started.
        startPage(MainPageServices{
            .preferences = preferences,
            .languageMode = [this] { return languageMode; },
            .onLanguageModeChanged =
                [this](LanguageMode mode) {
                    // The language is changed and recorded before the possible throw, so a failure
                    // here means "applied but not stored", just as with the two display values.
                    languageMode = mode;
                    languageChanges << mode;
                    if (failLanguageSave) throw StateError(QStringLiteral("language not stored"));
                },
            .urlOpener = [](const QUrl&, std::function<void(bool)> answer) { answer(true); },
            .versionInfo = [](std::function<void(AppVersionInfo)> answer) {
                answer({QStringLiteral("2.0.1"), QStringLiteral(" 7 ")});
            }});
    }

    // Shared with the page, so that a test can set the failing key and look at the stored values
    // while the page is using the store.
    std::shared_ptr<FlakyPreferenceStore> preferences = std::make_shared<FlakyPreferenceStore>();
    LanguageMode languageMode = LanguageMode::automatic;
    QList<LanguageMode> languageChanges;
    bool failLanguageSave = false;
};

// --- Preferences.

TEST_F(MainPagePreferencesTest, PreferencesOpenOnceAndCancelChangesNothing) {
    page->preferences().openPreferences();
    page->preferences().openPreferences();
    EXPECT_TRUE(page->preferences().dialogOpen());
    // The second call must not add another dialog while the first is open.
    EXPECT_EQ(window.findChildren<PreferencesDialog*>().size(), 1);
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-cancel"));
    EXPECT_FALSE(page->preferences().dialogOpen());
    // The store starts empty and has to stay so: cancelling does not even write the values that
    // were already in force.
    EXPECT_TRUE(preferences->values().isEmpty());
    EXPECT_TRUE(languageChanges.isEmpty());

    // Dismissing it is no answer either.
    page->preferences().openPreferences();
    QTest::keyClick(shownDialog(QStringLiteral("preferences-dialog")), Qt::Key_Escape);
    EXPECT_FALSE(page->preferences().dialogOpen());
    EXPECT_TRUE(preferences->values().isEmpty());
}

TEST_F(MainPagePreferencesTest, SaveAppliesAndStoresTheThreeValues) {
    // Set after the page has started but before the dialog opens, so the preselected German button
    // shows that the language is asked for on opening.
    languageMode = LanguageMode::german;
    page->preferences().openPreferences();
    QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("language-german"))->isChecked());
    dialog->findChild<QRadioButton*>(QStringLiteral("wire-gauge-awg"))->click();
    dialog->findChild<QRadioButton*>(QStringLiteral("length-display-imperial"))->click();
    dialog->findChild<QRadioButton*>(QStringLiteral("language-english"))->click();
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));

    EXPECT_EQ(page->wireGaugeDisplaySystem(), WireGaugeDisplaySystem::awg);
    EXPECT_EQ(page->lengthDisplaySystem(), LengthDisplaySystem::imperial);
    EXPECT_EQ(languageChanges, QList<LanguageMode>{LanguageMode::english});
    // The page's values alone would not prove that anything was stored, so both stores are read
    // back as well.
    EXPECT_EQ(page->preferences().wireGaugeDisplayPreferenceStore().readNow(), WireGaugeDisplaySystem::awg);
    EXPECT_EQ(page->preferences().lengthDisplayPreferenceStore().readNow(), LengthDisplaySystem::imperial);
    EXPECT_FALSE(page->preferences().dialogOpen());
    EXPECT_TRUE(messages.isEmpty());

    // Save without changes hands on the current values.
    page->preferences().openPreferences();
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));
    // The language callback runs on each save, changed or not, which is why English is recorded
    // twice.
    EXPECT_EQ(languageChanges, (QList<LanguageMode>{LanguageMode::english, LanguageMode::english}));
    EXPECT_EQ(page->wireGaugeDisplaySystem(), WireGaugeDisplaySystem::awg);
}

// Each round breaks one of the three saves and requires the other two to succeed, all three values
// to apply, and a single message to appear.
TEST_F(MainPagePreferencesTest, PreferencesThatCannotBeStoredStayAppliedAndTheUserIsTold) {
    // One save fails at a time; the other two are still made.
    const struct {
        const char* name;
        std::optional<QString> failingKey;
        bool languageFails;
    } cases[] = {{"the wire gauge store fails", preference_keys::wireGaugeDisplaySystem, false},
                 {"the length store fails", preference_keys::lengthDisplaySystem, false},
                 {"the language fails", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->failingKey = c.failingKey;
        failLanguageSave = c.languageFails;
        // The records are emptied for each round, so the exact comparisons below cover one save
        // only.
        messages.clear();
        reported.clear();
        languageChanges.clear();
        page->preferences().openPreferences();
        QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
        ASSERT_NE(dialog, nullptr);
        // Picks the opposite of what is in force, since choosing the current value again would not
        // show that the save applied anything. Because a failed save still applies, the rounds
        // alternate: if the first goes from metric to AWG, the second goes back to metric and the
        // third to AWG again.
        const bool awg = page->wireGaugeDisplaySystem() == WireGaugeDisplaySystem::metric;
        const bool imperial = page->lengthDisplaySystem() == LengthDisplaySystem::metric;
        const WireGaugeDisplaySystem gauge = awg ? WireGaugeDisplaySystem::awg : WireGaugeDisplaySystem::metric;
        const LengthDisplaySystem length = imperial ? LengthDisplaySystem::imperial : LengthDisplaySystem::metric;
        dialog->findChild<QRadioButton*>(awg ? QStringLiteral("wire-gauge-awg") : QStringLiteral("wire-gauge-metric"))
            ->click();
        dialog
            ->findChild<QRadioButton*>(imperial ? QStringLiteral("length-display-imperial")
                                                : QStringLiteral("length-display-metric"))
            ->click();
        dialog->findChild<QRadioButton*>(QStringLiteral("language-german"))->click();
        click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));

        EXPECT_EQ(page->wireGaugeDisplaySystem(), gauge);
        EXPECT_EQ(page->lengthDisplaySystem(), length);
        // The store that was made to fail is left out. In the language round there is no failing
        // key, so the comparison is true for both keys and both stores are checked.
        if (c.failingKey != preference_keys::wireGaugeDisplaySystem) {
            EXPECT_EQ(page->preferences().wireGaugeDisplayPreferenceStore().readNow(), gauge) << "stored despite the failure";
        }
        if (c.failingKey != preference_keys::lengthDisplaySystem) {
            EXPECT_EQ(page->preferences().lengthDisplayPreferenceStore().readNow(), length) << "stored despite the failure";
        }
        EXPECT_EQ(languageChanges, QList<LanguageMode>{LanguageMode::german}) << "tried even after a failure";
        EXPECT_FALSE(page->preferences().dialogOpen());
        // One message and one report for the whole save, with the same text whichever part failed.
        EXPECT_EQ(messages, QStringList{QStringLiteral("Preferences could not be saved.")});
        EXPECT_EQ(reported, QStringList{QStringLiteral("while saving preferences")});
        // The dialog opens again.
        page->preferences().openPreferences();
        EXPECT_NE(shownDialog(QStringLiteral("preferences-dialog")), nullptr);
        click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-cancel"));
    }
    testing_support::ScopedAppLocalizations german{u"de"};
    EXPECT_EQ(MainPagePreferences::preferencesNotSavedText(), u"Einstellungen konnten nicht gespeichert werden.");
}

// A preferences file of a third of what a start reads, whose every 1e14
// would be written back as 100000000000000.0: no save of it fits.
class MainPageOversizePreferencesTest : public testing_support::MainPageCommandsTest {
protected:
    MainPageOversizePreferencesTest() {
        // Each ",1e14" takes 5 bytes, so this many fill a third of the limit. Written back, each
        // becomes a comma and 17 characters, 18 bytes in all, or 1.2 times the limit. With a limit
        // of 15000 bytes, 1000 repeats are 5000 bytes in the file but 18000 when saved.
        const qint64 count = JsonFilePreferenceStore::maxFileBytes / 15;
        fileBytes = "{\"recent\":[1e14" + QByteArray(",1e14").repeated(count) + "]}";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fileBytes);
        file.close();
        // The file has to be complete before this line, because the page is started on a store
        // that refers to it.
        startPage(MainPageServices{.preferences = std::make_shared<JsonFilePreferenceStore>(path)});
    }
    // Returns nothing if the file cannot be opened. As the original content is not empty, the
    // comparisons in the test then fail instead of passing by accident.
    QByteArray fileNow() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay above the path, whose initialiser asks this folder for the file name. It also
    // removes the folder and the file at the end of the test.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("preferences.json"));
    QByteArray fileBytes;
};

TEST_F(MainPageOversizePreferencesTest, ASaveTooLargeToBeReadAgainIsRefusedAndTheUserIsTold) {
    const QString told = QStringLiteral(
        "Preferences could not be saved: the preferences file would be too large to be read at the next start.");
    // The file must be within the limit to begin with. Otherwise the test would be about a file
    // that cannot be read, not about a save that would grow too large.
    ASSERT_LE(fileBytes.size(), JsonFilePreferenceStore::maxFileBytes);
    page->preferences().openPreferences();
    QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>(QStringLiteral("length-display-imperial"))->click();
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));
    // Applied for this run, the file left as it was.
    EXPECT_EQ(page->lengthDisplaySystem(), LengthDisplaySystem::imperial);
    EXPECT_EQ(messages, QStringList{told});
    EXPECT_EQ(fileNow(), fileBytes);

    // A column collapsed is saved at once: refused the same way.
    messages.clear();
    page->preferences().toggleNavigationCollapsed();
    // The column does collapse for this run although the save was refused, the same rule as for
    // the dialog's values.
    EXPECT_TRUE(page->preferences().workspacePreferences().navigationCollapsed());
    EXPECT_EQ(messages, QStringList{told});
    EXPECT_EQ(fileNow(), fileBytes);

    testing_support::ScopedAppLocalizations german{u"de"};
    EXPECT_EQ(MainPagePreferences::preferencesTooLargeText(),
              u"Einstellungen konnten nicht gespeichert werden: Die Einstellungsdatei wäre zu groß, um beim "
              u"nächsten Start gelesen zu werden.");
}

// --- Information.

TEST_F(MainPagePreferencesTest, VersionTextAddsATrimmedBuildNumber) {
    // The build number is trimmed before it is judged: " 12 " gives "(Build 12)", while three
    // spaces count as empty and leave the bare version without brackets.
    const struct {
        const char* build;
        const char* expected;
    } cases[] = {{"7", "2.0.1 (Build 7)"}, {" 12 ", "2.0.1 (Build 12)"}, {"   ", "2.0.1"}, {"", "2.0.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(MainPagePreferences::versionText({QStringLiteral("2.0.1"), QString::fromUtf8(c.build)}),
                  QString::fromUtf8(c.expected))
            << c.build;
}

TEST_F(MainPagePreferencesTest, InfoShowsTheVersionOfTheProgram) {
    page->preferences().openInfo();
    QDialog* dialog = shownDialog(QStringLiteral("info-dialog"));
    ASSERT_NE(dialog, nullptr);
    // The fixture's version service answers with " 7 ", spaces included, so this also shows that
    // the dialog's text has gone through the trimming.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("info-version"))->text(), u"Version 2.0.1 (Build 7)");
    click(QStringLiteral("info-dialog"), QStringLiteral("close-info-dialog"));
    EXPECT_EQ(shownDialog(QStringLiteral("info-dialog")), nullptr);
}

}  // namespace
}  // namespace veltrion
