#include "project_io/safe_project_file_writer.h"

#include "project_io/fake_project_native_file_system.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

namespace veltrion {
namespace {

using testing_support::FakeProjectNativeFileSystem;

const QString target = QStringLiteral("/p/cable.velt");
const QString temporary = QStringLiteral("/p/cable.velt.t.tmp");
const QString backup = QStringLiteral("/p/cable.velt.t.bak");
const QByteArray oldBytes("old content");
const QByteArray newBytes("new content");

// Runs one write with the token "t"; returns the failing step's error text
// ("rename /p/...") or nothing when the write succeeded.
std::optional<QString> writeWith(FakeProjectNativeFileSystem& files) {
    const std::shared_ptr<ProjectNativeFileSystem> borrowed(&files, [](ProjectNativeFileSystem*) {});
    SafeProjectFileWriter writer(borrowed, [] { return QStringLiteral("t"); });
    try {
        writer.write(target, newBytes);
        return std::nullopt;
    } catch (const NativeFileSystemError& error) {
        return error.message() + u' ' + error.path();
    }
}

struct OutcomeCase {
    const char* what;
    bool targetExists;
    std::set<QString> failing;
    bool failedRenameLosesTarget;
    std::optional<QString> error;
    std::map<QString, QByteArray> filesAfterwards;
};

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
        {"clean-up after a failure",
         true,
         {QStringLiteral("writeAndFlush ") + temporary, QStringLiteral("deleteIfExists ") + temporary},
         false,
         QStringLiteral("deleteIfExists ") + temporary,
         {{target, oldBytes}, {temporary, newBytes.left(1)}}},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeProjectNativeFileSystem files;
        if (c.targetExists) files.files[target] = oldBytes;
        files.failing = c.failing;
        files.failedRenameLosesTarget = c.failedRenameLosesTarget;
        EXPECT_EQ(writeWith(files), c.error);
        EXPECT_EQ(files.files, c.filesAfterwards);
    }
}

TEST(SafeProjectFileWriter, ReplacesTheTargetInOneStepAfterKeepingABackup) {
    FakeProjectNativeFileSystem files;
    files.files[target] = oldBytes;
    ASSERT_EQ(writeWith(files), std::nullopt);
    // The target is never moved away: its name holds the old content until
    // the new file replaces it.
    EXPECT_EQ(files.log, (QStringList{
                             QStringLiteral("writeAndFlush ") + temporary,
                             QStringLiteral("exists ") + target,
                             QStringLiteral("linkOrCopy ") + target + QStringLiteral(" -> ") + backup,
                             QStringLiteral("rename ") + temporary + QStringLiteral(" -> ") + target,
                             QStringLiteral("deleteIfExists ") + temporary,
                             QStringLiteral("deleteIfExists ") + backup,
                         }));

    FakeProjectNativeFileSystem fresh;
    ASSERT_EQ(writeWith(fresh), std::nullopt);
    EXPECT_FALSE(fresh.log.join(u'\n').contains(QStringLiteral("linkOrCopy")));
}

TEST(SafeProjectFileWriter, NamesItsFilesAfterTheTargetAndOneTimeToken) {
    auto files = std::make_shared<FakeProjectNativeFileSystem>();
    int tokensMade = 0;
    SafeProjectFileWriter writer(files, [&] {
        ++tokensMade;
        return projectFileTimeToken(1704067200000000);  // 2024-01-01 00:00:00 UTC
    });
    QByteArray bytes("abc");
    writer.write(QStringLiteral("C:\\p\\cable.velt"), bytes);
    bytes[0] = 'x';

    EXPECT_EQ(tokensMade, 1);
    EXPECT_EQ(files->log.front(), QStringLiteral("writeAndFlush C:\\p\\cable.velt.gs1hnx62o0.tmp"));
    EXPECT_EQ(files->files.at(QStringLiteral("C:\\p\\cable.velt")), QByteArray("abc"));
}

TEST(SafeProjectFileWriter, TimeTokensAreMicrosecondsInLowerCaseBase36) {
    EXPECT_EQ(projectFileTimeToken(1704067200000000), QStringLiteral("gs1hnx62o0"));
    EXPECT_EQ(projectFileTimeToken(0), QStringLiteral("0"));
    EXPECT_EQ(projectFileTimeToken(35), QStringLiteral("z"));
    EXPECT_EQ(projectFileTimeToken(36), QStringLiteral("10"));
    const QString now = currentProjectFileTimeToken();
    EXPECT_EQ(now.size(), 10);  // from 1973 to 2085
    for (const QChar c : now) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) << int(c.unicode());
}

// The local file system.

QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

QStringList entriesOf(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

SafeProjectFileWriter localWriter() {
    return SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken);
}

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

    EXPECT_THROW(localWriter().write(path, QByteArray("new")), NativeFileSystemError);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("cable.velt")});

    EXPECT_THROW(localWriter().write(folder.filePath(QStringLiteral("missing/cable.velt")), QByteArray("new")),
                 NativeFileSystemError);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("cable.velt")});
}

TEST(IoProjectNativeFileSystem, OperationsDoWhatTheWriterReliesOn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    IoProjectNativeFileSystem files;
    const QString a = folder.filePath(QStringLiteral("a"));
    const QString b = folder.filePath(QStringLiteral("b"));
    const QString kept = folder.filePath(QStringLiteral("kept"));

    files.writeAndFlush(a, QByteArray("a long first content"));
    files.writeAndFlush(a, QByteArray("old"));  // truncates
    EXPECT_TRUE(files.exists(a));
    EXPECT_FALSE(files.exists(b));
    EXPECT_EQ(contentOf(a), QByteArray("old"));

    // The backup name keeps the old content when the file is replaced.
    files.linkOrCopy(a, kept);
    EXPECT_THROW(files.linkOrCopy(a, kept), NativeFileSystemError);
    files.writeAndFlush(b, QByteArray("new"));
    files.rename(b, a);  // replaces the existing file
    EXPECT_EQ(contentOf(a), QByteArray("new"));
    EXPECT_EQ(contentOf(kept), QByteArray("old"));
    EXPECT_FALSE(files.exists(b));

    files.deleteIfExists(kept);
    files.deleteIfExists(kept);  // nothing there: no error
    EXPECT_FALSE(files.exists(kept));
    EXPECT_THROW(files.rename(b, a), NativeFileSystemError);
    EXPECT_EQ(contentOf(a), QByteArray("new"));

    try {
        files.writeAndFlush(folder.filePath(QStringLiteral("missing/x")), QByteArray("x"));
        FAIL() << "no error";
    } catch (const NativeFileSystemError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not create file"));
        EXPECT_EQ(error.path(), folder.filePath(QStringLiteral("missing/x")));
        EXPECT_FALSE(error.reason().isEmpty());
    }
}

TEST(NativeFileSystemError, TextNamesWhatFailedWhyAndWhere) {
    EXPECT_EQ(NativeFileSystemError(QStringLiteral("Could not move file"), QStringLiteral("/p/a.tmp"),
                                    QStringLiteral("No space left on device"))
                  .toString(),
              QStringLiteral("FileSystemError: Could not move file (No space left on device): /p/a.tmp"));
    EXPECT_STREQ(NativeFileSystemError(QStringLiteral("Not a regular file"), QStringLiteral("/dev/zero")).what(),
                 "FileSystemError: Not a regular file: /dev/zero");
}

}  // namespace
}  // namespace veltrion
