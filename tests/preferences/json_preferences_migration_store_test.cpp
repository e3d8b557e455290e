/*
 * Checks reading, atomic writing and quarantine of preference files against real files in a
 * temporary folder. A file system object shared by the fixture and the stores it builds lets a
 * test make a named operation fail, then look at what is left on disk. Reading answers with an
 * empty optional, an object or a typed exception; writing either replaces the target whole or
 * leaves its bytes alone. Quarantine builds on both: it moves the damaged file aside first, writes
 * the replacement second, and reports by status which of the two steps failed.
 */
#include "preferences/json_preferences_migration_store.h"

#include "preferences/json_file_preference_store.h"
#include "preferences/preferences_json.h"
#include "preferences_migration_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace veltrion {
namespace {

using testing_support::FailingPreferencesFileSystem;
using testing_support::fileBytes;
using testing_support::folderEntries;
using testing_support::writeFile;

// The test framework builds a new fixture for each test, so every test starts with an empty folder
// and with no failure set by an earlier one.
class JsonPreferencesMigrationStoreTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.path() + u'/' + name; }
    // Builds a new store on each call, but all of them share the one file system object, so a
    // change to files->failing reaches stores made later. The clock and the random number are
    // constants, which makes the generated names repeatable: a test can call quarantinePathFor()
    // again and get the very name an earlier store used.
    JsonPreferencesMigrationStore store() const {
        return JsonPreferencesMigrationStore(files, PreferencesMigrationNaming{[] { return qint64{1700000000123456}; },
                                                                             [] { return quint32{4294967295u}; }});
    }

    // Deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir folder;
    std::shared_ptr<FailingPreferencesFileSystem> files = std::make_shared<FailingPreferencesFileSystem>();
};

TEST_F(JsonPreferencesMigrationStoreTest, NamesTemporaryAndQuarantineFilesByTimeAndRandomNumber) {
    // The suffix is appended to the full file name, so the temporary file and the quarantined one
    // stay in the folder of the original. The random part here is the largest quint32, which shows
    // that it is printed unsigned and not as -1.
    EXPECT_EQ(store().temporaryPathFor(QStringLiteral("/p/preferences.json")),
              QStringLiteral("/p/preferences.json.migrating-1700000000123456-4294967295.tmp"));
    EXPECT_EQ(store().quarantinePathFor(QStringLiteral("/p/preferences.json")),
              QStringLiteral("/p/preferences.json.corrupt-1700000000123456-4294967295"));
}

TEST_F(JsonPreferencesMigrationStoreTest, ReadsNothingForAMissingFileAndTheObjectOfAGoodOne) {
    EXPECT_EQ(store().read(path(QStringLiteral("none.json"))), std::nullopt);
    // 18446744073709551615 is 2^64 - 1, which a signed 64-bit integer cannot hold and a double
    // would round. The key b stands before a to show that the order of the file is kept and not
    // sorted.
    writeFile(path(QStringLiteral("p.json")), QByteArrayLiteral("{\"b\":[1,\"x\",true],\"a\":18446744073709551615}"));
    const auto object = store().read(path(QStringLiteral("p.json")));
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->dump(), "{\"b\":[1,\"x\",true],\"a\":18446744073709551615}");

    // A repeated key keeps its first place and its last value; nesting up
    // to the limit is read.
    writeFile(path(QStringLiteral("p.json")), QByteArrayLiteral("{\"a\":1,\"b\":{\"c\":2,\"c\":[3]},\"a\":4}"));
    EXPECT_EQ(store().read(path(QStringLiteral("p.json")))->dump(), "{\"a\":4,\"b\":{\"c\":[3]}}");
    // The outer object counts as one level, so maxPreferencesJsonDepth - 1 arrays inside it reach
    // the limit exactly. With a limit of 3 this would be {"a":[[]]}.
    const QByteArray deepest = "{\"a\":" + QByteArray(maxPreferencesJsonDepth - 1, '[') +
                               QByteArray(maxPreferencesJsonDepth - 1, ']') + "}";
    writeFile(path(QStringLiteral("p.json")), deepest);
    EXPECT_EQ(QByteArray::fromStdString(store().read(path(QStringLiteral("p.json")))->dump()), deepest);
}

TEST_F(JsonPreferencesMigrationStoreTest, TellsEachKindOfDamagedContent) {
    // The order of the checks shows in the expected values: an empty file has its own kind while
    // blanks alone are invalid JSON, and a valid document whose root is no object is told apart
    // from broken text. The two texts holding a NUL pass their lengths, 15 and 11, because a plain
    // literal would end at the NUL. The nesting case has one array more than the deepest text that
    // is still read.
    const struct {
        QByteArray bytes;
        PreferencesContentCorruption corruption;
    } cases[] = {
        {QByteArray(), PreferencesContentCorruption::emptyFile},
        {QByteArrayLiteral("{\"a\":\"\xff\"}"), PreferencesContentCorruption::invalidUtf8},
        {QByteArrayLiteral("{\"a\":\"\xc0\xaf\"}"), PreferencesContentCorruption::invalidUtf8},      // overlong
        {QByteArrayLiteral("{\"a\":\"\xed\xa0\x80\"}"), PreferencesContentCorruption::invalidUtf8},  // surrogate
        {QByteArrayLiteral("{\"a\":\"\xe2\x82\"}"), PreferencesContentCorruption::invalidUtf8},      // cut short
        {QByteArrayLiteral("{\"a\":1"), PreferencesContentCorruption::invalidJson},
        {QByteArrayLiteral("{} {}"), PreferencesContentCorruption::invalidJson},
        {QByteArrayLiteral("   "), PreferencesContentCorruption::invalidJson},
        // The parser alone would stop at the NUL and drop what follows.
        {QByteArray("{\"a\":1}\0{\"b\":2}", 15), PreferencesContentCorruption::invalidJson},
        {QByteArray("{\"a\":\"x\0y\"}", 11), PreferencesContentCorruption::invalidJson},
        // Deeper than preferences ever nest.
        {"{\"a\":" + QByteArray(maxPreferencesJsonDepth, '[') + QByteArray(maxPreferencesJsonDepth, ']') + "}",
         PreferencesContentCorruption::invalidJson},
        {QByteArray(100000, '[') + QByteArray(100000, ']'), PreferencesContentCorruption::invalidJson},
        {QByteArrayLiteral("[1,2]"), PreferencesContentCorruption::invalidRootType},
        {QByteArrayLiteral("\"text\""), PreferencesContentCorruption::invalidRootType},
        {QByteArrayLiteral("null"), PreferencesContentCorruption::invalidRootType},
    };
    for (const auto& entry : cases) {
        // Names the failing case in the output, since all of them run through the same lines.
        SCOPED_TRACE(entry.bytes.toStdString());
        writeFile(path(QStringLiteral("p.json")), entry.bytes);
        try {
            // The result is dropped because a return of any kind is already the failure; the next
            // line records it and the loop goes on with the other cases.
            store().read(path(QStringLiteral("p.json")));
            ADD_FAILURE() << "read a damaged file";
        } catch (const PreferencesContentException& error) {
            EXPECT_EQ(error.corruption(), entry.corruption);
        }
    }
}

TEST_F(JsonPreferencesMigrationStoreTest, PassesErrorsOfTheFileSystemOn) {
    // A folder under the file's name exists but cannot be read as a file. The error must come
    // through as it is, neither taken for a missing file nor reported as damaged content.
    QDir(folder.path()).mkdir(QStringLiteral("p.json"));
    EXPECT_THROW(store().read(path(QStringLiteral("p.json"))), NativeFileSystemError);
}

TEST_F(JsonPreferencesMigrationStoreTest, WritesAtomicallyIntoNewFoldersAndLeavesNoTemporaryFile) {
    const QString target = path(QStringLiteral("a/b/p.json"));
    store().writeAtomically(target, PreferencesObject{{"k", 1.5}, {"ü", "ä"}});
    EXPECT_EQ(fileBytes(target), QByteArray("{\"k\":1.5,\"\xc3\xbc\":\"\xc3\xa4\"}"));
    EXPECT_EQ(folderEntries(path(QStringLiteral("a/b"))), QStringList{QStringLiteral("p.json")});

    // The second write meets an existing target and must replace it whole; nothing of the longer
    // first text may remain.
    store().writeAtomically(target, PreferencesObject{{"k", 2}});
    EXPECT_EQ(fileBytes(target), QByteArray("{\"k\":2}"));
}

TEST_F(JsonPreferencesMigrationStoreTest, WritesNoFileLargerThanAStartReads) {
    const QString target = path(QStringLiteral("p.json"));
    // {"k":"..."} of exactly the size read, and one byte more.
    const auto ofSize = [](qint64 size) {
        // The frame {"k":""} takes 8 bytes, and each x adds one without escaping. A size of 100
        // therefore needs 92 letters.
        return PreferencesObject{{"k", std::string(static_cast<std::size_t>(size) - 8, 'x')}};
    };
    store().writeAtomically(target, ofSize(JsonFilePreferenceStore::maxFileBytes));
    EXPECT_EQ(fileBytes(target).size(), JsonFilePreferenceStore::maxFileBytes);
    EXPECT_THROW(store().writeAtomically(target, ofSize(JsonFilePreferenceStore::maxFileBytes + 1)),
                 PreferencesFileTooLargeError);
    // The refused write leaves the earlier file of the full size in place, and the folder listing
    // shows that no temporary file stayed behind either.
    EXPECT_EQ(fileBytes(target).size(), JsonFilePreferenceStore::maxFileBytes);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("p.json")});
}

TEST_F(JsonPreferencesMigrationStoreTest, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
    const QString target = path(QStringLiteral("p.json"));
    // Each round lets a different step of the write fail. The old content is written anew at the
    // start of a round, so the checks after the catch do not depend on the round before.
    for (const QString& operation : {QStringLiteral("writeAndFlush"), QStringLiteral("readBack"),
                                     QStringLiteral("rename")}) {
        SCOPED_TRACE(operation.toStdString());
        writeFile(target, QByteArrayLiteral("{\"old\":true}"));
        // Assigning the whole set also clears the operation of the previous round, so one step
        // fails at a time.
        files->failing = {operation};
        try {
            store().writeAtomically(target, PreferencesObject{{"new", true}});
            ADD_FAILURE() << "write succeeded";
        } catch (const PreferencesFormatError& error) {
            // This exception type belongs to the read-back step: the temporary file is checked
            // before it may take the place of the target.
            EXPECT_EQ(operation, QStringLiteral("readBack"));
            EXPECT_EQ(error.message(), QStringLiteral("Temporary preferences are invalid."));
        } catch (const NativeFileSystemError& error) {
            if (operation == QStringLiteral("rename")) {
                EXPECT_EQ(error.message(), QStringLiteral("Atomic preferences replacement failed"));
                // The error names the target and not the temporary file, whose generated name
                // would tell the caller little.
                EXPECT_EQ(error.path(), target);
            }
        }
        EXPECT_EQ(fileBytes(target), QByteArrayLiteral("{\"old\":true}"));
        EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("p.json")});
    }
}

TEST_F(JsonPreferencesMigrationStoreTest, QuarantinesADamagedFileAndWritesTheReplacement) {
    const QString current = path(QStringLiteral("p.json"));
    writeFile(current, QByteArrayLiteral("{broken"));
    // The text is cut off JSON, but the method is told to replace the file and gives its outcome
    // as a status instead of throwing.
    EXPECT_EQ(store().quarantineAndReplace(current, PreferencesObject{{"m", true}}),
              PreferencesRecoveryStatus::recovered);
    EXPECT_EQ(fileBytes(current), QByteArrayLiteral("{\"m\":true}"));
    EXPECT_EQ(fileBytes(store().quarantinePathFor(current)), QByteArrayLiteral("{broken"));
    // The two entries are the replacement and the quarantined original, so no temporary file is
    // left.
    EXPECT_EQ(folderEntries(folder.path()).size(), 2);
}

TEST_F(JsonPreferencesMigrationStoreTest, NeverMovesOverAnExistingQuarantineFile) {
    const QString current = path(QStringLiteral("p.json"));
    writeFile(current, QByteArrayLiteral("{broken"));
    // The constant clock and random number make this clash certain: the store will pick exactly
    // the name that is taken here.
    writeFile(store().quarantinePathFor(current), QByteArrayLiteral("earlier"));
    EXPECT_EQ(store().quarantineAndReplace(current, PreferencesObject{{"m", true}}),
              PreferencesRecoveryStatus::quarantineFailed);
    // When the damaged file cannot be set aside, no replacement is written, since that would
    // destroy the sole copy of its bytes.
    EXPECT_EQ(fileBytes(current), QByteArrayLiteral("{broken"));
    EXPECT_EQ(fileBytes(store().quarantinePathFor(current)), QByteArrayLiteral("earlier"));

    // The move itself refuses an existing target too (a name taken between
    // the check and the move).
    EXPECT_THROW(files->moveWithoutReplacing(current, store().quarantinePathFor(current)), NativeFileSystemError);
    EXPECT_EQ(fileBytes(current), QByteArrayLiteral("{broken"));
}

TEST_F(JsonPreferencesMigrationStoreTest, KeepsTheDamagedFileWhenMovingOrReplacingFails) {
    const QString current = path(QStringLiteral("p.json"));
    writeFile(current, QByteArrayLiteral("{broken"));
    // The move fails before anything has changed, so the damaged file is still in place and serves
    // the second attempt below.
    files->failing = {QStringLiteral("moveWithoutReplacing")};
    EXPECT_EQ(store().quarantineAndReplace(current, PreferencesObject{{"m", true}}),
              PreferencesRecoveryStatus::quarantineFailed);
    EXPECT_EQ(fileBytes(current), QByteArrayLiteral("{broken"));

    // Replacing the set lets the move work again, so this attempt gets past the quarantine and
    // fails when the replacement is put in place.
    files->failing = {QStringLiteral("rename")};
    EXPECT_EQ(store().quarantineAndReplace(current, PreferencesObject{{"m", true}}),
              PreferencesRecoveryStatus::replacementFailed);
    EXPECT_EQ(fileBytes(store().quarantinePathFor(current)), QByteArrayLiteral("{broken"));
    // The single entry shows that the damaged file is not moved back and the temporary file is
    // removed. After this status there is no file under the current name, and the old bytes are
    // found under the quarantine name.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QFileInfo(store().quarantinePathFor(current)).fileName()});
}

}  // namespace
}  // namespace veltrion
