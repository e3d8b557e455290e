/*
 * Reads a preferences file into an ordered JSON object, writes one by replacing the target whole,
 * and moves a damaged one aside. A normal read and the check of a freshly written temporary file
 * both go through parsePreferencesContent, so a write is held to the same rules as a later read.
 * quarantineAndReplace builds on writeAtomically and turns exceptions into a status, while read
 * and writeAtomically let them out. The store keeps no file content between calls, just the file
 * system and the source of unique names.
 */
#include "preferences/json_preferences_migration_store.h"

#include "preferences/json_file_preference_store.h"
#include "preferences/preferences_json.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <chrono>

namespace veltrion {

PreferencesContentException::PreferencesContentException(PreferencesContentCorruption corruption, QString path)
    : corruption_(corruption), path_(std::move(path)) {
    cacheText();
}

QString PreferencesContentException::toString() const {
    return QStringLiteral("PreferencesContentException: ") + enumName(corruption_) + QStringLiteral(": ") + path_;
}

PreferencesFormatError::PreferencesFormatError(QString message) : message_(std::move(message)) { cacheText(); }

QString PreferencesFormatError::toString() const { return QStringLiteral("FormatException: ") + message_; }

qint64 PreferencesMigrationNaming::currentMicrosecondsSinceEpoch() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

quint32 PreferencesMigrationNaming::systemSecureRandom() { return QRandomGenerator::system()->generate(); }

namespace {

bool isValidUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of a remainder
    // kept for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode() returns a lazy result; converting it to a QString does the decoding, so this must
    // come before hasError() is asked.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// Time 1700000000000000 and random number 42 give "1700000000000000-42". Each call draws new
// values, so a caller that needs the same name twice has to keep it.
QString uniqueSuffix(const PreferencesMigrationNaming& naming) {
    return QString::number(naming.microsecondsSinceEpoch()) + u'-' + QString::number(naming.secureRandom());
}

}  // namespace

// The order of the checks decides which corruption is reported: no bytes give emptyFile rather
// than invalidJson, and [1] is valid JSON but ends as invalidRootType.
PreferencesObject parsePreferencesContent(const QByteArray& bytes, const QString& path) {
    if (bytes.isEmpty()) throw PreferencesContentException(PreferencesContentCorruption::emptyFile, path);
    if (!isValidUtf8(bytes)) throw PreferencesContentException(PreferencesContentCorruption::invalidUtf8, path);
    std::optional<PreferencesObject> object = parsePreferencesJson(bytes);
    if (!object) throw PreferencesContentException(PreferencesContentCorruption::invalidJson, path);
    if (!object->is_object())
        throw PreferencesContentException(PreferencesContentCorruption::invalidRootType, path);
    return std::move(*object);
}

JsonPreferencesMigrationStore::JsonPreferencesMigrationStore(
    std::shared_ptr<PreferencesMigrationFileSystem> fileSystem, PreferencesMigrationNaming naming)
    : fileSystem_(std::move(fileSystem)), naming_(std::move(naming)) {}

QString JsonPreferencesMigrationStore::temporaryPathFor(const QString& target) const {
    return target + QStringLiteral(".migrating-") + uniqueSuffix(naming_) + QStringLiteral(".tmp");
}

QString JsonPreferencesMigrationStore::quarantinePathFor(const QString& current) const {
    return current + QStringLiteral(".corrupt-") + uniqueSuffix(naming_);
}

std::optional<PreferencesObject> JsonPreferencesMigrationStore::read(const QString& path) const {
    if (!fileSystem_->exists(path)) return std::nullopt;
    return parsePreferencesContent(fileSystem_->readAll(path), path);
}

void JsonPreferencesMigrationStore::writeAtomically(const QString& path, const PreferencesObject& object) const {
    // The store reads no larger file at the next start.
    const std::string text = object.dump();
    // Counts UTF-8 bytes, not characters: 1048576 still passes, 1048577 is refused. This comes
    // before the folder is created, so a refusal leaves the disk untouched.
    if (text.size() > static_cast<std::size_t>(JsonFilePreferenceStore::maxFileBytes))
        throw PreferencesFileTooLargeError(path, static_cast<qint64>(text.size()));
    PreferencesMigrationFileSystem& files = *fileSystem_;
    files.createFolder(QFileInfo(path).absolutePath());
    const QString temporaryPath = temporaryPathFor(path);
    bool readBack = false;
    try {
        writeFileAtomically(files, path, QByteArray::fromStdString(text), temporaryPath, [&] {
            try {
                // Damaged content leaves readBack false and becomes the PreferencesFormatError
                // below. An error of readAll itself is not caught here and reaches the outer
                // handler, which passes it on unchanged.
                readBack = parsePreferencesContent(files.readAll(temporaryPath), temporaryPath).is_object();
            } catch (const PreferencesContentException&) {
            }
            if (!readBack) throw PreferencesFormatError(QStringLiteral("Temporary preferences are invalid."));
        });
    } catch (const NativeFileSystemError& error) {
        // What fails once the temporary file has been read back is the
        // replacement itself.
        if (!readBack) throw;
        throw NativeFileSystemError(QStringLiteral("Atomic preferences replacement failed"), path,
                                    error.reason().isEmpty() ? error.toString() : error.reason());
    }
    // A replacement that copied instead of moving leaves the temporary file.
    try {
        // The target already holds the new content here, so a failed clean-up must not make the
        // write look failed.
        if (files.exists(temporaryPath)) files.deleteIfExists(temporaryPath);
    } catch (...) {
    }
}

// Does not throw: each step's exceptions become its status. With replacementFailed the damaged
// file has already been moved to its quarantine name.
PreferencesRecoveryStatus JsonPreferencesMigrationStore::quarantineAndReplace(
    const QString& path, const PreferencesObject& replacement) const {
    try {
        const QString quarantinePath = quarantinePathFor(path);
        if (fileSystem_->exists(quarantinePath)) return PreferencesRecoveryStatus::quarantineFailed;
        fileSystem_->moveWithoutReplacing(path, quarantinePath);
    } catch (...) {
        return PreferencesRecoveryStatus::quarantineFailed;
    }
    try {
        writeAtomically(path, replacement);
    } catch (...) {
        return PreferencesRecoveryStatus::replacementFailed;
    }
    return PreferencesRecoveryStatus::recovered;
}

}  // namespace veltrion
