#include "preferences/json_file_preference_store.h"

#include "preferences/key_value_preference_stores.h"
#include "preferences/preferences_json.h"
#include "project_io/safe_project_file_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace veltrion {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The local file system with a rename that fails.
class FailingRenameFileSystem final : public ProjectNativeFileSystem {
public:
    bool exists(const QString& path) override { return io.exists(path); }
    QString resolveLinks(const QString& path) override { return io.resolveLinks(path); }
    bool isWritable(const QString& path) override { return io.isWritable(path); }
    bool fileNameFits(const QString& path) override { return io.fileNameFits(path); }
    void rename(const QString& from, const QString&) override {
        throw NativeFileSystemError(QStringLiteral("rename"), from);
    }
    void flushFolder(const QString& path) override { io.flushFolder(path); }
    void writeAndFlush(const QString& path, const QByteArray& bytes, const QString& permissionsOf) override {
        io.writeAndFlush(path, bytes, permissionsOf);
    }
    void linkOrCopy(const QString& from, const QString& to) override { io.linkOrCopy(from, to); }
    void deleteIfExists(const QString& path) override { io.deleteIfExists(path); }

private:
    IoProjectNativeFileSystem io;
};

class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("support/preferences.json")); }
    QStringList filesBeside() const { return QDir(folder.filePath(QStringLiteral("support"))).entryList(QDir::Files); }
};

TEST_F(JsonFilePreferenceStoreTest, ValuesSurviveAFreshStoreAndLeaveNoTemporaryFile) {
    {
        JsonFilePreferenceStore store(path());
        EXPECT_EQ(store.value(QStringLiteral("missing")), std::nullopt);
        KeyValueWorkspacePanelPreferenceStore(std::shared_ptr<PreferenceKeyValueStore>(&store, [](auto*) {}))
            .save(WorkspacePanelPreferences(120, true, 400, false));
        store.setValue(preference_keys::languageMode, QStringLiteral("de"));
    }
    EXPECT_EQ(filesBeside(), QStringList{QStringLiteral("preferences.json")});
    JsonFilePreferenceStore reopened(path());
    EXPECT_FALSE(reopened.fileUnusable());
    EXPECT_EQ(reopened.string(preference_keys::languageMode), QStringLiteral("de"));
    EXPECT_EQ(reopened.real(preference_keys::navigationWidth), 120.0);
    EXPECT_EQ(reopened.boolean(preference_keys::navigationCollapsed), true);
    EXPECT_THROW(reopened.boolean(preference_keys::languageMode), PreferenceTypeError);
}

// An object whose one value is a list nested so that the whole text nests
// `levels` deep.
QByteArray nestedPreferences(int levels) {
    return "{\"preferences.languageMode\": " + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']') + "}";
}

// An object of `count` numbered keys followed by the language "de".
QByteArray manyKeys(int count) {
    QByteArray bytes = "{";
    for (int i = 0; i < count; ++i) bytes += "\"key." + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",\n";
    return bytes + "\"preferences.languageMode\": \"de\"}";
}

TEST_F(JsonFilePreferenceStoreTest, ADamagedFileIsNeverWrittenOver) {
    const QByteArray cases[] = {
        "{\"preferences.languageMode\": \"de\"", "[1, 2]", "\xff\xfe garbage",
        // Deeper than any preferences: writing it back would overflow the
        // stack, or grow with the square of the depth.
        nestedPreferences(100000), nestedPreferences(10000), nestedPreferences(maxPreferencesJsonDepth + 1),
        // The parser would stop at the NUL byte and the rest would be lost.
        QByteArray("{\"preferences.languageMode\": \"de\"}\0{\"more\": 1}", 46)};
    for (const QByteArray& damaged : cases) {
        SCOPED_TRACE(damaged.left(60).toStdString());
        QDir().mkpath(folder.filePath(QStringLiteral("support")));
        writeFileBytes(path(), damaged);
        JsonFilePreferenceStore store(path());
        EXPECT_EQ(KeyValueLanguagePreferenceStore(std::shared_ptr<PreferenceKeyValueStore>(&store, [](auto*) {})).readNow(),
                  LanguageMode::automatic);
        EXPECT_TRUE(store.fileUnusable());
        EXPECT_NO_THROW(store.setValue(preference_keys::languageMode, QStringLiteral("en")));
        // Kept for this run, and the file is as it was.
        EXPECT_EQ(store.string(preference_keys::languageMode), QStringLiteral("en"));
        EXPECT_EQ(readFile(path()), damaged);
        EXPECT_EQ(filesBeside(), QStringList{QStringLiteral("preferences.json")});
    }
}

TEST_F(JsonFilePreferenceStoreTest, DeepAndLargeFilesWithinTheLimitsAreReadAndWrittenInLinearTime) {
    QDir().mkpath(folder.filePath(QStringLiteral("support")));
    writeFileBytes(path(), nestedPreferences(maxPreferencesJsonDepth));
    {
        JsonFilePreferenceStore store(path());
        EXPECT_FALSE(store.fileUnusable());
        EXPECT_NO_THROW(store.setValue(preference_keys::lengthDisplaySystem, QStringLiteral("imperial")));
    }
    EXPECT_EQ(JsonFilePreferenceStore(path()).string(preference_keys::lengthDisplaySystem), QStringLiteral("imperial"));

    // Reading many keys by searching the ordered object for each one took
    // seconds; linear work takes a few milliseconds.
    const QByteArray keys = manyKeys(40000);
    ASSERT_LE(keys.size(), JsonFilePreferenceStore::maxFileBytes);
    writeFileBytes(path(), keys);
    QElapsedTimer timer;
    timer.start();
    JsonFilePreferenceStore store(path());
    EXPECT_EQ(store.string(preference_keys::languageMode), QStringLiteral("de"));
    EXPECT_EQ(store.real(QStringLiteral("key.39999")), 39999.0);
    store.setValue(preference_keys::languageMode, QStringLiteral("en"));
    EXPECT_EQ(JsonFilePreferenceStore(path()).string(preference_keys::languageMode), QStringLiteral("en"));
    // Generous for slow, checked builds on a busy machine; the quadratic
    // reading took far longer.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(JsonFilePreferenceStoreTest, AFailedReplacementRaisesKeepsTheOldFileAndRemovesTheTemporaryFile) {
    JsonFilePreferenceStore first(path());
    first.setValue(preference_keys::lengthDisplaySystem, QStringLiteral("imperial"));
    const QByteArray before = readFile(path());

    JsonFilePreferenceStore store(path(), std::make_shared<FailingRenameFileSystem>());
    EXPECT_THROW(store.setValue(preference_keys::lengthDisplaySystem, QStringLiteral("metric")), NativeFileSystemError);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(filesBeside(), QStringList{QStringLiteral("preferences.json")});
    EXPECT_EQ(store.string(preference_keys::lengthDisplaySystem), QStringLiteral("metric"));
}

TEST_F(JsonFilePreferenceStoreTest, ADeepFileIsWrittenBackAtAboutItsOwnSize) {
    QDir().mkpath(folder.filePath(QStringLiteral("support")));
    // Nested as deep as a file may be, with many values at the bottom:
    // indenting every level wrote it back some 60 times its size.
    const int lists = maxPreferencesJsonDepth - 1;
    const QByteArray bottom = QByteArray("0,").repeated(100000) + '0';
    const QByteArray deep = "{\"preferences.languageMode\": \"de\", \"deep\": " + QByteArray(lists, '[') + bottom +
                            QByteArray(lists, ']') + "}";
    writeFileBytes(path(), deep);
    JsonFilePreferenceStore store(path());
    ASSERT_FALSE(store.fileUnusable());
    for (int save = 0; save < 3; ++save) {
        store.setValue(preference_keys::languageMode, save % 2 ? QStringLiteral("de") : QStringLiteral("en"));
        EXPECT_LE(readFile(path()).size(), 2 * deep.size());
    }
    const std::optional<nlohmann::ordered_json> written = parsePreferencesJson(readFile(path()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->at("deep"), parsePreferencesJson(deep)->at("deep"));

    // An ordinary file is written as before: two spaces a level.
    nlohmann::ordered_json ordinary = nlohmann::ordered_json::object();
    ordinary["preferences.languageMode"] = "de";
    ordinary["width"] = 120.5;
    ordinary["collapsed"] = true;
    ordinary["recent"] = nlohmann::ordered_json::array({"a.velt", "b \"quoted\" ä.velt"});
    ordinary["none"] = nlohmann::ordered_json::array();
    ordinary["empty"] = nlohmann::ordered_json::object();
    ordinary["carried"] = nlohmann::ordered_json::object({{"x", 1}, {"y", "two"}});
    writeFileBytes(path(), QByteArray::fromStdString(ordinary.dump(2)));
    JsonFilePreferenceStore(path()).setValue(QStringLiteral("added"), QStringLiteral("z"));
    ordinary["added"] = "z";
    EXPECT_EQ(readFile(path()), QByteArray::fromStdString(ordinary.dump(2)));
}

// A preferences object in its compact form, `size` bytes long: the
// language "de" and a list of `element` as often as it fits, ended by a
// text that pads it to the size.
QByteArray preferencesListOfSize(qint64 size, const QByteArray& element) {
    const QByteArray start = "{\"preferences.languageMode\":\"de\",\"recent\":[";
    const QByteArray end = "\"\"]}";
    const qint64 count = (size - start.size() - end.size()) / (element.size() + 1);
    const QByteArray elements = (element + ',').repeated(count);
    return start + elements + '"' + QByteArray(size - start.size() - elements.size() - end.size(), 'x') + end.mid(1);
}

TEST_F(JsonFilePreferenceStoreTest, WhatIsWrittenIsReadAgainOrNotWrittenAtAll) {
    const qint64 limit = JsonFilePreferenceStore::maxFileBytes;
    const struct {
        const char* name;
        QByteArray file;
        bool written;
    } cases[] = {
        // A list of short values grows several times over when indented.
        {"a list of 400 KB whose indented form is over 1.4 MB", preferencesListOfSize(400000, "0"), true},
        // Any line break would make it larger than a start reads.
        {"the largest file read, written compact", preferencesListOfSize(limit, '"' + QByteArray(98, 'x') + '"'),
         true},
        // Each 1e14 is written back as 100000000000000.0: even the compact
        // form is larger than a start reads.
        {"the largest file read, whose compact form is larger", preferencesListOfSize(limit, "1e14"), false},
        {"a third of the largest file, whose compact form is larger", preferencesListOfSize(limit / 3, "1e14"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), limit);
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("support"))));
        writeFileBytes(path(), c.file);
        if (!c.written) {
            JsonFilePreferenceStore store(path());
            ASSERT_FALSE(store.fileUnusable());
            EXPECT_THROW(store.setValue(preference_keys::languageMode, QStringLiteral("en")),
                         PreferencesFileTooLargeError);
            // Left as it was, and the value kept for this run.
            EXPECT_EQ(readFile(path()), c.file);
            EXPECT_EQ(store.string(preference_keys::languageMode), QStringLiteral("en"));
            EXPECT_EQ(filesBeside(), QStringList{QStringLiteral("preferences.json")});
            continue;
        }
        // Read, saved, read at the next start and saved again.
        nlohmann::ordered_json expected = *parsePreferencesJson(c.file);
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
            JsonFilePreferenceStore store(path());
            ASSERT_FALSE(store.fileUnusable());
            store.setValue(preference_keys::languageMode, language);
            expected["preferences.languageMode"] = language.toStdString();
            const QByteArray written = readFile(path());
            EXPECT_LE(written.size(), limit);
            EXPECT_EQ(parsePreferencesJson(written), expected);
        }
    }
}

#ifndef Q_OS_WIN

// What the path holds, by kind and content, without ever opening a pipe or
// device: a link's target, a pipe's kind, a regular file's size, time and
// first bytes (a sparse file's zeros are never read).
QString pathState(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(status.st_mode)) return QStringLiteral("pipe");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable");
    return QStringLiteral("file of %1 bytes, modified %2.%3, starting %4")
        .arg(status.st_size)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec)
        .arg(QString::fromLatin1(file.read(64).toHex()));
}

TEST_F(JsonFilePreferenceStoreTest, APipeADeviceOrAnOversizeFileIsKeptAndNeverWrittenOver) {
    const QString support = folder.filePath(QStringLiteral("support"));
    const QByteArray valid("{\"preferences.languageMode\": \"de\"}");
    // A valid file padded to exactly the limit is read; one byte more is not.
    const auto padded = [&](qint64 size) { return valid + QByteArray(size - valid.size(), ' '); };
    struct Case {
        const char* name;
        std::function<void()> make;
        bool usable;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); }, false},
        {"a link to a device that reads endless zeros",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path())); }, false},
        {"a link to a pipe",
         [&] {
             const QString pipe = folder.filePath(QStringLiteral("pipe"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(pipe, path()));
         },
         false},
        {"a sparse file of 1.5 GB",
         [&] {
             writeFileBytes(path(), valid);
             ASSERT_TRUE(QFile(path()).resize(qint64{1536} << 20));
         },
         false},
        {"a file one byte over the limit", [&] { writeFileBytes(path(), padded(JsonFilePreferenceStore::maxFileBytes + 1)); },
         false},
        {"a file at the limit", [&] { writeFileBytes(path(), padded(JsonFilePreferenceStore::maxFileBytes)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(support).removeRecursively();
        QFile::remove(folder.filePath(QStringLiteral("pipe")));
        ASSERT_TRUE(QDir().mkpath(support));
        c.make();
        const QString before = pathState(path());
        QElapsedTimer timer;
        timer.start();
        JsonFilePreferenceStore store(path());
        EXPECT_EQ(store.fileUnusable(), !c.usable);
        EXPECT_EQ(store.value(preference_keys::languageMode),
                  c.usable ? std::optional<PreferenceValue>(QStringLiteral("de")) : std::nullopt);
        if (c.usable) continue;
        EXPECT_NO_THROW(store.setValue(preference_keys::languageMode, QStringLiteral("en")));
        EXPECT_EQ(store.string(preference_keys::languageMode), QStringLiteral("en"));
        // Nothing read past the limit, nothing waited for.
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_EQ(pathState(path()), before);
        EXPECT_EQ(QDir(support).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("preferences.json")});
    }
}

TEST_F(JsonFilePreferenceStoreTest, APipePutInPlaceOfTheFileAfterItWasReadIsNotWrittenOver) {
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("support"))));
    writeFileBytes(path(), "{\"preferences.languageMode\": \"de\"}");
    JsonFilePreferenceStore store(path());
    ASSERT_EQ(store.string(preference_keys::languageMode), QStringLiteral("de"));
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_NO_THROW(store.setValue(preference_keys::languageMode, QStringLiteral("en")));
    EXPECT_EQ(pathState(path()), QStringLiteral("pipe"));
    EXPECT_TRUE(store.fileUnusable());
}

#endif

TEST(JsonFilePreferenceStoreLocationTest, TheFileLivesInTheApplicationSupportFolder) {
    EXPECT_TRUE(JsonFilePreferenceStore::defaultFilePath().endsWith(QStringLiteral("/preferences.json")));
}

}  // namespace
}  // namespace veltrion
