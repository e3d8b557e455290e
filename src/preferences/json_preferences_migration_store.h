#pragma once

#include "preferences/preferences_migration_file_system.h"
#include "project_io/ordered_json.h"
#include "utils/enum_info.h"
#include "utils/errors.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veltrion {

// The content of a preferences file: a JSON object whose keys are the
// preference keys. Values are carried over as they are, key order included.
using PreferencesObject = nlohmann::ordered_json;

// Why an existing preferences file cannot be used.
enum class PreferencesContentCorruption { emptyFile, invalidUtf8, invalidJson, invalidRootType };

template <>
struct EnumInfo<PreferencesContentCorruption> {
    static constexpr std::string_view typeName = "PreferencesContentCorruption";
    static constexpr std::array<std::string_view, 4> names{"emptyFile", "invalidUtf8", "invalidJson",
                                                           "invalidRootType"};
};

// A preferences file that exists but whose content is damaged.
class PreferencesContentException : public ModelError {
public:
    PreferencesContentException(PreferencesContentCorruption corruption, QString path);

    PreferencesContentCorruption corruption() const { return corruption_; }
    const QString& path() const { return path_; }

    // "PreferencesContentException: invalidJson: path"
    QString toString() const override;

private:
    PreferencesContentCorruption corruption_;
    QString path_;
};

// A file this start-up wrote that does not read back as preferences.
class PreferencesFormatError : public ModelError {
public:
    explicit PreferencesFormatError(QString message);
    const QString& message() const { return message_; }
    // "FormatException: message"
    QString toString() const override;

private:
    QString message_;
};

// What became of a damaged current file.
enum class PreferencesRecoveryStatus { recovered, quarantineFailed, replacementFailed };

template <>
struct EnumInfo<PreferencesRecoveryStatus> {
    static constexpr std::string_view typeName = "PreferencesRecoveryStatus";
    static constexpr std::array<std::string_view, 3> names{"recovered", "quarantineFailed", "replacementFailed"};
};

// The clock and random numbers that make temporary and quarantine names
// unique; replaced in tests to know the names in advance.
struct PreferencesMigrationNaming {
    // The current UTC time in microseconds since the Unix epoch.
    std::function<qint64()> microsecondsSinceEpoch = currentMicrosecondsSinceEpoch;
    // A random number from a cryptographically secure source.
    std::function<quint32()> secureRandom = systemSecureRandom;

    static qint64 currentMicrosecondsSinceEpoch();
    static quint32 systemSecureRandom();
};

// Reads, writes and recovers preferences files for the start-up. Writes are
// atomic: the new content is written beside the target, flushed, read back
// and only then moved over it, so the target always holds a complete file.
class JsonPreferencesMigrationStore {
public:
    explicit JsonPreferencesMigrationStore(
        std::shared_ptr<PreferencesMigrationFileSystem> fileSystem =
            std::make_shared<IoPreferencesMigrationFileSystem>(),
        PreferencesMigrationNaming naming = {});

    // The object in the file, or nothing when there is no file. Throws
    // PreferencesContentException for a damaged file; errors of the file
    // system itself pass on as they are.
    std::optional<PreferencesObject> read(const QString& path) const;

    // Replaces the file at path with the object. On failure the file at
    // path is as it was and no temporary file is left behind. An object
    // whose text is larger than the preferences store reads at a start
    // (JsonFilePreferenceStore::maxFileBytes) is refused unwritten with a
    // PreferencesFileTooLargeError.
    void writeAtomically(const QString& path, const PreferencesObject& object) const;

    // Moves the damaged file at path aside under a quarantine name (never
    // over an existing file) and writes the replacement in its place.
    PreferencesRecoveryStatus quarantineAndReplace(const QString& path, const PreferencesObject& replacement) const;

    // The names of the data model, for the current moment.
    QString temporaryPathFor(const QString& target) const;
    QString quarantinePathFor(const QString& current) const;

private:
    std::shared_ptr<PreferencesMigrationFileSystem> fileSystem_;
    PreferencesMigrationNaming naming_;
};

// The object in the bytes, or the corruption that makes them unusable.
PreferencesObject parsePreferencesContent(const QByteArray& bytes, const QString& path);

}  // namespace veltrion
