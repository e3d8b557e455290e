#include "preferences/json_file_preference_store.h"

#include "preferences/preferences_json.h"
#include "project_io/safe_project_file_writer.h"
#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

void JsonFilePreferenceStore::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    QFile file(filePath_);
    if (!file.exists()) return;
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            problem = file.errorString();
        } else {
            std::optional<nlohmann::ordered_json> parsed = parsePreferencesJson(bytes);
            if (parsed && parsed->is_object())
                values_ = std::move(*parsed);
            else
                problem = !parsed ? QStringLiteral("not valid JSON") : QStringLiteral("not a JSON object");
        }
    }
    if (!problem.isEmpty()) {
        fileUnusable_ = true;
        qWarning().noquote() << "The preferences file" << filePath_ << "cannot be used (" + problem +
                                    "); preferences are kept for this session only and the file is left as it is.";
    }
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
    const std::string text = values_.dump(2);
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    writeFileAtomically(*fileSystem_, filePath_, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace veltrion
