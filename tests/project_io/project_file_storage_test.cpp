/*
 * Exercises opening, saving, naming and reading of project files. The storage tests put fake
 * dialogs and a fake file system behind NativeProjectFileStorage, set the answers first, call the
 * storage, and then look at what the fakes recorded. The name tests call the cleaning functions
 * directly. The reading tests use real files, links and pipes in temporary folders, because size
 * limits, file kinds and races cannot be shown with the fakes.
 */
#include "project_io/project_file_storage.h"

#include "project_io/fake_project_native_file_system.h"
#include "project_io/project_file_error_matchers.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#endif

namespace veltrion {
namespace {

using testing_support::FakeProjectNativeFileSystem;
using testing_support::raisesProjectFileError;
using testing_support::raisesStateError;

// The container's own error, as the codec raises it for too large input.
::testing::AssertionResult raisesContainerLimitError(const std::function<void()>& action) {
    // The limit is 64 * 1024 * 1024 = 67108864 bytes. The error carries no path, so the same check
    // fits a bare size and a real file; its value is not compared.
    return raisesProjectFileError(action, ProjectFileErrorKind::corruptContainer, std::nullopt,
                                  QStringLiteral("Project container exceeds the 67108864 byte limit."));
}

// Dialogs that answer from fields and record what they were asked.
class FakeProjectFileDialogs final : public ProjectFileDialogs {
public:
    // An empty optional stands for a dialog the user cancelled, which is the default for opening
    // and for saving.
    std::optional<ChosenProjectFile> fileToOpen;
    std::optional<QString> savePath;
    // Defaults to refusing, so a question that a test did not expect stops the save instead of
    // passing unnoticed.
    bool overwriteAnswer = false;

    // Holds the groups of the latest dialog, while the two lists below grow with each call and
    // must be cleared to check one step alone.
    std::vector<ProjectFileTypeGroup> typeGroupsShown;
    QStringList suggestedNames;
    QStringList overwriteQuestions;

    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups) override {
        typeGroupsShown = typeGroups;
        return fileToOpen;
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                          const QString& suggestedFileName) override {
        typeGroupsShown = typeGroups;
        suggestedNames += suggestedFileName;
        return savePath;
    }
    bool confirmOverwrite(const QString& path) override {
        overwriteQuestions += path;
        return overwriteAnswer;
    }
};

// Both fakes must be declared before the storage, since members are built in this order and the
// storage takes them. The shared pointers let a test change answers and read records after the
// storage was built.
struct StorageFixture {
    std::shared_ptr<FakeProjectFileDialogs> dialogs = std::make_shared<FakeProjectFileDialogs>();
    std::shared_ptr<FakeProjectNativeFileSystem> files = std::make_shared<FakeProjectNativeFileSystem>();
    // The fixed "t" makes the names of the writer's side files predictable: for "/w/a.velt" they
    // are "/w/a.velt.t.tmp" and "/w/a.velt.t.bak".
    NativeProjectFileStorage storage{dialogs, SafeProjectFileWriter(files, [] { return QStringLiteral("t"); })};
};

const ProjectFileTypeGroup expectedTypeGroup{QStringLiteral("Veltrion Project"), {QStringLiteral("velt")},
                                             {QStringLiteral("application/vnd.veltrion.project")}};

TEST(NativeProjectFileStorage, OpensTheChosenFileWithItsCleanedName) {
    StorageFixture f;
    // No file is set yet, so this is the cancelled dialog. It still has to be shown the project
    // file type.
    EXPECT_EQ(f.storage.chooseProjectToOpen(), std::nullopt);
    EXPECT_EQ(f.dialogs->typeGroupsShown, std::vector<ProjectFileTypeGroup>{expectedTypeGroup});

    f.dialogs->fileToOpen = ChosenProjectFile{QStringLiteral("Cable: A.VELT"), QStringLiteral("/w/Cable: A.VELT"),
                                              [] { return QByteArray("PK bytes"); }};
    // Only the shown name is cleaned: the colon becomes "_" and ".VELT" becomes ".velt". The
    // location keeps the path exactly as chosen, since it must still find the file.
    EXPECT_EQ(f.storage.chooseProjectToOpen(),
              (ProjectFileSelection{QByteArray("PK bytes"), QStringLiteral("Cable_ A.velt"),
                                    ProjectNativeLocation{QStringLiteral("/w/Cable: A.VELT")}}));

    // The bytes are fetched through this callback while the storage handles the choice, and an
    // error from it must reach the caller unchanged.
    f.dialogs->fileToOpen->readBytes = []() -> QByteArray { throw StateError(QStringLiteral("unreadable")); };
    EXPECT_TRUE(raisesStateError([&] { f.storage.chooseProjectToOpen(); }, QStringLiteral("unreadable")));
}

TEST(NativeProjectFileStorage, SaveAsCompletesTheExtensionAndWrites) {
    struct Case {
        QString chosen;
        QString written;
        QString fileName;
    };
    // An extension counts in any letter case, so "Cable.VELT" is written as chosen, while
    // "Cable.zip" gets ".velt" added rather than swapped. The reported name is cleaned separately:
    // "/home/a/con" is written to "/home/a/con.velt" but reported as "project_con.velt". Both
    // slash and backslash separate folders, whatever the platform.
    const std::vector<Case> cases = {
        {QStringLiteral("C:\\Work\\Cable.VELT"), QStringLiteral("C:\\Work\\Cable.VELT"), QStringLiteral("Cable.velt")},
        {QStringLiteral("C:\\Work\\Cable"), QStringLiteral("C:\\Work\\Cable.velt"), QStringLiteral("Cable.velt")},
        {QStringLiteral("C:\\Work\\Cable.zip"), QStringLiteral("C:\\Work\\Cable.zip.velt"),
         QStringLiteral("Cable.zip.velt")},
        {QStringLiteral("/home/a/con"), QStringLiteral("/home/a/con.velt"), QStringLiteral("project_con.velt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        StorageFixture f;
        f.dialogs->savePath = c.chosen;
        // The project name is cleaned before the dialog sees it: " DRW/42 " loses its outer
        // spaces, the slash becomes "_", and the extension is added.
        EXPECT_EQ(f.storage.saveProjectAs(QByteArray("new"), QStringLiteral(" DRW/42 ")),
                  (ProjectFileSaveResult{c.fileName, ProjectNativeLocation{c.written}}));
        EXPECT_EQ(f.dialogs->suggestedNames, QStringList{QStringLiteral("DRW_42.velt")});
        EXPECT_EQ(f.dialogs->typeGroupsShown, std::vector<ProjectFileTypeGroup>{expectedTypeGroup});
        // Comparing the whole map also proves that no temporary or backup file is left after a
        // good save.
        EXPECT_EQ(f.files->files, (std::map<QString, QByteArray>{{c.written, QByteArray("new")}}));
        EXPECT_TRUE(f.dialogs->overwriteQuestions.isEmpty());
    }
}

TEST(NativeProjectFileStorage, SaveAsCancelledWritesNothing) {
    StorageFixture f;
    EXPECT_EQ(f.storage.saveProjectAs(QByteArray("new"), QString()), std::nullopt);
    // An empty project name falls back to the default file name, and the dialog is asked once even
    // though it is then cancelled.
    EXPECT_EQ(f.dialogs->suggestedNames, QStringList{QStringLiteral("veltrion-project.velt")});
    EXPECT_TRUE(f.files->log.isEmpty());
}

// The dialog saw "/w/Cable", which does not exist, so it could not warn about "/w/Cable.velt". The
// storage has to ask itself once it has added the extension.
TEST(NativeProjectFileStorage, SaveAsAsksBeforeReplacingAFileTheCompletedNameHits) {
    StorageFixture f;
    const QString existing = QStringLiteral("/w/Cable.velt");
    f.files->files[existing] = QByteArray("old");
    f.dialogs->savePath = QStringLiteral("/w/Cable");

    f.dialogs->overwriteAnswer = false;
    // A refused overwrite gives the caller the same empty result as a cancelled dialog, and the
    // old bytes stay.
    EXPECT_EQ(f.storage.saveProjectAs(QByteArray("new"), QStringLiteral("Cable")), std::nullopt);
    EXPECT_EQ(f.dialogs->overwriteQuestions, QStringList{existing});
    EXPECT_EQ(f.files->files, (std::map<QString, QByteArray>{{existing, QByteArray("old")}}));

    f.dialogs->overwriteAnswer = true;
    EXPECT_EQ(f.storage.saveProjectAs(QByteArray("new"), QStringLiteral("Cable")),
              (ProjectFileSaveResult{QStringLiteral("Cable.velt"), ProjectNativeLocation{existing}}));
    EXPECT_EQ(f.files->files, (std::map<QString, QByteArray>{{existing, QByteArray("new")}}));

    // A name the dialog returned complete was confirmed by the dialog itself.
    f.dialogs->overwriteQuestions.clear();
    f.dialogs->savePath = existing;
    EXPECT_NE(f.storage.saveProjectAs(QByteArray("newer"), QStringLiteral("Cable")), std::nullopt);
    // The answer is still set to true from the step above, so a needless question would not change
    // the outcome. The emptied list is what reveals it.
    EXPECT_TRUE(f.dialogs->overwriteQuestions.isEmpty());
    EXPECT_EQ(f.files->files.at(existing), QByteArray("newer"));
}

TEST(NativeProjectFileStorage, WriteFailuresPassToTheCaller) {
    StorageFixture f;
    // The fake fails the operation whose name and path match this entry. Bytes go to the temporary
    // file first, so its name is used here and not that of the target.
    f.files->failing.insert(QStringLiteral("writeAndFlush /w/a.velt.t.tmp"));
    f.dialogs->savePath = QStringLiteral("/w/a.velt");
    EXPECT_THROW(f.storage.saveProjectAs(QByteArray("new"), QStringLiteral("a")), NativeFileSystemError);
    EXPECT_THROW(f.storage.saveProjectToLocation(QByteArray("new"), {QStringLiteral("/w/a.velt")}),
                 NativeFileSystemError);
    // Neither the target nor a half-written temporary file may remain after both failed attempts.
    EXPECT_TRUE(f.files->files.empty());
}

TEST(NativeProjectFileStorage, AWriteThatFailsAfterTheNewFileIsInPlaceStillNamesIt) {
    StorageFixture f;
    // Flushing the folder comes after the new file has taken its name, so at this point the bytes
    // are in place but may not outlast a power loss.
    f.files->failing.insert(QStringLiteral("flushFolder /w/a.velt"));
    f.dialogs->savePath = QStringLiteral("/w/a");
    // The result is returned with the error inside it instead of being thrown: the path was
    // completed from "/w/a" to "/w/a.velt", and a throw would lose the name the caller needs.
    const std::optional<ProjectFileSaveResult> saved = f.storage.saveProjectAs(QByteArray("new"), QStringLiteral("a"));
    // Must stop the test here, as the lines below look into the result.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fileName, QStringLiteral("a.velt"));
    EXPECT_EQ(saved->location, ProjectNativeLocation{QStringLiteral("/w/a.velt")});
    EXPECT_THROW(std::rethrow_exception(saved->writeError), ProjectFileNotDurableError);
    EXPECT_EQ(f.files->files.at(QStringLiteral("/w/a.velt")), QByteArray("new"));

    // Writing again to a known location only has to report it.
    EXPECT_THROW(f.storage.saveProjectToLocation(QByteArray("newer"), {QStringLiteral("/w/a.velt")}),
                 ProjectFileNotDurableError);
    EXPECT_EQ(f.files->files.at(QStringLiteral("/w/a.velt")), QByteArray("newer"));
    // The second save replaced an existing file, so the previous bytes were set aside, and the
    // backup remains when the folder flush fails.
    EXPECT_EQ(f.files->files.at(QStringLiteral("/w/a.velt.t.bak")), QByteArray("new"));
}

// A known location is taken as it is: ".proj" is neither replaced nor completed, and the save
// dialog is not shown.
TEST(NativeProjectFileStorage, SaveToLocationWritesThePathAsStored) {
    StorageFixture f;
    f.files->files[QStringLiteral("/w/legacy.proj")] = QByteArray("old");
    f.storage.saveProjectToLocation(QByteArray("new"), {QStringLiteral("/w/legacy.proj")});
    EXPECT_EQ(f.files->files, (std::map<QString, QByteArray>{{QStringLiteral("/w/legacy.proj"), QByteArray("new")}}));
    EXPECT_TRUE(f.dialogs->suggestedNames.isEmpty());
}

TEST(ProjectFileNames, NormalizeCleansNamesInOrder) {
    // The order of the steps shows in the results. Outer blanks go before the extension is looked
    // for, so "  Cable.velt  " does not become "Cable.velt.velt". A run of forbidden characters
    // turns into one "_". Trailing dots go before outer underscores: "a._" ends in "_", so its dot
    // stays, and dropping the "_" leaves "a.", giving "a..velt". One extension is taken off and
    // one put back, so "x.velt.velt" is unchanged. If nothing remains, the default name is used.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QStringLiteral("veltrion-project.velt")},
        {QStringLiteral("///"), QStringLiteral("veltrion-project.velt")},
        {QStringLiteral("  \t "), QStringLiteral("veltrion-project.velt")},
        {QStringLiteral("Cable: A/B?.VELT"), QStringLiteral("Cable_ A_B.velt")},
        {QStringLiteral("  Cable.velt  "), QStringLiteral("Cable.velt")},
        {QStringLiteral("a<>:\"|?*b"), QStringLiteral("a_b.velt")},
        {QStringLiteral("a\tb\nc"), QStringLiteral("a_b_c.velt")},
        {QStringLiteral("report. . "), QStringLiteral("report.velt")},
        {QStringLiteral("a._"), QStringLiteral("a..velt")},
        {QStringLiteral("__x__"), QStringLiteral("x.velt")},
        {QStringLiteral("x.velt.velt"), QStringLiteral("x.velt.velt")},
        {QStringLiteral("\u00a0Kabel \u00e4\u20ac\u3000"), QStringLiteral("Kabel \u00e4\u20ac.velt")},
        {QStringLiteral("con"), QStringLiteral("project_con.velt")},
        {QStringLiteral("LPT9"), QStringLiteral("project_LPT9.velt")},
        {QStringLiteral("con1"), QStringLiteral("con1.velt")},
        {QStringLiteral("console"), QStringLiteral("console.velt")},
        {QStringLiteral("COM0"), QStringLiteral("COM0.velt")},
        // A device name stays one whatever follows its first dot.
        {QStringLiteral("NUL.1"), QStringLiteral("project_NUL.1.velt")},
        {QStringLiteral("aux.tar.velt"), QStringLiteral("project_aux.tar.velt")},
        {QStringLiteral("auxiliary.nul"), QStringLiteral("auxiliary.nul.velt")},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(normalizeProjectFileName(name), expected) << name.toStdString();
}

// The path is split at both kinds of separator, even mixed in one path. A trailing slash leaves an
// empty last segment, which becomes the default name.
TEST(ProjectFileNames, FileNameFromPathTakesTheCleanedLastSegment) {
    EXPECT_EQ(projectFileNameFromPath(QStringLiteral("C:\\Work\\Sub/Cable A.VELT")), QStringLiteral("Cable A.velt"));
    EXPECT_EQ(projectFileNameFromPath(QStringLiteral("plain")), QStringLiteral("plain.velt"));
    EXPECT_EQ(projectFileNameFromPath(QStringLiteral("/home/a/")), QStringLiteral("veltrion-project.velt"));
    EXPECT_EQ(projectFileNameFromPath(QStringLiteral("\\\\server\\share\\nul.velt")),
              QStringLiteral("project_nul.velt"));
}

// Reading chosen files from the local file system.

TEST(ProjectFileReading, ReadsRegularFilesUpToTheContainerLimit) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Kabel \u00c4.velt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 content");
    // Closing flushes the buffered bytes, so that the separate reads below see them.
    file.close();

    EXPECT_EQ(readProjectFileBytes(path), QByteArray("PK\x03\x04 content"));
    const ChosenProjectFile chosen = chosenProjectFileAtPath(path);
    EXPECT_EQ(chosen.displayName, QStringLiteral("Kabel \u00c4.velt"));
    EXPECT_EQ(chosen.path, path);
    EXPECT_EQ(chosen.readBytes(), QByteArray("PK\x03\x04 content"));

    // The limit itself is still allowed; one byte more is refused.
    EXPECT_NO_THROW(checkProjectFileSize(67108864));
    EXPECT_TRUE(raisesContainerLimitError([] { checkProjectFileSize(67108865); }));
    // A missing file is a file system error, not a fault in the container, so callers can tell the
    // two apart.
    EXPECT_THROW(readProjectFileBytes(folder.filePath(QStringLiteral("missing.velt"))), NativeFileSystemError);
}

#ifdef Q_OS_LINUX
// Whether a file was read since the watch began. The kernel queues the
// events during the system call itself, so they can be looked at right
// after it.
class FileReadWatch {
public:
    // Non-blocking, so that looking for events returns at once when there are none instead of
    // hanging the test.
    explicit FileReadWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Watches for reads and not for opening, since the file has to be opened before its size
        // can be checked.
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_ACCESS);
    }
    ~FileReadWatch() {
        // Closing the descriptor also removes its watch.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileReadWatch(const FileReadWatch&) = delete;
    FileReadWatch& operator=(const FileReadWatch&) = delete;

    bool isValid() const { return fd_ >= 0 && watch_ >= 0; }
    // Looking takes the waiting events out of the queue, so a second call reports just what
    // happened since the first.
    bool sawRead() const {
        // The kernel writes inotify_event records into this buffer, hence the alignment. It must
        // have room for at least one record with its name, or the read fails and looks like no
        // event.
        alignas(inotify_event) char buffer[4096];
        return ::read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
    int watch_ = -1;
};
#endif

TEST(ProjectFileReading, RefusesFilesOverTheLimitBeforeReadingThem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("huge.velt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(maxProjectFileBytes + 1));  // sparse: takes no space
    file.close();
#ifdef Q_OS_LINUX
    // Started after the file is complete and kept over both attempts below, so one look at the end
    // covers the direct read and the one through the storage.
    const FileReadWatch watch(path);
    ASSERT_TRUE(watch.isValid());
#endif

    EXPECT_TRUE(raisesContainerLimitError([&] { readProjectFileBytes(path); }));

    StorageFixture f;
    // Choosing an oversized file raises nothing yet. The error comes when the storage asks for the
    // bytes.
    f.dialogs->fileToOpen = chosenProjectFileAtPath(path);
    EXPECT_TRUE(raisesContainerLimitError([&] { f.storage.chooseProjectToOpen(); }));
#ifdef Q_OS_LINUX
    // The size of what was opened refuses the file: not a byte is read. A
    // reader that stopped at the limit would give the same error only after
    // reading it.
    EXPECT_FALSE(watch.sawRead());
#endif
}

TEST(ProjectFileReading, RefusesFoldersAndDevicesWithoutReadingThem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<QString> paths{folder.path()};
#ifndef Q_OS_WIN
    // Opening a pipe without a writer would block forever; /dev/zero never ends.
    const QString pipe = folder.filePath(QStringLiteral("pipe.velt"));
    // The owner may read and write the pipe, so it is its kind that gets it refused and not its
    // access rights.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    paths.push_back(pipe);
    paths.push_back(QStringLiteral("/dev/zero"));
#endif
    for (const QString& path : paths) {
        // Caught by hand because the message and the path are checked too. A path that is read
        // after all is reported and the loop goes on with the next.
        try {
            readProjectFileBytes(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const NativeFileSystemError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Not a regular file"));
            EXPECT_EQ(error.path(), path);
        }
    }
}

#ifndef Q_OS_WIN

// The outcome of one read, in words: the bytes read, or the error's message.
QString boundedReadOutcome(const QString& path) {
    // The "read " prefix keeps file content from being mistaken for an error message. Errors of
    // other types are not caught here.
    try {
        return QStringLiteral("read ") + QString::fromLatin1(readProjectFileBytes(path));
    } catch (const NativeFileSystemError& error) {
        return error.message();
    }
}

TEST(ProjectFileReading, ALinkIsFollowedToARegularFileOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("real.velt"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("PK content");
    written.close();
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString toFile = folder.filePath(QStringLiteral("link.velt"));
    // This link serves as the target of the two-step case, where the chosen link leads to another
    // link.
    ASSERT_TRUE(QFile::link(file, toFile));
    const struct {
        const char* name;
        QString target;
        const char* outcome;
    } cases[] = {
        {"a link to a regular file", file, "read PK content"},
        {"a link to a link to a regular file", toFile, "read PK content"},
        // Opening a pipe without a writer would wait for one.
        {"a link to a pipe", pipe, "Not a regular file"},
        {"a link to a device", QStringLiteral("/dev/zero"), "Not a regular file"},
        {"a link to a folder", folder.path(), "Not a regular file"},
        {"a link to nothing", folder.filePath(QStringLiteral("missing")), "Could not open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = folder.filePath(QStringLiteral("chosen.velt"));
        // Removes the link of the previous turn and not what it points to. QFile::link does not
        // replace an existing name, so without this the second turn would fail. In the first turn
        // there is nothing to remove.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.target, link));
        EXPECT_EQ(boundedReadOutcome(link), QString::fromLatin1(c.outcome));
    }
}

TEST(ProjectFileReading, APipeSwappedInAtAnyMomentIsRefusedAndNeverWaitedFor) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("swapped.velt")));
    const QByteArray file = QFile::encodeName(folder.filePath(QStringLiteral("file")));
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    const QByteArray staged = QFile::encodeName(folder.filePath(QStringLiteral("staged")));
    {
        // The inner block closes the file at its end, so its content is on disk before another
        // name is given to it.
        QFile written(QFile::decodeName(file));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("PK content");
    }
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // A hard link gives the path a regular file from the start, so that it exists before the first
    // read.
    ASSERT_EQ(::link(file.constData(), path.constData()), 0);

    // The path names the file and the pipe by turns, each put in place in
    // one step. After each turn the pipe is opened for writing and closed
    // at once: a reader that opened it waiting for a writer goes on (and
    // finds it empty) instead of waiting for ever, so that a fault fails
    // the test rather than holding it.
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        for (bool toPipe = true; !done.load(); toPipe = !toPipe) {
            ::unlink(staged.constData());
            // Renaming over the path replaces it in one step, so the path is never missing in
            // between, and "Could not open file" is not an accepted outcome below.
            if (::link(toPipe ? pipe.constData() : file.constData(), staged.constData()) == 0)
                ::rename(staged.constData(), path.constData());
            // Non-blocking here too: without a reader the open fails at once, and the swapper goes
            // on rather than waiting for one.
            const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
    });
    const QString chosen = QFile::decodeName(path);
    // Until the pipe was met often enough to have been met between a look
    // at the path and its opening, or for a bounded number of reads where
    // the swapper is rarely let run.
    int refused = 0;
    for (int read = 0; read < 20000 && refused < 200; ++read) {
        const QString outcome = boundedReadOutcome(chosen);
        if (outcome == u"Not a regular file") {
            ++refused;
            continue;
        }
        // Must not be an ASSERT: that would return past the join below, and destroying a running
        // std::thread ends the whole program. The break reports the first wrong outcome once
        // instead of thousands of times.
        EXPECT_EQ(outcome, u"read PK content");
        if (outcome != u"read PK content") break;
    }
    // Has to be set before the join, or the swapper would loop on and the join would not return.
    done = true;
    swapper.join();
}

#endif

}  // namespace
}  // namespace veltrion
