#pragma once

#include "utils/enum_info.h"

namespace veltrion {

// How the one-time preferences start-up ended. Decides the notice that the
// main page shows after its first frame; never stored.
enum class PreferencesMigrationStatus {
    notApplicable,
    preferencesDirectoryUnavailable,
    migrationLockUnavailable,
    currentPreferencesUnreadable,
    corruptCurrentPreferencesRecovered,
    corruptCurrentPreferencesQuarantineFailed,
    corruptCurrentPreferencesReplacementFailed,
    alreadyMigrated,
    noLegacyPreferences,
    legacyPreferencesUnreadable,
    migrated,
    unexpectedStartupFailure,
};

template <>
struct EnumInfo<PreferencesMigrationStatus> {
    static constexpr std::string_view typeName = "PreferencesMigrationStatus";
    static constexpr std::array<std::string_view, 12> names{
        "notApplicable",
        "preferencesDirectoryUnavailable",
        "migrationLockUnavailable",
        "currentPreferencesUnreadable",
        "corruptCurrentPreferencesRecovered",
        "corruptCurrentPreferencesQuarantineFailed",
        "corruptCurrentPreferencesReplacementFailed",
        "alreadyMigrated",
        "noLegacyPreferences",
        "legacyPreferencesUnreadable",
        "migrated",
        "unexpectedStartupFailure",
    };
};

namespace PreferencesMigrationStatusNotification {

// Whether the stored settings may not be what the user last saw, so the
// user is warned (a recovered damaged file has a notice of its own).
constexpr bool hasStartupStorageWarning(PreferencesMigrationStatus status) {
    switch (status) {
    case PreferencesMigrationStatus::corruptCurrentPreferencesQuarantineFailed:
    case PreferencesMigrationStatus::corruptCurrentPreferencesReplacementFailed:
    case PreferencesMigrationStatus::currentPreferencesUnreadable:
    case PreferencesMigrationStatus::preferencesDirectoryUnavailable:
    case PreferencesMigrationStatus::migrationLockUnavailable:
    case PreferencesMigrationStatus::unexpectedStartupFailure:
        return true;
    default:
        return false;
    }
}

}  // namespace PreferencesMigrationStatusNotification

}  // namespace veltrion
