/*
 * Brings the preferences of a legacy folder into the current file at start-up, at most once per
 * process. migrateLegacyWindowsPreferences finds the folders through PlatformPreferencesLocations,
 * migrateWindowsPreferencesAtPaths takes the lock, and LegacyWindowsPreferencesMigrator reads,
 * merges and writes while it is held. A marker stored in the current file ends later runs early.
 * Expected obstacles come back as a status; an exception from writing the merged file travels up
 * through the lock release to the caller.
 */
#include "preferences/legacy_preferences_migration.h"

#include "preferences/json_file_preference_store.h"
#include "preferences/preferences_json.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <exception>
#include <mutex>

namespace veltrion {

QString preferencesFileName() { return JsonFilePreferenceStore::fileName(); }

QString legacyPreferencesOrganisationFolder() { return QStringLiteral("Ombrevale"); }

QString preferencesMigrationMarkerKey() { return QStringLiteral("velt.preferencesMigration.ombrevale.v1"); }

QString preferencesMigrationLockFileName() { return QStringLiteral(".preferences-migration.lock"); }

QString legacyPreferencesPath(const QString& roamingApplicationDataFolder) {
    return roamingApplicationDataFolder + u'/' + legacyPreferencesOrganisationFolder() +
           QStringLiteral("/Veltrion/") + preferencesFileName();
}

LegacyWindowsPreferencesMigrator::LegacyWindowsPreferencesMigrator(const JsonPreferencesMigrationStore& store,
                                                                   QString legacyPath, QString currentPath)
    : store_(store), legacyPath_(std::move(legacyPath)), currentPath_(std::move(currentPath)) {}

// The current file is settled before the legacy one is opened: damaged, it is quarantined and the
// run ends; unreadable for another reason, it is left alone, since its content may be intact.
PreferencesMigrationStatus LegacyWindowsPreferencesMigrator::migrate() const {
    const std::string marker = preferencesMigrationMarkerKey().toStdString();
    std::optional<PreferencesObject> current;
    try {
        current = store_.read(currentPath_);
    } catch (const PreferencesContentException&) {
        // With the marker set, the legacy file is never merged over the
        // defaults the user now starts with.
        switch (store_.quarantineAndReplace(currentPath_, PreferencesObject{{marker, true}})) {
        case PreferencesRecoveryStatus::recovered:
            return PreferencesMigrationStatus::corruptCurrentPreferencesRecovered;
        case PreferencesRecoveryStatus::quarantineFailed:
            return PreferencesMigrationStatus::corruptCurrentPreferencesQuarantineFailed;
        case PreferencesRecoveryStatus::replacementFailed:
            break;
        }
        return PreferencesMigrationStatus::corruptCurrentPreferencesReplacementFailed;
    } catch (...) {
        return PreferencesMigrationStatus::currentPreferencesUnreadable;
    }

    if (current) {
        const auto found = current->find(marker);
        // Just a boolean true counts. The type test also keeps get<bool>() from throwing on a
        // marker such as 1 or "true".
        if (found != current->end() && found->is_boolean() && found->get<bool>())
            return PreferencesMigrationStatus::alreadyMigrated;
    }

    std::optional<PreferencesObject> legacy;
    try {
        legacy = store_.read(legacyPath_);
    } catch (...) {
        // The marker is not written here, nor when there is no legacy file, so the next start
        // tries again.
        return PreferencesMigrationStatus::legacyPreferencesUnreadable;
    }
    if (!legacy) return PreferencesMigrationStatus::noLegacyPreferences;

    PreferencesObject merged = std::move(*legacy);
    if (current) mergePreferencesObjects(merged, *current);
    // Set after the merge, so that no marker value from either file can replace it. Values and
    // marker then reach the disk in the same write, so neither is there without the other.
    merged[marker] = true;
    store_.writeAtomically(currentPath_, merged);
    return PreferencesMigrationStatus::migrated;
}

PreferencesMigrationStatus migrateWindowsPreferencesAtPaths(const QString& applicationSupportFolder,
                                                            const QString& legacyPath,
                                                            const PreferencesMigrationEnvironment& environment) {
    PreferencesMigrationFileSystem& files = *environment.fileSystem;
    try {
        // The lock file lives in this folder, so the folder has to exist first.
        files.createFolder(applicationSupportFolder);
    } catch (...) {
        return PreferencesMigrationStatus::preferencesDirectoryUnavailable;
    }

    std::unique_ptr<PreferencesMigrationLock> lock;
    try {
        lock = files.openLockFile(applicationSupportFolder + u'/' + preferencesMigrationLockFileName());
    } catch (...) {
        return PreferencesMigrationStatus::migrationLockUnavailable;
    }
    // The lock is not waited for: if it is held elsewhere, this start goes on without migrating.
    // There is nothing to unlock then, just the file to close.
    if (!lock->tryLock()) {
        try {
            lock->close();
        } catch (...) {
        }
        return PreferencesMigrationStatus::migrationLockUnavailable;
    }

    PreferencesMigrationStatus status = PreferencesMigrationStatus::migrationLockUnavailable;
    std::exception_ptr failure;
    try {
        const JsonPreferencesMigrationStore store(environment.fileSystem, environment.naming);
        status = LegacyWindowsPreferencesMigrator(store, legacyPath,
                                                  applicationSupportFolder + u'/' + preferencesFileName())
                     .migrate();
    } catch (...) {
        // Held back so that the lock is released before the exception leaves.
        failure = std::current_exception();
    }

    bool released = true;
    try {
        lock->unlock();
    } catch (...) {
        released = false;
    }
    // Closing also ends the lock when unlocking failed.
    try {
        lock->close();
    } catch (...) {
        released = false;
    }
    // A failed release outranks the outcome of the migration: even after a finished merge the
    // status is migrationLockUnavailable, and a held exception is not rethrown.
    if (!released) return PreferencesMigrationStatus::migrationLockUnavailable;
    if (failure) std::rethrow_exception(failure);
    return status;
}

std::optional<QString> PlatformPreferencesLocations::roamingApplicationDataFolder() {
    // Only Windows sets it; where it is missing there is no legacy location
    // and the migration does not apply.
    if (!qEnvironmentVariableIsSet("APPDATA")) return std::nullopt;
    return qEnvironmentVariable("APPDATA");
}

QString PlatformPreferencesLocations::applicationSupportFolder() {
    // The location depends on the application and organisation names set in Qt, so these must be
    // set before the first call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

PreferencesMigrationStatus migrateLegacyPreferencesAt(PreferencesLocations& locations,
                                                      const PreferencesMigrationEnvironment& environment) {
    const std::optional<QString> roaming = locations.roamingApplicationDataFolder();
    QString supportFolder;
    try {
        supportFolder = locations.applicationSupportFolder();
    } catch (...) {
        return PreferencesMigrationStatus::preferencesDirectoryUnavailable;
    }
    // Qt answers an empty path when it cannot determine the location. Without this test the folder
    // and lock file would be placed relative to the root.
    if (!roaming || supportFolder.isEmpty()) return PreferencesMigrationStatus::notApplicable;
    return migrateWindowsPreferencesAtPaths(supportFolder, legacyPreferencesPath(*roaming), environment);
}

PreferencesMigrationStatus migrateLegacyWindowsPreferences() {
    static std::once_flag once;
    static PreferencesMigrationStatus status = PreferencesMigrationStatus::notApplicable;
    static std::exception_ptr failure;
    // The exception is kept inside the lambda because call_once does not count a call that throws
    // as done, and a second caller would run the migration again. Stored, it is rethrown to each
    // caller, and concurrent callers wait until the first run has finished.
    std::call_once(once, [] {
        try {
            PlatformPreferencesLocations locations;
            status = migrateLegacyPreferencesAt(locations);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
    return status;
}

}  // namespace veltrion
