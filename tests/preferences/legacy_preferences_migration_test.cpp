/*
 * Runs the preferences migration on real files in a temporary folder and checks the status it
 * answers together with the bytes and file names it leaves behind. Most tests write a legacy and a
 * current file, call migrate() and compare the folder afterwards. Failures are injected through
 * the shared `files` object, which also records the paths read. The last tests go through the
 * folder lookup instead, and one of them needs a process of its own because the platform's
 * migration remembers its answer.
 */
#include "preferences/legacy_preferences_migration.h"

#include "preferences_migration_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace veltrion {
namespace {

using testing_support::FailingPreferencesFileSystem;
using testing_support::fileBytes;
using testing_support::folderEntries;
using testing_support::writeFile;
using Status = PreferencesMigrationStatus;

const QByteArray marker = preferencesMigrationMarkerKey().toUtf8();

class LegacyPreferencesMigrationTest : public ::testing::Test {
protected:
    // Every call shares the same `files`, so injected failures and recorded reads carry over from
    // one run to the next until a test resets them.
    Status migrate() {
        return migrateWindowsPreferencesAtPaths(supportFolder(), legacyPath(),
                                                PreferencesMigrationEnvironment{.fileSystem = files});
    }
    // The fixture does not create this folder. It comes into being through the migration or
    // through writeFile(), which lets a test put a plain file in its place.
    QString supportFolder() const { return root.path() + QStringLiteral("/support"); }
    QString currentPath() const { return supportFolder() + u'/' + preferencesFileName(); }
    QString legacyPath() const { return legacyPreferencesPath(root.path() + QStringLiteral("/roaming")); }
    QString lockPath() const { return supportFolder() + u'/' + preferencesMigrationLockFileName(); }

    // The support folder holds the lock file and the current file only.
    void expectCleanSupportFolder() const {
        // The whole listing is compared, so a temporary or quarantined file left behind fails the
        // check. The lock file is expected to stay after the lock is released.
        EXPECT_EQ(folderEntries(supportFolder()),
                  (QStringList{preferencesMigrationLockFileName(), preferencesFileName()}));
    }

    QTemporaryDir root;
    std::shared_ptr<FailingPreferencesFileSystem> files = std::make_shared<FailingPreferencesFileSystem>();
};

TEST(LegacyPreferencesNames, AreFixed) {
    // The names are spelled out as literals because files already on disk carry them: with another
    // marker key a finished migration would no longer be recognised, and with another path the
    // legacy file would not be found.
    EXPECT_EQ(preferencesMigrationMarkerKey(), QStringLiteral("velt.preferencesMigration.ombrevale.v1"));
    EXPECT_EQ(preferencesMigrationLockFileName(), QStringLiteral(".preferences-migration.lock"));
    EXPECT_EQ(legacyPreferencesPath(QStringLiteral("/r")), QStringLiteral("/r/Ombrevale/Veltrion/") +
                                                               preferencesFileName());
}

TEST(PreferencesMigrationStatusNotification, WarnsExactlyForTheStorageProblems) {
    QStringList warned;
    // Walking all the values of the enum also catches a status that starts to warn without being
    // in the expected list, which follows the enum's order.
    for (const Status status : enumValues<Status>())
        if (PreferencesMigrationStatusNotification::hasStartupStorageWarning(status)) warned.append(enumName(status));
    EXPECT_EQ(warned, (QStringList{"preferencesDirectoryUnavailable", "migrationLockUnavailable",
                                   "currentPreferencesUnreadable", "corruptCurrentPreferencesQuarantineFailed",
                                   "corruptCurrentPreferencesReplacementFailed", "unexpectedStartupFailure"}));
}

TEST_F(LegacyPreferencesMigrationTest, WithoutEitherFileWritesNothing) {
    EXPECT_EQ(migrate(), Status::noLegacyPreferences);
    EXPECT_EQ(folderEntries(supportFolder()), QStringList{preferencesMigrationLockFileName()});
}

TEST_F(LegacyPreferencesMigrationTest, MergesTheLegacyFileUnderTheCurrentOneOnce) {
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1,\"b\":2,\"list\":[\"x\",2.5,false]}"));
    writeFile(currentPath(), QByteArrayLiteral("{\"b\":3}"));
    EXPECT_EQ(migrate(), Status::migrated);
    // The key "b" is in both files: it keeps its legacy place, between "a" and "list", but takes
    // the current value 3. The marker comes last.
    EXPECT_EQ(fileBytes(currentPath()),
              "{\"a\":1,\"b\":3,\"list\":[\"x\",2.5,false],\"" + marker + "\":true}");
    EXPECT_EQ(fileBytes(legacyPath()), QByteArrayLiteral("{\"a\":1,\"b\":2,\"list\":[\"x\",2.5,false]}"));
    expectCleanSupportFolder();

    // A second start finds the marker and leaves the legacy file unread.
    files->reads.clear();
    EXPECT_EQ(migrate(), Status::alreadyMigrated);
    EXPECT_EQ(files->reads, QStringList{currentPath()});
}

TEST_F(LegacyPreferencesMigrationTest, MergesLargeFilesInLinearTime) {
    // 60000 keys each, half of them in both files: reading and merging by
    // a search of the ordered object per key took many seconds.
    auto numbered = [](int from, int to, int value) {
        // Gives an object with the keys k<from> to k<to - 1>, all with one value: numbered(0, 3,
        // 1) is {"k0":1,"k1":1,"k2":1}. The comma is left out after the last key.
        QByteArray bytes = "{";
        for (int i = from; i < to; ++i)
            bytes += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(value) + (i + 1 < to ? "," : "");
        return bytes + "}";
    };
    writeFile(legacyPath(), numbered(0, 60000, 1));
    writeFile(currentPath(), numbered(30000, 90000, 2));
    // Processor time, not wall time: a machine busy with other builds
    // stretches the wall clock several times over, not the work done.
    const std::clock_t start = std::clock();
    EXPECT_EQ(migrate(), Status::migrated);
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 10.0);
    // The legacy keys in their order with the current values over them,
    // then the current file's new keys, then the marker.
    const QByteArray merged = fileBytes(currentPath());
    EXPECT_TRUE(merged.startsWith("{\"k0\":1,\"k1\":1,"));
    // k30000 is the first key in both files, so the value turns from 1 to 2 exactly here. The next
    // check covers the other seam, where the last shared key k59999 meets k60000, which only the
    // current file has.
    EXPECT_TRUE(merged.contains(",\"k29999\":1,\"k30000\":2,"));
    EXPECT_TRUE(merged.contains(",\"k59999\":2,\"k60000\":2,"));
    EXPECT_TRUE(merged.endsWith(",\"k89999\":2,\"" + marker + "\":true}"));
}

TEST_F(LegacyPreferencesMigrationTest, MigratesWithoutACurrentFile) {
    writeFile(legacyPath(), QByteArrayLiteral("{\"preferences.languageMode\":\"de\"}"));
    EXPECT_EQ(migrate(), Status::migrated);
    EXPECT_EQ(fileBytes(currentPath()), "{\"preferences.languageMode\":\"de\",\"" + marker + "\":true}");
}

TEST_F(LegacyPreferencesMigrationTest, OnlyTheBooleanTrueMarksAFinishedMigration) {
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
    // The text "true" is not the boolean, so the merge runs, and the marker's old value is
    // replaced instead of the key appearing twice.
    writeFile(currentPath(), "{\"" + marker + "\":\"true\"}");
    EXPECT_EQ(migrate(), Status::migrated);
    EXPECT_EQ(fileBytes(currentPath()), "{\"a\":1,\"" + marker + "\":true}");

    writeFile(currentPath(), "{\"" + marker + "\":false}");
    EXPECT_EQ(migrate(), Status::migrated);
}

TEST_F(LegacyPreferencesMigrationTest, RecoversADamagedCurrentFileAndNeverMergesAfterwards) {
    // Four kinds of damage: an empty file, a byte that is not valid UTF-8 inside a string, JSON
    // that is cut off, and valid JSON whose top level is a list and not an object.
    for (const QByteArray& damaged : {QByteArray(), QByteArrayLiteral("{\"a\":\"\xff\"}"), QByteArrayLiteral("{"),
                                      QByteArrayLiteral("[]")}) {
        SCOPED_TRACE(damaged.toStdString());
        QTemporaryDir run;
        // Each round needs an empty folder, since the marker and the quarantined file of the round
        // before would change the result. After the swap `run` owns the old folder and deletes it
        // at the end of the round.
        root.swap(run);
        writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
        writeFile(currentPath(), damaged);
        EXPECT_EQ(migrate(), Status::corruptCurrentPreferencesRecovered);
        // The legacy file holds "a", yet only the marker is written: after a recovery the legacy
        // values are not brought in, neither now nor by the next run.
        EXPECT_EQ(fileBytes(currentPath()), "{\"" + marker + "\":true}");
        const QStringList entries = folderEntries(supportFolder());
        // The lock file, the new current file and the quarantined one, whose name extends the
        // current file's and so sorts after it. The assertion has to stop the test here, because
        // entries[2] is read next.
        ASSERT_EQ(entries.size(), 3);
        EXPECT_TRUE(entries[2].startsWith(preferencesFileName() + QStringLiteral(".corrupt-"))) << entries[2].toStdString();
        EXPECT_EQ(fileBytes(supportFolder() + u'/' + entries[2]), damaged);
        EXPECT_EQ(migrate(), Status::alreadyMigrated);
    }
}

TEST_F(LegacyPreferencesMigrationTest, ReportsWhatCouldNotBeRecovered) {
    writeFile(currentPath(), QByteArrayLiteral("{"));
    files->failing = {QStringLiteral("moveWithoutReplacing")};
    EXPECT_EQ(migrate(), Status::corruptCurrentPreferencesQuarantineFailed);
    // The damaged file could not be moved aside, so it must still be there unchanged and not be
    // overwritten.
    EXPECT_EQ(fileBytes(currentPath()), QByteArrayLiteral("{"));

    files->failing = {QStringLiteral("writeAndFlush")};
    EXPECT_EQ(migrate(), Status::corruptCurrentPreferencesReplacementFailed);
    const QStringList entries = folderEntries(supportFolder());
    // The lock file and the damaged bytes under their quarantine name. The injected write leaves a
    // partial file behind, so a count of two also shows that it was cleaned up.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(fileBytes(supportFolder() + u'/' + entries[1]), QByteArrayLiteral("{"));
}

TEST_F(LegacyPreferencesMigrationTest, UnreadableFilesEndInTheirStatusesAndChangeNothing) {
    QDir().mkpath(currentPath());  // a folder where the file should be
    EXPECT_EQ(migrate(), Status::currentPreferencesUnreadable);
    QDir().rmdir(currentPath());

    writeFile(currentPath(), QByteArrayLiteral("{\"b\":3}"));
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":"));
    EXPECT_EQ(migrate(), Status::legacyPreferencesUnreadable);
    EXPECT_EQ(fileBytes(currentPath()), QByteArrayLiteral("{\"b\":3}"));
    EXPECT_EQ(fileBytes(legacyPath()), QByteArrayLiteral("{\"a\":"));
}

TEST_F(LegacyPreferencesMigrationTest, AFolderThatCannotBeMadeOrLockedEndsInItsStatus) {
    writeFile(supportFolder(), QByteArrayLiteral("a file"));
    EXPECT_EQ(migrate(), Status::preferencesDirectoryUnavailable);
    // With the blocking file gone the folder can be made, so the second run gets as far as the
    // lock.
    QFile::remove(supportFolder());

    files->failing = {QStringLiteral("openLockFile")};
    EXPECT_EQ(migrate(), Status::migrationLockUnavailable);
}

TEST_F(LegacyPreferencesMigrationTest, ASecondProcessHoldingTheLockIsNotWaitedFor) {
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty()) GTEST_SKIP() << "flock is not installed";
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
    QDir().mkpath(supportFolder());

    QProcess holder;
    // flock runs the shell only once it holds the lock, so the word "held" on the output proves
    // that the lock is taken. cat then keeps the process, and with it the lock, alive until its
    // input is closed.
    holder.start(flock, {lockPath(), QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(migrate(), Status::migrationLockUnavailable);
    EXPECT_FALSE(QFile::exists(currentPath()));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(migrate(), Status::migrated);
}

TEST_F(LegacyPreferencesMigrationTest, AFailedMergeWriteIsThrownAfterTheLockIsReleased) {
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
    writeFile(currentPath(), QByteArrayLiteral("{\"b\":3}"));
    // The rename is the step that puts the merged file in place. When it fails the old current
    // file stays whole, the temporary file is gone, and the error reaches the caller as an
    // exception and not as a status.
    files->failing = {QStringLiteral("rename")};
    EXPECT_THROW(migrate(), NativeFileSystemError);
    EXPECT_EQ(fileBytes(currentPath()), QByteArrayLiteral("{\"b\":3}"));
    expectCleanSupportFolder();

    files->failing.clear();
    EXPECT_EQ(migrate(), Status::migrated);
}

TEST_F(LegacyPreferencesMigrationTest, AFailedReleaseOfTheLockWinsOverTheMigrationsAnswer) {
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
    // The first round does migrate, and the second finds the marker, but both answer that the lock
    // was unavailable. The status therefore does not tell whether the merge was written; the run
    // after the loop shows that it was.
    for (const QString& operation : {QStringLiteral("unlock"), QStringLiteral("close")}) {
        files->failing = {operation};
        EXPECT_EQ(migrate(), Status::migrationLockUnavailable);
    }
    // The lock did end with its file: a later start takes it.
    files->failing.clear();
    EXPECT_EQ(migrate(), Status::alreadyMigrated);
}

class FakeLocations : public PreferencesLocations {
public:
    std::optional<QString> roaming;
    QString support;
    bool supportThrows = false;

    std::optional<QString> roamingApplicationDataFolder() override { return roaming; }
    QString applicationSupportFolder() override {
        if (supportThrows) throw std::runtime_error("no folder");
        return support;
    }
};

TEST_F(LegacyPreferencesMigrationTest, LocatesBothFilesOrIsNotApplicable) {
    FakeLocations locations;
    locations.support = supportFolder();
    // Without a roaming folder the answer comes before anything is created, hence the check that
    // the support folder does not exist.
    EXPECT_EQ(migrateLegacyPreferencesAt(locations), Status::notApplicable);
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));

    locations.roaming = root.path() + QStringLiteral("/roaming");
    locations.supportThrows = true;
    EXPECT_EQ(migrateLegacyPreferencesAt(locations), Status::preferencesDirectoryUnavailable);

    locations.supportThrows = false;
    // An empty support folder path counts as not applicable, whereas a lookup that throws, as
    // above, counts as an unavailable directory.
    locations.support.clear();
    EXPECT_EQ(migrateLegacyPreferencesAt(locations), Status::notApplicable);

    locations.support = supportFolder();
    writeFile(legacyPath(), QByteArrayLiteral("{\"a\":1}"));
    EXPECT_EQ(migrateLegacyPreferencesAt(locations), Status::migrated);
}

// The platform's migration with its folders under `root`: whether the
// first call migrates and a second one in the same process answers the
// same without migrating again.
bool platformMigrationRunsOnce(const QString& root) {
    // Both variables must be set before the first call, because the platform's folders are looked
    // up from them and the answer is then kept for the process.
    qputenv("APPDATA", (root + QStringLiteral("/roaming")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    writeFile(legacyPreferencesPath(root + QStringLiteral("/roaming")), QByteArrayLiteral("{\"a\":1}"));

    const Status first = migrateLegacyWindowsPreferences();
    const QString current =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + preferencesFileName();
    // With the current file and its marker gone, a real second run would also answer `migrated`,
    // but it would write the file again. Only the missing file shows that the second answer was
    // remembered.
    QFile::remove(current);
    const Status second = migrateLegacyWindowsPreferences();
    return first == Status::migrated && second == Status::migrated && !QFile::exists(current);
}

TEST_F(LegacyPreferencesMigrationTest, ThePlatformMigrationRunsOncePerProcess) {
    // In a process of its own: another test of this program may have run
    // the migration already, and the folders it reads come from the
    // environment.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // so nothing that an earlier test left in memory is inherited. The child leaves through _Exit,
    // which runs no destructors, so it removes its temporary folder itself. The previous style is
    // put back for the tests that follow.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool once = platformMigrationRunsOnce(root.path());
            root.remove();
            std::_Exit(once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(PlatformPreferencesLocations, WithoutTheRoamingFolderThereIsNothingToMigrate) {
    // qgetenv() gives empty bytes both for an unset and for an empty variable, so its presence is
    // remembered separately. The variable is restored before the checks.
    const bool hadAppData = qEnvironmentVariableIsSet("APPDATA");
    const QByteArray oldAppData = qgetenv("APPDATA");
    qunsetenv("APPDATA");
    PlatformPreferencesLocations locations;
    const std::optional<QString> roaming = locations.roamingApplicationDataFolder();
    const Status status = migrateLegacyPreferencesAt(locations);
    if (hadAppData) qputenv("APPDATA", oldAppData);
    EXPECT_FALSE(roaming.has_value());
    EXPECT_EQ(status, Status::notApplicable);
}

}  // namespace
}  // namespace veltrion
