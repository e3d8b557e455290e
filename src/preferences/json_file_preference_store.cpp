#include "preferences/json_file_preference_store.h"

#include "preferences/preferences_json.h"
#include "project_io/project_file_storage.h"
#include "project_io/safe_project_file_writer.h"
#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <new>

namespace veltrion {

void writeFileAtomically(ProjectNativeFileSystem& fileSystem, const QString& path, const QByteArray& bytes) {
    // A link stays a link: the file it names is replaced.
    const QString target = fileSystem.resolveLinks(path);
    writeFileAtomically(fileSystem, target, bytes,
                        target + u'.' + currentProjectFileTimeToken() + QStringLiteral(".tmp"), {});
}

void writeFileAtomically(ProjectNativeFileSystem& fileSystem, const QString& path, const QByteArray& bytes,
                         const QString& temporaryPath, const std::function<void()>& checkTemporary) {
    try {
        fileSystem.writeAndFlush(temporaryPath, bytes, fileSystem.exists(path) ? path : QString());
        if (checkTemporary) checkTemporary();
        fileSystem.rename(temporaryPath, path);
    } catch (...) {
        try {
            fileSystem.deleteIfExists(temporaryPath);
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    fileSystem.flushFolder(path);
}

PreferencesFileTooLargeError::PreferencesFileTooLargeError(const QString& path, qint64 byteCount)
    : NativeFileSystemError(QStringLiteral("Preferences would be too large to be read again"), path,
                            QStringLiteral("%1 bytes, at most %2 are read")
                                .arg(byteCount)
                                .arg(JsonFilePreferenceStore::maxFileBytes)) {}

QString JsonFilePreferenceStore::fileName() {
    return QStringLiteral("preferences.json");
}

QString JsonFilePreferenceStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + fileName();
}

JsonFilePreferenceStore::JsonFilePreferenceStore(QString filePath, std::shared_ptr<ProjectNativeFileSystem> fileSystem)
    : filePath_(std::move(filePath)),
      fileSystem_(fileSystem ? std::move(fileSystem) : std::make_shared<IoProjectNativeFileSystem>()) {}

bool JsonFilePreferenceStore::fileUnusable() {
    ensureLoaded();
    return fileUnusable_;
}

namespace {

void logUnusablePreferencesFile(const QString& path, const QString& problem) {
    qWarning().noquote() << "The preferences file" << path << "cannot be used (" + problem +
                                "); preferences are kept for this session only and the file is left as it is.";
}

}  // namespace

void JsonFilePreferenceStore::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    // Unusable until read whole and parsed: whatever ends the reading early,
    // an exception (out of memory among them) included, leaves the file as
    // it is.
    fileUnusable_ = true;
    QString problem;
    try {
        // Follows links: what counts is the file a link names.
        if (!QFileInfo::exists(filePath_)) {
            fileUnusable_ = false;
            return;
        }
        // What was opened is checked before it is read, and at most one
        // byte past the limit is read.
        const QByteArray bytes = readBoundedRegularFile(filePath_, maxFileBytes, [this](qint64) {
            throw NativeFileSystemError(QStringLiteral("File too large"), filePath_);
        });
        std::optional<nlohmann::ordered_json> parsed = parsePreferencesJson(bytes);
        if (parsed && parsed->is_object()) {
            values_ = std::move(*parsed);
            fileUnusable_ = false;
        } else {
            problem = !parsed ? QStringLiteral("not valid JSON") : QStringLiteral("not a JSON object");
        }
    } catch (const NativeFileSystemError& error) {
        problem = error.reason().isEmpty() ? error.message() : error.message() + QStringLiteral(": ") + error.reason();
    } catch (const std::bad_alloc&) {
        problem = QStringLiteral("out of memory while reading it");
    } catch (...) {
        problem = QStringLiteral("it could not be read");
    }
    if (fileUnusable_) logUnusablePreferencesFile(filePath_, problem);
}

std::optional<PreferenceValue> JsonFilePreferenceStore::value(const QString& key) {
    ensureLoaded();
    const auto found = values_.find(key.toStdString());
    if (found == values_.end()) return std::nullopt;
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    if (found->is_boolean()) return found->get<bool>();
    if (found->is_number()) return found->get<double>();
    throw PreferenceTypeError(key);
}

void JsonFilePreferenceStore::setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) {
    ensureLoaded();
    for (const auto& [key, value] : values) {
        nlohmann::ordered_json& slot = values_[key.toStdString()];
        if (const QString* text = std::get_if<QString>(&value))
            slot = text->toStdString();
        else if (const bool* flag = std::get_if<bool>(&value))
            slot = *flag;
        else
            slot = std::get<double>(value);
    }
    if (fileUnusable_) return;  // never written over; logged when it was read
    // What the path names now (a link followed) must still be a regular
    // file: a pipe or device put there since must not be replaced.
    const QFileInfo target(filePath_);
    if (target.exists() && !target.isFile()) {
        fileUnusable_ = true;
        logUnusablePreferencesFile(filePath_, QStringLiteral("Not a regular file"));
        return;
    }
    // What is written must be read at the next start.
    const std::optional<std::string> text =
        writePreferencesJsonWithin(values_, static_cast<std::size_t>(maxFileBytes));
    if (!text) throw PreferencesFileTooLargeError(filePath_, static_cast<qint64>(values_.dump().size()));
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    writeFileAtomically(*fileSystem_, filePath_, QByteArray(text->data(), static_cast<qsizetype>(text->size())));
}

}  // namespace veltrion
