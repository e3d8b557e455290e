#pragma once

#include "preferences/json_preferences_migration_store.h"
#include "preferences/preferences_migration_status.h"

#include <QString>

#include <memory>
#include <optional>

namespace veltrion {

// The name of the preferences store's file, the same in the current and in
// the legacy location.
QString preferencesFileName();

// The organisation of the legacy location: its folder and the word in the
// marker key.
QString legacyPreferencesOrganisationFolder();

// "velt.preferencesMigration.<organisation>.v1"; true once the legacy file
// has been taken over.
QString preferencesMigrationMarkerKey();

// ".preferences-migration.lock", in the application-support folder.
QString preferencesMigrationLockFileName();

// The legacy file below a roaming application-data folder.
QString legacyPreferencesPath(const QString& roamingApplicationDataFolder);

// Takes the legacy preferences over into the current file once per user.
class LegacyWindowsPreferencesMigrator {
public:
    LegacyWindowsPreferencesMigrator(const JsonPreferencesMigrationStore& store, QString legacyPath,
                                     QString currentPath);

    // Errors of writing the merged file go to the caller; every other
    // problem ends in a status.
    PreferencesMigrationStatus migrate() const;

private:
    const JsonPreferencesMigrationStore& store_;
    QString legacyPath_;
    QString currentPath_;
};

// What the migration works on: the file system and the naming of its files.
struct PreferencesMigrationEnvironment {
    std::shared_ptr<PreferencesMigrationFileSystem> fileSystem =
        std::make_shared<IoPreferencesMigrationFileSystem>();
    PreferencesMigrationNaming naming = {};
};

// Runs the migration under the lock file of the application-support
// folder. A second process holding the lock is not waited for. An error
// that escapes the migration is thrown again once the lock is released.
PreferencesMigrationStatus migrateWindowsPreferencesAtPaths(const QString& applicationSupportFolder,
                                                            const QString& legacyPath,
                                                            const PreferencesMigrationEnvironment& environment = {});

// Where the platform keeps the two locations.
class PreferencesLocations {
public:
    virtual ~PreferencesLocations() = default;
    // The roaming application-data folder of the legacy location; nothing
    // when the platform has none.
    virtual std::optional<QString> roamingApplicationDataFolder() = 0;
    // The per-user application-support folder; empty when there is none.
    // May throw.
    virtual QString applicationSupportFolder() = 0;
};

// The roaming folder is the "APPDATA" environment value, which Windows sets
// and other systems normally do not; the application-support folder is Qt's
// application data location (named after organisation and application).
class PlatformPreferencesLocations final : public PreferencesLocations {
public:
    std::optional<QString> roamingApplicationDataFolder() override;
    QString applicationSupportFolder() override;
};

// One run of the migration over the given locations.
PreferencesMigrationStatus migrateLegacyPreferencesAt(PreferencesLocations& locations,
                                                      const PreferencesMigrationEnvironment& environment = {});

// The migration of this process over the platform's locations: the first
// call runs it, every later call answers the same status (or throws the
// same error).
PreferencesMigrationStatus migrateLegacyWindowsPreferences();

}  // namespace veltrion
