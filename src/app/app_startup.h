#pragma once

#include "preferences/preferences_migration_status.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace veltrion {

// The preferences start-up of this process. Never fails: an error that
// escapes the migration is logged ("Preferences startup failed
// unexpectedly (<type>).") and answered with unexpectedStartupFailure.
PreferencesMigrationStatus resolvePreferencesStartupStatus(
    const std::function<PreferencesMigrationStatus()>& migrate = {});

// The readable name of the type of the exception being handled; call only
// inside a catch block.
QString currentExceptionTypeName();

// German when the locale's language is German, English for any other
// locale and for none.
QLocale resolveAppLocale(const std::optional<QLocale>& locale);

// The fixed key of the start-up notice.
inline constexpr char16_t preferencesStartupNoticeKey[] = u"preferences-startup-recovery-message";

// How long the start-up notice stays, in milliseconds.
inline constexpr int preferencesStartupNoticeDurationMs = 12000;

// The text of the start-up notice for a status in the catalogue's language,
// or nothing when the status needs none.
std::optional<QString> preferencesStartupNoticeText(PreferencesMigrationStatus status, bool english);

}  // namespace veltrion
