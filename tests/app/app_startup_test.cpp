/*
 * Checks the helpers the program uses at startup: turning the outcome of the preferences migration
 * into a status, choosing the locale and picking the notice text for a status. The migration is
 * passed in as a function, so a test can make it return or throw as it likes. Log lines are caught
 * by a message handler that is installed only around the calls under test.
 */
#include "app/app_startup.h"

#include "project_io/safe_project_file_writer.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// Lives outside the tests because Qt's message handler is a plain function pointer and cannot
// carry a capture. A test that reads it has to clear it first.
QStringList capturedLog;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { capturedLog.append(message); }

TEST(ResolvePreferencesStartupStatus, AnswersTheMigrationsStatus) {
    EXPECT_EQ(resolvePreferencesStartupStatus([] { return PreferencesMigrationStatus::migrated; }),
              PreferencesMigrationStatus::migrated);
}

TEST(ResolvePreferencesStartupStatus, TurnsAnEscapingErrorIntoAStatusAndALogLineNamingItsType) {
    capturedLog.clear();
    // The handler applies to the whole process, so the previous one goes back before the
    // expectations run.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const PreferencesMigrationStatus status = resolvePreferencesStartupStatus([]() -> PreferencesMigrationStatus {
        throw NativeFileSystemError(QStringLiteral("Atomic preferences replacement failed"), QStringLiteral("/p"));
    });
    // An int does not derive from std::exception, so this call passes only if errors of unrelated
    // types are turned into a status too.
    const PreferencesMigrationStatus other =
        resolvePreferencesStartupStatus([]() -> PreferencesMigrationStatus { throw 7; });
    qInstallMessageHandler(previous);

    EXPECT_EQ(status, PreferencesMigrationStatus::unexpectedStartupFailure);
    EXPECT_EQ(other, PreferencesMigrationStatus::unexpectedStartupFailure);
    // The whole list is compared: one line for each failing call, in call order, and an additional
    // message would fail the test.
    EXPECT_EQ(capturedLog, (QStringList{"Preferences startup failed unexpectedly (veltrion::NativeFileSystemError).",
                                        "Preferences startup failed unexpectedly (int)."}));
}

TEST(ResolveAppLocale, IsGermanForEveryGermanLocaleAndEnglishOtherwise) {
    const struct {
        std::optional<QLocale> locale;
        QString expected;
    } cases[] = {
        {QLocale(QStringLiteral("de_AT")), QStringLiteral("de")},
        {QLocale(QStringLiteral("de")), QStringLiteral("de")},
        {QLocale(QStringLiteral("de_CH")), QStringLiteral("de")},
        {QLocale(QStringLiteral("fr_FR")), QStringLiteral("en")},
        {QLocale(QStringLiteral("en_GB")), QStringLiteral("en")},
        {QLocale::c(), QStringLiteral("en")},
        {std::nullopt, QStringLiteral("en")},
    };
    // Only the first two letters of the name count, so de_AT and de_CH both compare as "de"; a
    // missing locale gives "en".
    for (const auto& entry : cases)
        EXPECT_EQ(resolveAppLocale(entry.locale).name().left(2), entry.expected)
            << (entry.locale ? entry.locale->name().toStdString() : "none");
}

TEST(PreferencesStartupNotice, HasATextForTheRecoveryAndTheSixWarningsOnly) {
    const QString recovered = QStringLiteral(
        "The saved settings were damaged. The original file was backed up and Veltrion was started with default "
        "settings.");
    const QString recoveredDe = QStringLiteral(
        "Die gespeicherten Einstellungen waren beschädigt. Die ursprüngliche Datei wurde gesichert und Veltrion wurde "
        "mit Standardeinstellungen gestartet.");
    const QString warning = QStringLiteral(
        "The settings could not be fully recovered. The original data was not intentionally overwritten.");
    const QString warningDe = QStringLiteral(
        "Die Einstellungen konnten nicht vollständig wiederhergestellt werden. Die ursprünglichen Daten wurden nicht "
        "absichtlich überschrieben.");
    using S = PreferencesMigrationStatus;
    // Goes through the enum itself, so a status added later is tested too and must have no text
    // unless it counts as a storage warning.
    for (const S status : enumValues<S>()) {
        SCOPED_TRACE(enumName(status).toStdString());
        // The flag picks the language: true for English, false for German.
        const auto english = preferencesStartupNoticeText(status, true);
        const auto german = preferencesStartupNoticeText(status, false);
        if (status == S::corruptCurrentPreferencesRecovered) {
            EXPECT_EQ(english, recovered);
            EXPECT_EQ(german, recoveredDe);
        } else if (PreferencesMigrationStatusNotification::hasStartupStorageWarning(status)) {
            EXPECT_EQ(english, warning);
            EXPECT_EQ(german, warningDe);
        } else {
            EXPECT_EQ(english, std::nullopt);
            EXPECT_EQ(german, std::nullopt);
        }
    }
    EXPECT_EQ(QString::fromUtf16(preferencesStartupNoticeKey), QStringLiteral("preferences-startup-recovery-message"));
}

}  // namespace
}  // namespace veltrion
