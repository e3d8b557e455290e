/*
 * Tests how a project file is saved without losing the previous content, first on a fake file
 * system and then on the real one. The fake holds its files in a map, logs its operations and
 * fails the steps a test names, which makes each stage of a save observable: resolve links, check
 * the target, write a temporary file, keep a backup, rename, flush the folder, clean up. The tests
 * on the real file system check that its operations keep the promises the writer builds on,
 * including permissions, groups, links and name limits. The Unix-only ones change access rights
 * and restore them before the temporary folder is removed.
 */
#include "project_io/safe_project_file_writer.h"

#include "project_io/fake_project_native_file_system.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#include <map>
#include <memory>
#include <optional>

namespace veltrion {
namespace {

using testing_support::FakeProjectNativeFileSystem;

// The writer's files lie beside the target and are called target name, token, then tmp or bak.
// With the fixed token t these paths are known in advance.
const QString target = QStringLiteral("/p/cable.velt");
const QString temporary = QStringLiteral("/p/cable.velt.t.tmp");
const QString backup = QStringLiteral("/p/cable.velt.t.bak");
const QByteArray oldBytes("old content");
const QByteArray newBytes("new content");

// Runs one write with the token "t"; returns the failing step's error text
// ("rename /p/...") or nothing when the write succeeded.
std::optional<QString> writeWith(FakeProjectNativeFileSystem& files) {
    // The empty deleter lets the writer use a fake that lives on the test's stack. That holds
    // because the writer ends with this function, before the fake does.
    const std::shared_ptr<ProjectNativeFileSystem> borrowed(&files, [](ProjectNativeFileSystem*) {});
    SafeProjectFileWriter writer(borrowed, [] { return QStringLiteral("t"); });
    try {
        writer.write(target, newBytes);
        return std::nullopt;
    } catch (const NativeFileSystemError& error) {
        // Message and path joined by a space have the same form as the entries of the fake's
        // failing set, so a case can use one string both to cause and to expect a failure.
        return error.message() + u' ' + error.path();
    }
}

// One scripted save. An entry of failing names an operation and its first path, so renaming the
// temporary file and renaming the backup can fail independently. An empty error means the write
// must return normally. filesAfterwards is the complete content of the file system, so a leftover
// file fails the case too.
struct OutcomeCase {
    const char* what;
    bool targetExists;
    std::set<QString> failing;
    // Makes a failed rename also remove the target, the worst a replacing rename could do; the
    // writer must then restore the backup.
    bool failedRenameLosesTarget;
    std::optional<QString> error;
    std::map<QString, QByteArray> filesAfterwards;
};

// The error must be that of the step that stopped the save, whatever goes wrong later. If the
// rename fails and the target is lost, the backup is moved back; if that fails too, the backup
// stays as the last copy of the old content while the temporary file is still removed. A failure
// to delete the backup after a successful save is no error. A failed write leaves one byte behind,
// which is why the clean-up case expects the first byte of the new content.
TEST(SafeProjectFileWriter, EveryFailureLeavesTheOldOrTheNewContent) {
    const std::vector<OutcomeCase> cases = {
        {"nothing fails", true, {}, false, std::nullopt, {{target, newBytes}}},
        {"nothing fails, new file", false, {}, false, std::nullopt, {{target, newBytes}}},
        {"writing the temporary file",
         true,
         {QStringLiteral("writeAndFlush ") + temporary},
         false,
         QStringLiteral("writeAndFlush ") + temporary,
         {{target, oldBytes}}},
        {"keeping the backup",
         true,
         {QStringLiteral("linkOrCopy ") + target},
         false,
         QStringLiteral("linkOrCopy ") + target,
         {{target, oldBytes}}},
        {"replacing the target, target intact",
         true,
         {QStringLiteral("rename ") + temporary},
         false,
         QStringLiteral("rename ") + temporary,
         {{target, oldBytes}}},
        {"replacing the target, target lost, restored",
         true,
         {QStringLiteral("rename ") + temporary},
         true,
         QStringLiteral("rename ") + temporary,
         {{target, oldBytes}}},
        {"replacing the target, target lost, restore fails",
         true,
         {QStringLiteral("rename ") + temporary, QStringLiteral("rename ") + backup},
         true,
         QStringLiteral("rename ") + temporary,
         {{backup, oldBytes}}},
        {"deleting the backup after success",
         true,
         {QStringLiteral("deleteIfExists ") + backup},
         false,
         std::nullopt,
         {{target, newBytes}, {backup, oldBytes}}},
        // A clean-up that fails too (a read-only folder) must not hide why
        // the save failed.
        {"clean-up after a failure",
         true,
         {QStringLiteral("writeAndFlush ") + temporary, QStringLiteral("deleteIfExists ") + temporary,
          QStringLiteral("deleteIfExists ") + backup},
         false,
         QStringLiteral("writeAndFlush ") + temporary,
         {{target, oldBytes}, {temporary, newBytes.left(1)}}},
        {"clean-up after a failed backup",
         true,
         {QStringLiteral("linkOrCopy ") + target, QStringLiteral("deleteIfExists ") + temporary},
         false,
         QStringLiteral("linkOrCopy ") + target,
         {{target, oldBytes}, {temporary, newBytes}}},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeProjectNativeFileSystem files;
        // Indexing the map creates the entry, so this must not run for a case without a target.
        if (c.targetExists) files.files[target] = oldBytes;
        files.failing = c.failing;
        files.failedRenameLosesTarget = c.failedRenameLosesTarget;
        EXPECT_EQ(writeWith(files), c.error);
        EXPECT_EQ(files.files, c.filesAfterwards);
    }
}

// Compares the whole log, so an added, missing or swapped step fails. The new content is written
// and flushed before the backup is made, and the backup is deleted only after the folder flush.
// The temporary name is deleted at the end even though the rename has already used it up.
TEST(SafeProjectFileWriter, ReplacesTheTargetInOneStepAfterKeepingABackup) {
    FakeProjectNativeFileSystem files;
    files.files[target] = oldBytes;
    ASSERT_EQ(writeWith(files), std::nullopt);
    // The target is never moved away: its name holds the old content until
    // the new file replaces it.
    EXPECT_EQ(files.log, (QStringList{
                             QStringLiteral("resolveLinks ") + target,
                             QStringLiteral("exists ") + target,
                             QStringLiteral("isWritable ") + target,
                             QStringLiteral("writeAndFlush ") + temporary,
                             QStringLiteral("linkOrCopy ") + target + QStringLiteral(" -> ") + backup,
                             QStringLiteral("rename ") + temporary + QStringLiteral(" -> ") + target,
                             QStringLiteral("flushFolder ") + target,
                             QStringLiteral("deleteIfExists ") + temporary,
                             QStringLiteral("deleteIfExists ") + backup,
                         }));
    // The new file takes the permissions of the one it replaces.
    EXPECT_EQ(files.permissionsTakenFrom, (std::map<QString, QString>{{temporary, target}}));

    // Without an earlier file there is nothing to back up and no permissions to take, which the
    // writer signals with an empty path.
    FakeProjectNativeFileSystem fresh;
    ASSERT_EQ(writeWith(fresh), std::nullopt);
    EXPECT_FALSE(fresh.log.join(u'\n').contains(QStringLiteral("linkOrCopy")));
    EXPECT_EQ(fresh.permissionsTakenFrom, (std::map<QString, QString>{{temporary, QString()}}));
}

// A failed folder flush comes after the rename, so the save can be neither undone nor reported as
// complete. It has its own error type, which tells the caller where the new content is and where
// the old one is kept.
TEST(SafeProjectFileWriter, AFailedFolderFlushKeepsTheBackupAndSaysTheNewContentIsInPlace) {
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists);
        auto files = std::make_shared<FakeProjectNativeFileSystem>();
        if (targetExists) files->files[target] = oldBytes;
        files->failing = {QStringLiteral("flushFolder ") + target};
        SafeProjectFileWriter writer(files, [] { return QStringLiteral("t"); });
        try {
            writer.write(target, newBytes);
            ADD_FAILURE() << "no error";
        } catch (const ProjectFileNotDurableError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("flushFolder"));
            EXPECT_EQ(error.path(), target);
            EXPECT_EQ(error.targetPath(), target);
            // A new file replaced nothing, so there is no backup to name and the path is empty.
            EXPECT_EQ(error.backupPath(), targetExists ? backup : QString());
        }
        // The name holds the new content, and the previous content stays
        // until the new one is known to be durable.
        std::map<QString, QByteArray> expected{{target, newBytes}};
        if (targetExists) expected[backup] = oldBytes;
        EXPECT_EQ(files->files, expected);
    }
    // The text extends that of the underlying error: what failed, the reason in brackets, the
    // path, then where both contents are.
    EXPECT_EQ(ProjectFileNotDurableError(NativeFileSystemError(QStringLiteral("Could not flush folder"),
                                                               QStringLiteral("/p"), QStringLiteral("I/O error")),
                                         target, backup)
                  .toString(),
              QStringLiteral("FileSystemError: Could not flush folder (I/O error): /p; the new content is at "
                             "/p/cable.velt but may not survive a crash; the previous content is kept at ") +
                  backup);
}

// Follows the list of backups the writer still has to remove. It is kept per target and shared
// between copies of a writer, and an entry leaves it once its file is really gone.
TEST(SafeProjectFileWriter, TheNextDurableSaveOfTheFileRemovesBackupsKeptAfterFailedFlushes) {
    auto files = std::make_shared<FakeProjectNativeFileSystem>();
    const QString other = QStringLiteral("/p/other.velt");
    files->files[target] = oldBytes;
    files->files[other] = oldBytes;
    int tokens = 0;
    // The counter gives each save its own token, so backups of successive saves do not collide.
    // The copy made below calls the same counter.
    const SafeProjectFileWriter writer(files, [&] { return QStringLiteral("t%1").arg(++tokens); });
    const auto backupOf = [](const QString& path, int token) { return path + QStringLiteral(".t%1.bak").arg(token); };
    const QString flushFails = QStringLiteral("flushFolder ") + target;

    // Two saves whose flush fails each keep the content they replaced.
    files->failing = {flushFails};
    // Token 1 keeps the old content and token 2 keeps first, the content the second save replaced.
    // Only the flush for the target fails; the one for the other file has a different key.
    EXPECT_THROW(writer.write(target, QByteArray("first")), ProjectFileNotDurableError);
    EXPECT_THROW(writer.write(target, QByteArray("second")), ProjectFileNotDurableError);
    EXPECT_EQ(files->files, (std::map<QString, QByteArray>{{target, QByteArray("second")},
                                                           {backupOf(target, 1), oldBytes},
                                                           {backupOf(target, 2), QByteArray("first")},
                                                           {other, oldBytes}}));

    // A durable save of another file leaves them; a copy of the writer
    // knows them too. Its removal of one of them fails: that one stays.
    files->failing = {QStringLiteral("deleteIfExists ") + backupOf(target, 1)};
    // This assignment of failures replaced the earlier one, so flushes work again. The save uses
    // token 3 and removes its own backup, which leaves the two targets and the two kept backups.
    writer.write(other, newBytes);
    EXPECT_EQ(files->files.size(), 4u);
    const SafeProjectFileWriter copy = writer;
    // The copy removes its own backup and the one of token 2, but fails on that of token 1. It
    // could not know of either if the list belonged to one writer object.
    copy.write(target, QByteArray("third"));
    EXPECT_EQ(files->files, (std::map<QString, QByteArray>{{target, QByteArray("third")},
                                                           {backupOf(target, 1), oldBytes},
                                                           {other, newBytes}}));

    // The next durable save removes it.
    files->failing.clear();
    // The original writer must still have token 1 on its list after the copy's failed attempt.
    writer.write(target, newBytes);
    EXPECT_EQ(files->files, (std::map<QString, QByteArray>{{target, newBytes}, {other, newBytes}}));
}

// Here the backup is left over because deleting it fails, not because of a flush. It must go onto
// the same list and be tried again by later durable saves.
TEST(SafeProjectFileWriter, ABackupWhoseRemovalFailsAfterADurableSaveIsRemovedByALaterOne) {
    auto files = std::make_shared<FakeProjectNativeFileSystem>();
    files->files[target] = oldBytes;
    int tokens = 0;
    const SafeProjectFileWriter writer(files, [&] { return QStringLiteral("t%1").arg(++tokens); });
    const QString firstBackup = target + QStringLiteral(".t1.bak");
    files->failing = {QStringLiteral("deleteIfExists ") + firstBackup};

    // The save stands; only its backup is left.
    writer.write(target, QByteArray("first"));
    EXPECT_EQ(files->files,
              (std::map<QString, QByteArray>{{target, QByteArray("first")}, {firstBackup, oldBytes}}));
    // Tried again by the next durable save, and kept while it fails.
    files->log.clear();
    // The log was cleared just before, so the deletion found in it belongs to this save and not to
    // the first one. The backup of token 2 is removed as usual.
    writer.write(target, QByteArray("second"));
    EXPECT_TRUE(files->log.contains(QStringLiteral("deleteIfExists ") + firstBackup));
    EXPECT_EQ(files->files,
              (std::map<QString, QByteArray>{{target, QByteArray("second")}, {firstBackup, oldBytes}}));
    // A save whose flush fails leaves it, as it leaves its own backup.
    files->failing = {QStringLiteral("flushFolder ") + target};
    // The new content is not known to be durable here, so no older copy may be given up, even
    // though deleting would now work.
    EXPECT_THROW(writer.write(target, QByteArray("third")), ProjectFileNotDurableError);
    EXPECT_EQ(files->files.count(firstBackup), 1u);

    files->failing.clear();
    // Removes what has piled up: the backups of tokens 1 and 3 and that of this save.
    writer.write(target, newBytes);
    EXPECT_EQ(files->files, (std::map<QString, QByteArray>{{target, newBytes}}));
}

TEST(SafeProjectFileWriter, RefusesAProtectedTargetBeforeWritingAnything) {
    FakeProjectNativeFileSystem files;
    files.files[target] = oldBytes;
    files.readOnly = {target};
    // The text names no operation of the fake, because nothing failed: the writer itself refuses
    // after asking whether the target is writable.
    EXPECT_EQ(writeWith(files), QStringLiteral("File is read-only ") + target);
    EXPECT_EQ(files.files, (std::map<QString, QByteArray>{{target, oldBytes}}));
    EXPECT_FALSE(files.log.join(u'\n').contains(QStringLiteral("writeAndFlush")));
}

// The temporary file must lie in the folder of the final target, /p, and not beside the link in
// /q. A rename within one folder stays on one file system, which replacing in one step depends on.
TEST(SafeProjectFileWriter, WritesThroughLinksBesideTheFileTheyName) {
    FakeProjectNativeFileSystem files;
    const QString link = QStringLiteral("/q/link.velt");
    files.links = {{link, QStringLiteral("/q/second.velt")}, {QStringLiteral("/q/second.velt"), target}};
    files.files[target] = oldBytes;
    const std::shared_ptr<ProjectNativeFileSystem> borrowed(&files, [](ProjectNativeFileSystem*) {});
    SafeProjectFileWriter(borrowed, [] { return QStringLiteral("t"); }).write(link, newBytes);
    EXPECT_EQ(files.files, (std::map<QString, QByteArray>{{target, newBytes}}));
    EXPECT_TRUE(files.log.contains(QStringLiteral("writeAndFlush ") + temporary));
    // One resolution serves the whole save, so a link changed halfway cannot send later steps to
    // another file.
    EXPECT_EQ(files.log.filter(QStringLiteral("resolveLinks")).size(), 1);
}

// The suffix with token and ending, .t.tmp, takes 6 characters and must survive whole; the
// target's name gives way. With a limit of 15, cable.velt is cut to 9 characters, cable.vel. With
// a limit of 9, three UTF-16 units remain for the wide name, and the third would be half of a
// pair, so ab is left. At a limit of 6 nothing of the name remains.
TEST(SafeProjectFileWriter, ShortensItsFileNamesWhereTheFolderAllowsNoLongerOnes) {
    struct Case {
        const char* what;
        QString name;
        qsizetype limit;
        QString temporaryName;
    };
    const QString longName = QString(245, u'k') + QStringLiteral(".velt");
    // A character outside the basic plane is never cut in half.
    const QString wideName = QStringLiteral("ab\U0001F50Ccd.velt");
    const std::vector<Case> cases = {
        {"fits", QStringLiteral("cable.velt"), 255, QStringLiteral("cable.velt.t.tmp")},
        {"exactly fits", QStringLiteral("cable.velt"), 16, QStringLiteral("cable.velt.t.tmp")},
        {"one too long", QStringLiteral("cable.velt"), 15, QStringLiteral("cable.vel.t.tmp")},
        {"250 characters", longName, 255, longName.left(249) + QStringLiteral(".t.tmp")},
        {"name at the limit", longName, 250, longName.left(244) + QStringLiteral(".t.tmp")},
        {"surrogate pair", wideName, 9, QStringLiteral("ab.t.tmp")},
        {"only the token fits", QStringLiteral("cable.velt"), 6, QStringLiteral(".t.tmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QStringLiteral("/p/") + c.name;
        auto files = std::make_shared<FakeProjectNativeFileSystem>();
        files->maxFileNameLength = c.limit;
        files->files[path] = oldBytes;
        SafeProjectFileWriter(files, [] { return QStringLiteral("t"); }).write(path, newBytes);
        EXPECT_TRUE(files->log.contains(QStringLiteral("writeAndFlush /p/") + c.temporaryName)) << files->log.join(u'\n').toStdString();
        QString backupName = c.temporaryName;
        // Both endings have three letters, so the backup must be cut at the same place as the
        // temporary file.
        backupName.replace(backupName.size() - 3, 3, QStringLiteral("bak"));
        EXPECT_TRUE(files->log.contains(QStringLiteral("linkOrCopy ") + path + QStringLiteral(" -> /p/") + backupName));
        // Shortening applies to the helper files; the target keeps its full name.
        EXPECT_EQ(files->files, (std::map<QString, QByteArray>{{path, newBytes}}));
    }
}

TEST(SafeProjectFileWriter, NamesItsFilesAfterTheTargetAndOneTimeToken) {
    auto files = std::make_shared<FakeProjectNativeFileSystem>();
    int tokensMade = 0;
    // Counts its calls: a single write must ask for one token.
    SafeProjectFileWriter writer(files, [&] {
        ++tokensMade;
        return projectFileTimeToken(1704067200000000);  // 2024-01-01 00:00:00 UTC
    });
    QByteArray bytes("abc");
    writer.write(QStringLiteral("C:\\p\\cable.velt"), bytes);
    // Changing the caller's array afterwards must not reach the saved content, which is still abc
    // below.
    bytes[0] = 'x';

    EXPECT_EQ(tokensMade, 1);
    EXPECT_TRUE(files->log.contains(QStringLiteral("writeAndFlush C:\\p\\cable.velt.gs1hnx62o0.tmp")));
    EXPECT_EQ(files->files.at(QStringLiteral("C:\\p\\cable.velt")), QByteArray("abc"));
}

// The digits run from 0 to 9 and then a to z, so 35 is z and 36 carries over to 10. Lower case
// alone keeps names distinct where a file system ignores case.
TEST(SafeProjectFileWriter, TimeTokensAreMicrosecondsInLowerCaseBase36) {
    EXPECT_EQ(projectFileTimeToken(1704067200000000), QStringLiteral("gs1hnx62o0"));
    EXPECT_EQ(projectFileTimeToken(0), QStringLiteral("0"));
    EXPECT_EQ(projectFileTimeToken(35), QStringLiteral("z"));
    EXPECT_EQ(projectFileTimeToken(36), QStringLiteral("10"));
    const QString now = currentProjectFileTimeToken();
    // Ten digits cover values from 36^9 to just below 36^10 microseconds after 1970, about 3.2 to
    // 116 years.
    EXPECT_EQ(now.size(), 10);  // from 1973 to 2085
    for (const QChar c : now) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) << int(c.unicode());
}

// The local file system.

QByteArray contentOf(const QString& path) {
    // The marker text keeps a file that cannot be opened from passing for an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

// Hidden entries are listed too, so a leftover whose name starts with a dot is noticed. Sorting by
// name gives a fixed order to compare with.
QStringList entriesOf(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Each call makes a separate writer, so a save in one step of a test does not rely on what an
// earlier writer remembered.
SafeProjectFileWriter localWriter() {
    return SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken);
}

// Covers both ways through a save: the first write creates the file, the second replaces it and
// must remove its backup.
TEST(IoProjectNativeFileSystem, SavesNewAndExistingFilesLeavingOnlyTheTarget) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Non-ASCII names must reach the system unchanged.
    const QString path = folder.filePath(QStringLiteral("Kabel Ä€ 電線.velt"));

    localWriter().write(path, QByteArray("first"));
    EXPECT_EQ(contentOf(path), QByteArray("first"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Kabel Ä€ 電線.velt")});

    localWriter().write(path, QByteArray("second, longer"));
    EXPECT_EQ(contentOf(path), QByteArray("second, longer"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Kabel Ä€ 電線.velt")});
}

TEST(IoProjectNativeFileSystem, AFailedSaveLeavesTheTargetAndNoTemporaryFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder under the project's name can be neither backed up nor replaced.
    const QString path = folder.filePath(QStringLiteral("cable.velt"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("cable.velt")));

    // Whichever step fails first, the folder under the target's name must remain and the helper
    // files must be gone.
    EXPECT_THROW(localWriter().write(path, QByteArray("new")), NativeFileSystemError);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("cable.velt")});

    // A missing parent folder is an error; the writer must not create it, as the unchanged listing
    // shows.
    EXPECT_THROW(localWriter().write(folder.filePath(QStringLiteral("missing/cable.velt")), QByteArray("new")),
                 NativeFileSystemError);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("cable.velt")});
}

// Calls the operations one by one in the order a save uses them, so a broken promise shows up at
// its source and not as a failed save.
TEST(IoProjectNativeFileSystem, OperationsDoWhatTheWriterReliesOn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    IoProjectNativeFileSystem files;
    const QString a = folder.filePath(QStringLiteral("a"));
    const QString b = folder.filePath(QStringLiteral("b"));
    const QString kept = folder.filePath(QStringLiteral("kept"));

    files.writeAndFlush(a, QByteArray("a long first content"), QString());
    files.writeAndFlush(a, QByteArray("old"), QString());  // truncates
    EXPECT_TRUE(files.exists(a));
    EXPECT_FALSE(files.exists(b));
    EXPECT_EQ(contentOf(a), QByteArray("old"));

    // The backup name keeps the old content when the file is replaced.
    files.linkOrCopy(a, kept);
    // A taken backup name must be refused, not overwritten, since the file there may be the last
    // copy of older content.
    EXPECT_THROW(files.linkOrCopy(a, kept), NativeFileSystemError);
    files.writeAndFlush(b, QByteArray("new"), QString());
    // Renaming gives the name a to another file and leaves the old one to kept. Writing into a
    // directly would change kept as well if the two are hard links.
    files.rename(b, a);  // replaces the existing file
    files.flushFolder(a);
    EXPECT_EQ(contentOf(a), QByteArray("new"));
    EXPECT_EQ(contentOf(kept), QByteArray("old"));
    EXPECT_FALSE(files.exists(b));

    files.deleteIfExists(kept);
    files.deleteIfExists(kept);  // nothing there: no error
    EXPECT_FALSE(files.exists(kept));
    // The source b was moved away above. The failed rename must leave its destination as it was.
    EXPECT_THROW(files.rename(b, a), NativeFileSystemError);
    EXPECT_EQ(contentOf(a), QByteArray("new"));

    try {
        files.writeAndFlush(folder.filePath(QStringLiteral("missing/x")), QByteArray("x"), QString());
        FAIL() << "no error";
    } catch (const NativeFileSystemError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not create file"));
        EXPECT_EQ(error.path(), folder.filePath(QStringLiteral("missing/x")));
        EXPECT_FALSE(error.reason().isEmpty());
    }
}

#ifndef Q_OS_WIN

TEST(IoProjectNativeFileSystem, AFolderThatCannotBeOpenedIsNotFlushedAndSaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    IoProjectNativeFileSystem files;
    const QString gone = folder.filePath(QStringLiteral("gone/cable.velt"));
    try {
        files.flushFolder(gone);
        FAIL() << "no error";
    } catch (const NativeFileSystemError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not flush folder"));
        // The error names the folder that was to be flushed, not the file passed in.
        EXPECT_EQ(error.path(), folder.filePath(QStringLiteral("gone")));
        EXPECT_FALSE(error.reason().isEmpty());
    }
    if (::geteuid() == 0) return;  // the superuser opens any folder
    // A folder that may be written but not listed.
    const QString writeOnly = folder.filePath(QStringLiteral("drop"));
    ASSERT_TRUE(QDir().mkpath(writeOnly));
    // Mode 0300 lets the owner create and rename files in the folder but not open it for reading.
    // The save therefore gets as far as the flush and fails there.
    ASSERT_EQ(::chmod(QFile::encodeName(writeOnly).constData(), 0300), 0);
    const QString path = writeOnly + QStringLiteral("/cable.velt");
    try {
        SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken)
            .write(path, newBytes);
        ADD_FAILURE() << "no error";
    } catch (const ProjectFileNotDurableError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not flush folder"));
        EXPECT_EQ(error.targetPath(), path);
    }
    ::chmod(QFile::encodeName(writeOnly).constData(), 0700);
    // The error above did not mean a lost save: the new content is in place. The folder got its
    // read right back first, which its removal at the end needs.
    EXPECT_EQ(contentOf(path), newBytes);
}

mode_t permissionBits(const QString& path) {
    struct stat status {};
    // 07777 lies outside what the 0777 mask can return, so a failed stat cannot match an expected
    // mode.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 07777;
    return status.st_mode & 0777;
}

gid_t groupOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_gid;
}

// A failing ASSERT marks the test as failed but returns only from this helper, so the calling test
// goes on.
void setPermissions(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A group other than the user's own that this process may give a file: any
// group for the superuser, else one the user is a member of.
std::optional<gid_t> otherSettableGroup() {
    // The superuser may assign a group ID that no group has, so a fixed number will do, with a
    // second one in case the first is the process's own group.
    if (::geteuid() == 0) return ::getegid() == 65534 ? 65533 : 65534;
    // The first call only asks for the number of groups; an error result of -1 is turned into an
    // empty list.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] != ::getegid()) return groups[static_cast<std::size_t>(i)];
    return std::nullopt;
}

// The counterpart of writeWith for the real file system, with the error text in the same form.
std::optional<QString> localWriteError(const QString& path, const QByteArray& bytes) {
    try {
        localWriter().write(path, bytes);
        return std::nullopt;
    } catch (const NativeFileSystemError& error) {
        return error.message() + u' ' + error.path();
    }
}

TEST(IoProjectNativeFileSystem, TheNewFileKeepsThePermissionsOfTheOldOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cable.velt"));
    // The temporary file is a new one, so its mode must be set explicitly. With a common umask of
    // 022, creating it with 0664 would give 0644.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0200)}) {
        SCOPED_TRACE(mode);
        localWriter().write(path, QByteArray("old"));
        setPermissions(path, mode);
        localWriter().write(path, QByteArray("new"));
        EXPECT_EQ(permissionBits(path), mode);
        // A file with mode 0200 cannot be read by its owner, so the content is compared after the
        // mode has been checked and widened.
        setPermissions(path, 0600);
        EXPECT_EQ(contentOf(path), QByteArray("new"));
        // Without the removal, the next round's first save would take over the mode 0600 instead
        // of creating a file.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST(IoProjectNativeFileSystem, TheNewFileKeepsTheGroupOfTheOldOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cable.velt"));
    const std::optional<gid_t> group = otherSettableGroup();
    if (!group) GTEST_SKIP() << "no second group to give a file";
    localWriter().write(path, QByteArray("old"));
    // An owner of -1 leaves the owner unchanged; only the group is set.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), *group), 0);
    setPermissions(path, 0660);
    localWriter().write(path, QByteArray("new"));
    EXPECT_EQ(groupOf(path), *group);
    EXPECT_EQ(permissionBits(path), mode_t(0660));
}

// Renaming over a file needs write access to the folder, not to the file, so the system would
// allow a 0444 target to be replaced. The refusal has to come from the writer's own check.
TEST(IoProjectNativeFileSystem, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cable.velt"));
    localWriter().write(path, QByteArray("old"));
    setPermissions(path, 0444);
    // Refused by the superuser too, whom the system would let write it.
    EXPECT_EQ(localWriteError(path, QByteArray("new")), QStringLiteral("File is read-only ") + path);
    EXPECT_EQ(contentOf(path), QByteArray("old"));
    EXPECT_EQ(permissionBits(path), mode_t(0444));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("cable.velt")});
}

TEST(IoProjectNativeFileSystem, ASaveThroughALinkKeepsTheLinkAndWritesTheFileItNames) {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
    const QString real = elsewhere.filePath(QStringLiteral("real.velt"));
    localWriter().write(real, QByteArray("old"));
    // A relative link to a link in the same folder to the real file elsewhere.
    ASSERT_TRUE(QFile::link(real, folder.filePath(QStringLiteral("absolute.velt"))));
    // The link's text is relative and counts from the folder of the link, not from the working
    // directory. The chain is relative.velt, absolute.velt, then real.velt in the other folder.
    ASSERT_EQ(::symlink("absolute.velt", QFile::encodeName(folder.filePath(QStringLiteral("relative.velt"))).constData()), 0);
    const QString link = folder.filePath(QStringLiteral("relative.velt"));

    localWriter().write(link, QByteArray("new"));
    EXPECT_EQ(contentOf(real), QByteArray("new"));
    // Replacing the link itself would also make the new content readable under this name, so the
    // test checks that it is still a link with its old destination.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), folder.filePath(QStringLiteral("absolute.velt")));
    EXPECT_EQ(entriesOf(folder), (QStringList{QStringLiteral("absolute.velt"), QStringLiteral("relative.velt")}));
    EXPECT_EQ(entriesOf(elsewhere), QStringList{QStringLiteral("real.velt")});

    // A link whose file does not exist yet gets it.
    ASSERT_EQ(::symlink("made.velt", QFile::encodeName(folder.filePath(QStringLiteral("dangling.velt"))).constData()), 0);
    // The link leads to a name without a file, so the save must create made.velt and leave the
    // link as it is.
    localWriter().write(folder.filePath(QStringLiteral("dangling.velt")), QByteArray("made"));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("dangling.velt"))).isSymLink());
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("made.velt"))), QByteArray("made"));

    // A loop of links is no file.
    ASSERT_EQ(::symlink("loop.velt", QFile::encodeName(folder.filePath(QStringLiteral("loop.velt"))).constData()), 0);
    // A link to itself would be followed without end; resolving must give up with an error that
    // names the path.
    EXPECT_EQ(localWriteError(folder.filePath(QStringLiteral("loop.velt")), QByteArray("x")),
              QStringLiteral("Too many symbolic links ") + folder.filePath(QStringLiteral("loop.velt")));
}

TEST(IoProjectNativeFileSystem, EveryNameTheFolderAcceptsCanBeSaved) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The limit counts bytes in the file system's encoding, not characters.
    const long limit = ::pathconf(QFile::encodeName(folder.path()).constData(), _PC_NAME_MAX);
    // Also catches the -1 that pathconf returns for no limit or an error; the lengths computed
    // below would make no sense with it.
    ASSERT_GT(limit, 20);
    // With a limit of 255, the last name has 125 two-byte letters and .velt, so 255 bytes in only
    // 130 characters. Counting characters would leave room for the suffix that is not there.
    const QStringList names = {
        QString(250 - 5, u'k') + QStringLiteral(".velt"),
        QString(limit - 5, u'k') + QStringLiteral(".velt"),
        // Two bytes per character in the file system's encoding.
        QString((limit - 5) / 2, QChar(0xC4)) + QStringLiteral(".velt"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        const QString path = folder.filePath(name);
        localWriter().write(path, QByteArray("first"));
        localWriter().write(path, QByteArray("second"));
        EXPECT_EQ(contentOf(path), QByteArray("second"));
        EXPECT_EQ(entriesOf(folder), QStringList{name});
        ASSERT_TRUE(QFile::remove(path));
    }

    // A name the folder refuses fails where it is first used, and leaves
    // nothing behind.
    const QString tooLong = folder.filePath(QString(limit + 1, u'k'));
    try {
        localWriter().write(tooLong, QByteArray("x"));
        ADD_FAILURE() << "no error";
    } catch (const NativeFileSystemError& error) {
        // The helper files get shortened names and can be created. The rename is the step that
        // needs the full name, so it reports the system's reason.
        EXPECT_EQ(error.message(), QStringLiteral("Could not move file"));
        EXPECT_EQ(error.reason(), qt_error_string(ENAMETOOLONG));
    }
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST(IoProjectNativeFileSystem, AReadOnlyFolderFailsWithTheReasonOfTheFirstStep) {
    // The superuser can write to the folder despite its mode, so the saves below would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser; the fake file system covers it";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("existing.velt"));
    localWriter().write(existing, QByteArray("old"));
    setPermissions(folder.path(), 0555);
    // An existing and a new target must fail alike, at creating the temporary file. The error's
    // path is thus the target's name followed by a dot and the rest of the helper's name.
    for (const QString& path : {existing, folder.filePath(QStringLiteral("new.velt"))}) {
        try {
            localWriter().write(path, QByteArray("new"));
            ADD_FAILURE() << "no error";
        } catch (const NativeFileSystemError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Could not create file"));
            EXPECT_TRUE(error.path().startsWith(path + u'.')) << error.path().toStdString();
        }
    }
    // Gives the folder its rights back so that the temporary folder can be removed at the end.
    setPermissions(folder.path(), 0700);
    EXPECT_EQ(contentOf(existing), QByteArray("old"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("existing.velt")});
}

#endif

TEST(NativeFileSystemError, TextNamesWhatFailedWhyAndWhere) {
    EXPECT_EQ(NativeFileSystemError(QStringLiteral("Could not move file"), QStringLiteral("/p/a.tmp"),
                                    QStringLiteral("No space left on device"))
                  .toString(),
              QStringLiteral("FileSystemError: Could not move file (No space left on device): /p/a.tmp"));
    // Without a reason the brackets disappear as well. what gives the same text as toString, as a
    // C string.
    EXPECT_STREQ(NativeFileSystemError(QStringLiteral("Not a regular file"), QStringLiteral("/dev/zero")).what(),
                 "FileSystemError: Not a regular file: /dev/zero");
}

}  // namespace
}  // namespace veltrion
