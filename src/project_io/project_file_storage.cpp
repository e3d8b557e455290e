/*
 * Carries a project file between the user's dialogs, the disk and the caller. Opening asks the
 * dialogs for a file and reads it under the container size limit, either at once or later through
 * a stored reader. Saving first settles a path, completing the extension and asking again if that
 * changes the target, and then hands the bytes to the crash-safe writer. The waiting and the
 * answering forms follow the same steps, and both show names passed through
 * normalizeProjectFileName while paths stay as chosen.
 */
#include "project_io/project_file_storage.h"

#include "project_io/project_file_exception.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrion {

namespace {

const QString projectExtension = QStringLiteral(".velt");

// Lowers only the text, since projectExtension is already lower case: "Plan.VELT" matches,
// "Plan.velt.bak" does not.
bool endsWithProjectExtension(const QString& text) {
    return toLowerCase(text).endsWith(projectExtension);
}

std::vector<ProjectFileTypeGroup> projectFileTypeGroups() { return {projectFileTypeGroup()}; }

}  // namespace

bool isForbiddenInFileName(QChar c) {
    switch (c.unicode()) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'/':
    case u'\\':
    case u'|':
    case u'?':
    case u'*':
        return true;
    default:
        return c.unicode() <= 0x1F;
    }
}

bool isWindowsDeviceName(const QString& name) {
    static const std::array<QString, 22> devices = [] {
        std::array<QString, 22> names{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                      QStringLiteral("nul")};
        // Slots 0 to 3 hold the fixed names. Digit 1 fills slots 4 (com1) and 13 (lpt1), digit 9
        // fills slots 12 (com9) and 21 (lpt9), so the 22 slots are filled without gap or overlap.
        for (int digit = 1; digit <= 9; ++digit) {
            names[static_cast<std::size_t>(3 + digit)] = QStringLiteral("com") + QChar(u'0' + digit);
            names[static_cast<std::size_t>(12 + digit)] = QStringLiteral("lpt") + QChar(u'0' + digit);
        }
        return names;
    }();
    // Only the part before the first dot counts: "Con.tar.gz" gives the stem "con" and matches,
    // while "console" has no dot, is compared whole and does not.
    const qsizetype dot = name.indexOf(u'.');
    const QString stem = toLowerCase(dot < 0 ? QStringView(name) : QStringView(name).left(dot));
    return std::find(devices.begin(), devices.end(), stem) != devices.end();
}

const ProjectFileTypeGroup& projectFileTypeGroup() {
    static const ProjectFileTypeGroup group{QStringLiteral("Veltrion Project"), {QStringLiteral("velt")},
                                            {QStringLiteral("application/vnd.veltrion.project")}};
    return group;
}

// A file of exactly maxProjectFileBytes passes; one byte more throws.
void checkProjectFileSize(qint64 byteCount) {
    if (byteCount > maxProjectFileBytes)
        throw ProjectFileException(ProjectFileErrorKind::corruptContainer,
                                   QStringLiteral("Project container exceeds the 67108864 byte limit."));
}

namespace {

#ifndef Q_OS_WIN

// An open file of the system, closed when it goes.
class OpenFileDescriptor {
public:
    explicit OpenFileDescriptor(int fd) : fd_(fd) {}
    ~OpenFileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, by which time the number might belong
    // to another open file.
    OpenFileDescriptor(const OpenFileDescriptor&) = delete;
    OpenFileDescriptor& operator=(const OpenFileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void failReadingWithErrno(const QString& message, const QString& path, int code) {
    throw NativeFileSystemError(message, path, qt_error_string(code));
}

QByteArray readBoundedFile(const QString& path, qint64 maxBytes, const std::function<void(qint64)>& refuseSize) {
    // Opened before anything is looked at, and without waiting: a pipe put
    // at the path opens at once instead of waiting for a writer, and what
    // is checked below is the very file that is then read. The last link
    // is followed, as every caller accepts a link to a regular file; the
    // check applies to what the link names.
    int fd;
    // A signal can interrupt the open before it finishes; that is no failure of the file, so the
    // call is repeated.
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved before the message strings are built, as calls made in between may overwrite
        // errno.
        const int code = errno;
        throw NativeFileSystemError(QStringLiteral("Could not open file"), path, qt_error_string(code));
    }
    // Owns the descriptor from here on, so it is closed on each way out, including a throw from
    // refuseSize.
    const OpenFileDescriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) failReadingWithErrno(QStringLiteral("Could not read file"), path, errno);
    // A folder, a device or a pipe could hang or never end.
    if (!S_ISREG(status.st_mode)) throw NativeFileSystemError(QStringLiteral("Not a regular file"), path);
    const qint64 size = static_cast<qint64>(status.st_size);
    // Expected to throw. Should it return, the read loop below still stops once more than maxBytes
    // bytes have arrived.
    if (size > maxBytes) refuseSize(size);

    QByteArray bytes;
    // The reported size is only a hint for the allocation; the cap keeps it within the limit plus
    // one byte whatever the file claims.
    bytes.reserve(static_cast<qsizetype>(qMin(size, maxBytes + 1)));
    // Reads in chunks up to one byte past the limit, so that a file that
    // grew after the size check is refused without reading all of it. A
    // regular file ignores the flag that kept the open from waiting.
    constexpr qint64 chunkSize = 1 << 20;
    QByteArray chunk(static_cast<qsizetype>(qMin(chunkSize, maxBytes + 1)), Qt::Uninitialized);
    for (;;) {
        // At least 1 here, because the loop throws as soon as bytes holds more than maxBytes. A
        // count of 0 therefore means the end of the file, not an empty request. With a limit of 10
        // and 8 bytes held, wanted is 3: two that fit and one that proves the file too large.
        const qint64 wanted = qMin<qint64>(chunk.size(), maxBytes + 1 - bytes.size());
        const ssize_t count = ::read(file.get(), chunk.data(), static_cast<std::size_t>(wanted));
        if (count < 0) {
            if (errno == EINTR) continue;
            failReadingWithErrno(QStringLiteral("Could not read file"), path, errno);
        }
        if (count == 0) break;
        // A read may return less than was asked for, so only the first count bytes of the chunk
        // are valid.
        bytes.append(chunk.constData(), static_cast<qsizetype>(count));
        if (bytes.size() > maxBytes) {
            // The caller's own error comes first; the general one below ends the loop if
            // refuseSize returns without throwing.
            refuseSize(bytes.size());
            throw NativeFileSystemError(QStringLiteral("File too large"), path);
        }
    }
    return bytes;
}

#else

// Windows puts no pipe or device at a path of the file system that a user
// could swap in, so the kind is looked at before the file is opened.
QByteArray readBoundedFile(const QString& path, qint64 maxBytes, const std::function<void(qint64)>& refuseSize) {
    const QFileInfo info(path);
    // A missing path passes this check and is reported by the failed open below.
    if (info.exists() && !info.isFile())
        throw NativeFileSystemError(QStringLiteral("Not a regular file"), path);
    if (info.size() > maxBytes) refuseSize(info.size());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NativeFileSystemError(QStringLiteral("Could not open file"), path, file.errorString());
    QByteArray bytes;
    bytes.reserve(qMin(info.size(), maxBytes + 1));
    // Reads in chunks up to one byte past the limit, so that a file that
    // grew after the size check is refused without reading all of it.
    constexpr qint64 chunkSize = 1 << 20;
    for (;;) {
        const QByteArray chunk = file.read(qMin(chunkSize, maxBytes + 1 - bytes.size()));
        // An empty chunk stands for both the end of the file and a failed read; only error() tells
        // them apart.
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw NativeFileSystemError(QStringLiteral("Could not read file"), path, file.errorString());
            break;
        }
        bytes += chunk;
        if (bytes.size() > maxBytes) {
            refuseSize(bytes.size());
            throw NativeFileSystemError(QStringLiteral("File too large"), path);
        }
    }
    return bytes;
}

#endif

}  // namespace

QByteArray readBoundedRegularFile(const QString& path, qint64 maxBytes,
                                  const std::function<void(qint64 byteCount)>& refuseSize) {
    return readBoundedFile(path, maxBytes, refuseSize);
}

// With checkProjectFileSize as refuseSize, an oversized file is reported as a corruptContainer
// ProjectFileException, while open and read failures stay NativeFileSystemError.
QByteArray readProjectFileBytes(const QString& path) {
    return readBoundedRegularFile(path, maxProjectFileBytes, checkProjectFileSize);
}

// The reader holds its own copy of the path and touches the file only when called, so each call
// reads the content of that moment. The display name is still uncleaned here.
ChosenProjectFile chosenProjectFileAtPath(const QString& path) {
    return {QFileInfo(path).fileName(), path, [path] { return readProjectFileBytes(path); }};
}

NativeProjectFileStorage::NativeProjectFileStorage(std::shared_ptr<ProjectFileDialogs> dialogs,
                                                   SafeProjectFileWriter writer)
    : dialogs_(std::move(dialogs)), writer_(std::move(writer)) {}

// Reads before returning, on the calling thread, and lets a read failure pass to the caller;
// chooseProjectFileToOpen hands out the reader instead.
std::optional<ProjectFileSelection> NativeProjectFileStorage::chooseProjectToOpen() {
    const std::optional<ChosenProjectFile> chosen = dialogs_->chooseFileToOpen(projectFileTypeGroups());
    if (!chosen) return std::nullopt;
    QByteArray bytes = chosen->readBytes();
    return ProjectFileSelection{std::move(bytes), projectFileNameFromPath(chosen->displayName),
                                ProjectNativeLocation{chosen->path}};
}

std::optional<ProjectFileToOpen> ProjectFileStorage::chooseProjectFileToOpen() {
    std::optional<ProjectFileSelection> selection = chooseProjectToOpen();
    if (!selection) return std::nullopt;
    // The bytes are already in memory and move into the reader, so calling it does no file work,
    // cannot fail on the disk and may be repeated.
    return ProjectFileToOpen{std::move(selection->fileName), std::move(selection->location),
                             [bytes = std::move(selection->bytes)] { return bytes; }};
}

std::optional<ProjectFileSaveLocation> ProjectFileStorage::chooseSaveLocation(const QString&) { return std::nullopt; }

// If the choice throws, the exception leaves this call and answer is never invoked; when it is
// invoked, the error is null.
void ProjectFileStorage::askProjectFileToOpen(OpenAnswer answer) {
    answer(chooseProjectFileToOpen(), nullptr);
}

void ProjectFileStorage::askSaveLocation(const QString& suggestedFileName, SaveLocationAnswer answer) {
    answer(chooseSaveLocation(suggestedFileName), nullptr);
}

void ProjectFileDialogs::askFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                       std::function<void(std::optional<ChosenProjectFile>)> answer) {
    answer(chooseFileToOpen(typeGroups));
}

void ProjectFileDialogs::askSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                     const QString& suggestedFileName,
                                     std::function<void(std::optional<QString>)> answer) {
    answer(chooseSavePath(typeGroups, suggestedFileName));
}

void ProjectFileDialogs::askOverwrite(const QString& path, std::function<void(bool)> answer) {
    answer(confirmOverwrite(path));
}

std::optional<ProjectFileToOpen> NativeProjectFileStorage::chooseProjectFileToOpen() {
    std::optional<ChosenProjectFile> chosen = dialogs_->chooseFileToOpen(projectFileTypeGroups());
    if (!chosen) return std::nullopt;
    return ProjectFileToOpen{projectFileNameFromPath(chosen->displayName), ProjectNativeLocation{chosen->path},
                             std::move(chosen->readBytes)};
}

std::optional<ProjectFileSaveLocation> NativeProjectFileStorage::chooseSaveLocation(const QString& suggestedFileName) {
    const std::optional<QString> chosen =
        dialogs_->chooseSavePath(projectFileTypeGroups(), normalizeProjectFileName(suggestedFileName));
    if (!chosen) return std::nullopt;
    // "plan" becomes "plan.velt"; "plan.VELT" already counts as complete and keeps its spelling.
    const QString path = endsWithProjectExtension(*chosen) ? *chosen : *chosen + projectExtension;
    // The dialog asked about the name it returned; a completed name is a
    // different file, which must not be replaced without asking.
    if (path != *chosen && writer_.fileSystem().exists(path) && !dialogs_->confirmOverwrite(path))
        return std::nullopt;
    // The path stays exactly as it will be written, while the file name is normalized and may
    // differ from it: "plan.VELT" is shown as "plan.velt".
    return ProjectFileSaveLocation{projectFileNameFromPath(path), ProjectNativeLocation{path}};
}

// The callback captures only the answer and not this storage, so it stays valid however late the
// dialog replies. Cancelling gives neither a file nor an error.
void NativeProjectFileStorage::askProjectFileToOpen(OpenAnswer answer) {
    dialogs_->askFileToOpen(projectFileTypeGroups(), [answer = std::move(answer)](std::optional<ChosenProjectFile> chosen) {
        if (!chosen) return answer(std::nullopt, nullptr);
        answer(ProjectFileToOpen{projectFileNameFromPath(chosen->displayName), ProjectNativeLocation{chosen->path},
                                 std::move(chosen->readBytes)},
               nullptr);
    });
}

void NativeProjectFileStorage::askSaveLocation(const QString& suggestedFileName, SaveLocationAnswer answer) {
    // Copies for the callback, which may run after this call has returned and must not depend on
    // the storage still existing.
    const std::shared_ptr<ProjectFileDialogs> dialogs = dialogs_;
    const SafeProjectFileWriter writer = writer_;
    dialogs_->askSavePath(
        projectFileTypeGroups(), normalizeProjectFileName(suggestedFileName),
        [dialogs, writer, answer = std::move(answer)](std::optional<QString> chosen) {
            if (!chosen) return answer(std::nullopt, nullptr);
            const QString path = endsWithProjectExtension(*chosen) ? *chosen : *chosen + projectExtension;
            const ProjectFileSaveLocation location{projectFileNameFromPath(path), ProjectNativeLocation{path}};
            bool exists = false;
            // The callback may run when no caller is left to catch an exception, so a failed
            // existence check travels as the answer's error. The other answers are given outside
            // the try, so that an exception thrown by the answer itself does not lead to a second
            // answer.
            try {
                exists = path != *chosen && writer.fileSystem().exists(path);
            } catch (...) {
                return answer(std::nullopt, std::current_exception());
            }
            if (!exists) return answer(location, nullptr);
            // The dialog asked about the name it returned; a completed name
            // is a different file, which must not be replaced without asking.
            dialogs->askOverwrite(path, [location, answer](bool replace) {
                // A refusal looks the same to the receiver as a cancelled dialog.
                answer(replace ? std::optional(location) : std::nullopt, nullptr);
            });
        });
}

std::optional<ProjectFileSaveResult> NativeProjectFileStorage::saveProjectAs(const QByteArray& bytes,
                                                                             const QString& suggestedFileName) {
    const std::optional<ProjectFileSaveLocation> chosen = chooseSaveLocation(suggestedFileName);
    if (!chosen) return std::nullopt;
    const QString& path = chosen->location.path;
    ProjectFileSaveResult saved{chosen->fileName, chosen->location, {}};
    try {
        // Only ProjectFileNotDurableError is turned into a result. Other write failures leave the
        // function, and the caller then gets no location.
        writer_.write(path, bytes);
    } catch (const ProjectFileNotDurableError&) {
        // The path names the new file now; the caller must know where it is.
        saved.writeError = std::current_exception();
    }
    return saved;
}

void NativeProjectFileStorage::saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation& location) {
    // Unlike saveProjectAs, this also lets ProjectFileNotDurableError through, as the caller
    // already knows the location.
    writer_.write(location.path, bytes);
}

// The order of the steps matters, since each can expose work for the next. For " a<>b. .VELT "
// trimming and chopping leave "a<>b. ", the replacement gives "a_b. ", the second trim and the dot
// loop leave "a_b", and the result is "a_b.velt".
QString normalizeProjectFileName(const QString& name) {
    QString text = trimmed(name);
    // Removes one extension only, so "a.velt.velt" keeps its inner one and comes out unchanged.
    if (endsWithProjectExtension(text)) text.chop(projectExtension.size());

    QString replaced;
    replaced.reserve(text.size());
    bool inForbiddenRun = false;
    for (const QChar c : std::as_const(text)) {
        if (!isForbiddenInFileName(c)) {
            replaced += c;
            // An underscore already in the name ends the run like any other allowed character, so
            // "a_<b" becomes "a__b".
            inForbiddenRun = false;
        } else if (!inForbiddenRun) {
            replaced += u'_';
            inForbiddenRun = true;
        }
    }
    // Needed a second time because chopping the extension can bare a space, as in "plan .velt".
    text = trimmed(replaced);

    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u' ')) --end;
    text.truncate(end);

    qsizetype start = 0;
    end = text.size();
    while (start < end && text[start] == u'_') ++start;
    while (end > start && text[end - 1] == u'_') --end;
    text = text.mid(start, end - start);

    if (text.isEmpty()) text = QStringLiteral("veltrion-project");
    // Checked last, because the stripping above can uncover a device name: "_con_" becomes "con"
    // and ends as "project_con.velt".
    if (isWindowsDeviceName(text)) text.prepend(QStringLiteral("project_"));
    return text + projectExtension;
}

QString projectFileNameFromPath(const QString& path) {
    QString unified = path;
    // Must precede the search, or a path such as "C:\work\plan.velt" would count as one segment
    // and its separators would turn into underscores.
    unified.replace(u'\\', u'/');
    const qsizetype separator = unified.lastIndexOf(u'/');
    // A path that ends in a separator has an empty last segment and yields
    // "veltrion-project.velt".
    return normalizeProjectFileName(separator < 0 ? unified : unified.mid(separator + 1));
}

}  // namespace veltrion
