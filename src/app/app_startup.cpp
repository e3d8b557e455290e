/*
 * Settles the preferences at start-up, picks the application's locale and words the notice that
 * reports a troubled start. An exception from the migration is turned into a status and logged
 * under its type name, which is read while the exception is still being handled. That status later
 * decides whether there is a notice and which text it has.
 */
#include "app/app_startup.h"

#include "l10n/language_preferences.h"
#include "preferences/legacy_preferences_migration.h"

#include <QDebug>

#include <exception>
#include <typeinfo>

#if defined(__GNUC__) || defined(__clang__)
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#endif

namespace veltrion {

QString currentExceptionTypeName() {
#if defined(__GNUC__) || defined(__clang__)
    // Null when no exception is being handled, hence the fallback name.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return QStringLiteral("unknown");
    int status = 0;
    // The demangled name is allocated with malloc, so it has to be released with free and not with
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
#else
    try {
        // Throws the current exception again to learn its type. With no exception being handled
        // this would end the program, so it must be called from a catch block.
        throw;
    } catch (const std::exception& error) {
        // Since std::exception is polymorphic, typeid on the reference gives the type actually
        // thrown, not the base class.
        return QString::fromUtf8(typeid(error).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
#endif
}

PreferencesMigrationStatus resolvePreferencesStartupStatus(
    const std::function<PreferencesMigrationStatus()>& migrate) {
    try {
        // An empty function, the default argument, selects the real migration; a given one
        // replaces it.
        return migrate ? migrate() : migrateLegacyWindowsPreferences();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Preferences startup failed unexpectedly (") +
                                  currentExceptionTypeName() + QStringLiteral(").");
        return PreferencesMigrationStatus::unexpectedStartupFailure;
    }
}

QLocale resolveAppLocale(const std::optional<QLocale>& locale) {
    const QStringList preferred = locale ? QStringList{locale->name()} : QStringList{};
    // The locale goes in as a preference list of at most one name under automatic mode. Without a
    // locale the list is empty and the answer is English.
    return QLocale(appLanguageCodeFor(LanguageMode::automatic, preferred));
}

std::optional<QString> preferencesStartupNoticeText(PreferencesMigrationStatus status, bool english) {
    // Tested before the general storage warning, so a recovered file gets its own text whether or
    // not the warning test covers that status too.
    if (status == PreferencesMigrationStatus::corruptCurrentPreferencesRecovered)
        return english ? QStringLiteral("The saved settings were damaged. The original file was backed up and "
                                        "Veltrion was started with default settings.")
                       : QStringLiteral("Die gespeicherten Einstellungen waren beschädigt. Die ursprüngliche Datei "
                                        "wurde gesichert und Veltrion wurde mit Standardeinstellungen gestartet.");
    if (PreferencesMigrationStatusNotification::hasStartupStorageWarning(status))
        return english ? QStringLiteral("The settings could not be fully recovered. The original data was not "
                                        "intentionally overwritten.")
                       : QStringLiteral("Die Einstellungen konnten nicht vollständig wiederhergestellt werden. Die "
                                        "ursprünglichen Daten wurden nicht absichtlich überschrieben.");
    return std::nullopt;
}

}  // namespace veltrion
