#include "preferences/json_file_preference_store.h"

#include "preferences/key_value_preference_stores.h"
#include "preferences/preferences_json.h"
#include "project_io/safe_project_file_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace veltrion {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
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
        writeFile(path(), damaged);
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
    writeFile(path(), nestedPreferences(maxPreferencesJsonDepth));
    {
        JsonFilePreferenceStore store(path());
        EXPECT_FALSE(store.fileUnusable());
        EXPECT_NO_THROW(store.setValue(preference_keys::lengthDisplaySystem, QStringLiteral("imperial")));
    }
    EXPECT_EQ(JsonFilePreferenceStore(path()).string(preference_keys::lengthDisplaySystem), QStringLiteral("imperial"));

    // Reading many keys by searching the ordered object for each one took
    // seconds; linear work takes a few milliseconds.
    writeFile(path(), manyKeys(80000));
    QElapsedTimer timer;
    timer.start();
    JsonFilePreferenceStore store(path());
    EXPECT_EQ(store.string(preference_keys::languageMode), QStringLiteral("de"));
    EXPECT_EQ(store.real(QStringLiteral("key.79999")), 79999.0);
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

TEST(JsonFilePreferenceStoreLocationTest, TheFileLivesInTheApplicationSupportFolder) {
    EXPECT_TRUE(JsonFilePreferenceStore::defaultFilePath().endsWith(QStringLiteral("/preferences.json")));
}

}  // namespace
}  // namespace veltrion
