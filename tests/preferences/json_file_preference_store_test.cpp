#include "preferences/json_file_preference_store.h"

#include "preferences/key_value_preference_stores.h"
#include "project_io/safe_project_file_writer.h"

#include <gtest/gtest.h>

#include <QDir>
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

TEST_F(JsonFilePreferenceStoreTest, ADamagedFileIsNeverWrittenOver) {
    const QByteArray cases[] = {"{\"preferences.languageMode\": \"de\"", "[1, 2]", "\xff\xfe garbage"};
    for (const QByteArray& damaged : cases) {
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
