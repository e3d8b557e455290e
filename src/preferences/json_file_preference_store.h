#pragma once

#include "preferences/preference_key_value_store.h"
#include "project_io/safe_project_file_writer.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace veltrion {

class ProjectNativeFileSystem;

// Replaces the file at path with the bytes in one step: the bytes go to a
// flushed temporary file beside it (path + "." + time token + ".tmp"), which
// is then renamed over the target (the file a link names, keeping its
// permissions), so that the path names either the old or the new content at
// every moment, and the rename is flushed. No temporary file is left behind
// on failure.
// Raises NativeFileSystemError.
void writeFileAtomically(ProjectNativeFileSystem& fileSystem, const QString& path, const QByteArray& bytes);

// The same through a temporary file of the caller's name; checkTemporary
// (when given) runs on the flushed temporary file before it replaces the
// target, and refuses the write by raising.
void writeFileAtomically(ProjectNativeFileSystem& fileSystem, const QString& path, const QByteArray& bytes,
                         const QString& temporaryPath, const std::function<void()>& checkTemporary);

// Saving the preferences was refused because even their compact form would
// make a file larger than a start reads (JsonFilePreferenceStore::
// maxFileBytes): the file is left as it was, the values are kept in memory
// for this run.
class PreferencesFileTooLargeError final : public NativeFileSystemError {
public:
    PreferencesFileTooLargeError(const QString& path, qint64 byteCount);
};

// The program's preferences: one JSON object in a file (keys to strings,
// booleans and numbers), read once at the first access and replaced
// atomically on every write. A file that cannot be read whole or parsed is
// never written over: the values then live in memory for this run only and
// the problem is logged, so a damaged file stays for the user to recover.
// Only a regular file is read (what the path names is opened without
// waiting and checked before a byte is read, so a pipe or device at the
// path, or a link to one, never holds the first access), and one over
// maxFileBytes counts as damaged unread. Every write stays within
// maxFileBytes: indented while that fits, else compact, else refused.
class JsonFilePreferenceStore final : public PreferenceKeyValueStore {
public:
    // The largest file read: 1 MiB, hundreds of times any real preferences
    // file (a few KB), so that only a damaged file is refused. Reading costs
    // more with the number of values than with the bytes (each value is
    // built and placed), and a file of this size holds at most half a
    // million, few enough that reading them does not hold the window back
    // at start-up noticeably, as a file several times larger did.
    static constexpr qint64 maxFileBytes = qint64{1} << 20;

    // The store's file name in the application-support folder.
    static QString fileName();
    // The file in QStandardPaths::AppDataLocation.
    static QString defaultFilePath();

    explicit JsonFilePreferenceStore(QString filePath,
                                     std::shared_ptr<ProjectNativeFileSystem> fileSystem = nullptr);

    const QString& filePath() const { return filePath_; }
    // Whether the file existed but could not be read whole or parsed, or is
    // no regular file (the store then keeps its values in memory).
    bool fileUnusable();

    std::optional<PreferenceValue> value(const QString& key) override;
    // Raises NativeFileSystemError when the file could not be replaced,
    // PreferencesFileTooLargeError when it would be larger than a start
    // reads; the values are kept in memory either way.
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) override;

private:
    void ensureLoaded();

    QString filePath_;
    std::shared_ptr<ProjectNativeFileSystem> fileSystem_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    bool loaded_ = false;
    bool fileUnusable_ = false;
};

}  // namespace veltrion
