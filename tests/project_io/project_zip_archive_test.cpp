/*
 * Tests writing and reading of project ZIP archives from three sides: reading back what was
 * written, decoding header bytes by offset, and letting python3 and unzip judge the result.
 * writeSample supplies the written archive for several tests, while rawZip builds archives whose
 * headers are deliberately false or unusual. Reading has two stages: the constructor lists the
 * central directory as entries, and readContent later expands one entry by its index up to a
 * limit. The tests therefore also fix at which stage a fault appears, and whether it comes as an
 * exception or as nullopt.
 */
#include "project_io/project_zip_archive.h"

#include "project_io/raw_zip_builder.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace veltrion {
namespace {

using testing_support::crcOf;
using testing_support::deflatedEntry;
using testing_support::RawZipEntry;
using testing_support::rawDeflate;
using testing_support::rawZip;
using testing_support::storedEntry;

// Each record contains the length so far, so the text is repetitive enough to shrink well without
// being one repeated block. The loop overshoots and the cut then gives exactly the requested size.
QByteArray compressibleText(qsizetype size) {
    QByteArray text;
    while (text.size() < size) text += "{\"wire\":\"W" + QByteArray::number(text.size()) + "\",\"lengthMm\":1250.0},";
    text.truncate(size);
    return text;
}

// The fixed seed gives the same bytes on each run, so archives built from them can be compared
// byte for byte.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(42);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Reads a little-endian value: bytes 0x50 0x4b give 0x4b50. The casts to an unsigned byte are
// needed because char may be signed, and a low byte of 0x80 or more would then fill the upper bits
// with ones. The caller must keep both bytes inside the array.
std::uint16_t u16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Joins two halves, the low one first. The upper half is widened to unsigned before the shift,
// since shifting it as an int could reach the sign bit.
std::uint32_t u32(const QByteArray& bytes, qsizetype at) {
    return u16(bytes, at) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// The header fields of one written entry, from the central directory and
// the local header it points to.
struct WrittenHeader {
    QByteArray name;
    // madeByHost is only the high byte of the "version made by" field; the low byte holds a
    // version number.
    std::uint16_t madeByHost, centralFlags, localFlags, method;
    std::uint16_t centralTime, centralDate, localTime, localDate;
    // Lengths of the extra fields, not their contents.
    std::uint16_t centralExtra, localExtra;
    // For entries made on Unix the upper 16 bits hold the file mode.
    std::uint32_t externalAttributes;
};

std::vector<WrittenHeader> writtenHeaders(const QByteArray& archive) {
    // The end record is 22 bytes long when the archive has no comment, so this finds it only in
    // archives without one.
    const qsizetype end = archive.size() - 22;
    EXPECT_EQ(u32(archive, end), 0x06054b50u);
    std::vector<WrittenHeader> headers;
    // The end record holds the start of the central directory at offset 16 and the number of
    // entries at offset 10.
    qsizetype at = u32(archive, end + 16);
    for (int i = 0; i < u16(archive, end + 10); ++i) {
        EXPECT_EQ(u32(archive, at), 0x02014b50u);
        const qsizetype local = u32(archive, at + 42);
        EXPECT_EQ(u32(archive, local), 0x04034b50u);
        const std::uint16_t nameLength = u16(archive, at + 28);
        // Values are given in the order WrittenHeader declares them, mixing central and local
        // offsets, so reordering its fields means reordering these too. The name follows the 46
        // fixed bytes of a central record.
        headers.push_back({archive.mid(at + 46, nameLength), static_cast<std::uint16_t>(u16(archive, at + 4) >> 8),
                           u16(archive, at + 8), u16(archive, local + 6), u16(archive, at + 10),
                           u16(archive, at + 12), u16(archive, at + 14), u16(archive, local + 10),
                           u16(archive, local + 12), u16(archive, at + 30), u16(archive, local + 28),
                           u32(archive, at + 38)});
        // A central record is 46 fixed bytes followed by name, extra field and comment. Missing
        // one of the three lengths would put the next record at the wrong offset.
        at += 46 + nameLength + u16(archive, at + 30) + u16(archive, at + 32);
    }
    return headers;
}

// Shared by writeSample and the tests that compare against it. Both generators are deterministic
// and use no other global, so the order of initialisation does not matter.
const QByteArray manifestText = compressibleText(300000);
const QByteArray archivedLogoBytes = randomBytes(20000);

// The three entries cover a large deflated text, stored bytes, and a non-ASCII name with a single
// byte of content.
QByteArray writeSample() {
    return writeProjectZipArchive({{QStringLiteral("manifest.json"), manifestText, ProjectZipCompression::deflated},
                                   {QStringLiteral("assets/company-logo.png"), archivedLogoBytes,
                                    ProjectZipCompression::stored},
                                   {QStringLiteral("assets/\u00dcbersicht.txt"), QByteArray("x"),
                                    ProjectZipCompression::deflated}});
}

TEST(ProjectZipArchive, ReadsBackWhatItWrites) {
    const ProjectZipArchive archive(writeSample());
    const std::vector<ProjectZipEntry>& entries = archive.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, QStringLiteral("manifest.json"));
    EXPECT_EQ(entries[1].name, QStringLiteral("assets/company-logo.png"));
    EXPECT_EQ(entries[2].name, QStringLiteral("assets/\u00dcbersicht.txt"));
    for (const ProjectZipEntry& entry : entries) {
        EXPECT_TRUE(entry.isRegularFile);
        EXPECT_FALSE(entry.isSymbolicLink);
    }
    EXPECT_EQ(entries[0].declaredSize, static_cast<std::uint64_t>(manifestText.size()));
    EXPECT_EQ(entries[0].crc32, crcOf(manifestText));
    EXPECT_EQ(entries[0].compressionMethod, zipMethodDeflated);
    // Below a quarter, that is under 75000 of 300000 bytes, shows that the text was really
    // compressed and not just labelled so.
    EXPECT_LT(entries[0].compressedLength, entries[0].declaredSize / 4);
    EXPECT_EQ(entries[1].declaredSize, 20000u);
    EXPECT_EQ(entries[1].crc32, crcOf(archivedLogoBytes));
    EXPECT_EQ(entries[1].compressionMethod, zipMethodStored);
    EXPECT_EQ(entries[1].compressedLength, 20000u);
    // Deflate is kept even where it makes the entry larger.
    EXPECT_EQ(entries[2].compressionMethod, zipMethodDeflated);

    // Entries are addressed by their position in entries(). A limit equal to the content's size
    // returns all of it. With a limit of 10, getting 11 bytes tells the caller that the content is
    // too long.
    EXPECT_EQ(archive.readContent(0, manifestText.size()), manifestText);
    EXPECT_EQ(archive.readContent(1, archivedLogoBytes.size()), archivedLogoBytes);
    EXPECT_EQ(archive.readContent(2, 1), QByteArray("x"));
    // At most one byte past the limit comes out, stored or deflated.
    EXPECT_EQ(archive.readContent(0, 10), manifestText.left(11));
    EXPECT_EQ(archive.readContent(1, 10), archivedLogoBytes.left(11));
}

TEST(ProjectZipArchive, WritesFixedHeadersAndTheSameBytesEveryTime) {
    const QByteArray archive = writeSample();
    // Holds only while nothing that changes between runs, such as the clock, gets into the
    // archive.
    EXPECT_EQ(writeSample(), archive);
    const std::vector<WrittenHeader> headers = writtenHeaders(archive);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[2].name, QStringLiteral("assets/\u00dcbersicht.txt").toUtf8());
    // In ZIP headers 8 means deflated and 0 means stored.
    const std::vector<std::uint16_t> methods{8, 0, 8};
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const WrittenHeader& header = headers[i];
        EXPECT_EQ(header.method, methods[i]);
        EXPECT_EQ(header.madeByHost, 3) << "Unix host";
        // The octal mode joins the file type 0100000, a regular file, with the permissions 0644.
        EXPECT_EQ(header.externalAttributes >> 16, 0100644u) << "regular file, mode 0644";
        // Bit 11 marks the name as UTF-8. It is set for the plain ASCII names as well, in both
        // headers.
        EXPECT_TRUE(header.centralFlags & 0x0800) << "UTF-8 name";
        EXPECT_TRUE(header.localFlags & 0x0800) << "UTF-8 name";
        EXPECT_EQ(header.centralTime, 0);
        EXPECT_EQ(header.localTime, 0);
        // A DOS date packs years since 1980, month and day as year << 9 | month << 5 | day, so the
        // first of January 1980 is 0 | 32 | 1 = 0x21.
        EXPECT_EQ(header.centralDate, 0x21) << "1980-01-01";
        EXPECT_EQ(header.localDate, 0x21) << "1980-01-01";
        EXPECT_EQ(header.centralExtra, 0) << "no time stamps beside the DOS time";
        EXPECT_EQ(header.localExtra, 0);
    }
}

// Office packages name MS-DOS as their maker; apart from the maker and the
// attributes the archive is the one project files get.
TEST(ProjectZipArchive, WritesAnMsDosMakerWhenAsked) {
    const std::vector<ProjectZipEntryToWrite> entries{{QStringLiteral("a.xml"), manifestText},
                                                      {QStringLiteral("b.xml"), QByteArray("x")}};
    const QByteArray unix = writeProjectZipArchive(entries);
    const QByteArray msDos = writeProjectZipArchive(entries, {.madeBy = ZipMadeBy::msDos});
    EXPECT_EQ(msDos, writeProjectZipArchive(entries, {.madeBy = ZipMadeBy::msDos}));
    // Equal sizes are required first, because the loop copies bytes between the two archives at
    // the same offsets.
    ASSERT_EQ(msDos.size(), unix.size());
    // Follows the end record to the first central record, as writtenHeaders does, so that the
    // offset and the headers advance together.
    qsizetype at = u32(msDos, msDos.size() - 22 + 16);
    QByteArray masked = msDos;
    for (const WrittenHeader& header : writtenHeaders(msDos)) {
        // 20 is 0x0014: the high byte 0 names MS-DOS as host and the low byte stands for version
        // 2.0.
        EXPECT_EQ(u16(msDos, at + 4), 20) << "version made by 2.0 on MS-DOS";
        // The permissions remain, but the file type bits that the Unix form carries are absent.
        EXPECT_EQ(header.externalAttributes, 0644u << 16);
        EXPECT_EQ(header.centralDate, 0x21);
        EXPECT_TRUE(header.centralFlags & 0x0800);
        // The maker and the attributes are all that differ.
        masked.replace(at + 4, 2, unix.mid(at + 4, 2));
        // Both replacements put in as many bytes as they take out, so later offsets stay valid.
        masked.replace(at + 38, 4, unix.mid(at + 38, 4));
        // Only the name is added to the fixed 46 bytes, which relies on the writer adding neither
        // extra fields nor comments.
        at += 46 + header.name.size();
    }
    EXPECT_EQ(masked, unix);
}

// The name alone decides, as the two contents differ. Reading is more lenient: the next test lists
// an archive that holds one name twice.
TEST(ProjectZipArchive, WritingRefusesANameGivenTwice) {
    EXPECT_THROW(writeProjectZipArchive({{QStringLiteral("a"), QByteArray("1"), ProjectZipCompression::stored},
                                         {QStringLiteral("a"), QByteArray("2"), ProjectZipCompression::stored}}),
                 StateError);
}

TEST(ProjectZipArchive, ListsEveryDirectoryEntryWithItsFileType) {
    RawZipEntry directory = storedEntry("assets/", "");
    // Carries both signs of a directory: the Unix type 040000 in the upper half and the DOS
    // directory bit 0x10 in the lower.
    directory.externalAttributes = (040755u << 16) | 0x10;
    // No trailing slash and no DOS bit, so only the Unix mode shows that this is a directory.
    RawZipEntry unixDirectory = storedEntry("logos", "");
    unixDirectory.externalAttributes = 040755u << 16;
    // The reverse case: no slash and no Unix mode, so the DOS bit alone must make it a directory.
    RawZipEntry dosDirectory = storedEntry("fonts", "");
    dosDirectory.madeBy = 20;  // DOS host
    dosDirectory.externalAttributes = 0x10;
    // 0120000 is the Unix type of a symbolic link, whose content in a ZIP archive is the path it
    // points to.
    RawZipEntry link = storedEntry("link", "manifest.json");
    link.externalAttributes = 0120777u << 16;
    // A named pipe is neither a regular file nor a link, so callers can't treat the two flags as
    // opposites.
    RawZipEntry fifo = storedEntry("pipe", "");
    fifo.externalAttributes = 010644u << 16;
    // Permissions without any type bits still count as a regular file.
    RawZipEntry permissionsOnly = storedEntry("plain", "p");
    permissionsOnly.externalAttributes = 0644u << 16;
    RawZipEntry dosFile = storedEntry("dos.txt", "d");
    dosFile.madeBy = 20;
    dosFile.externalAttributes = 0x20;

    // Duplicates and names that differ only in case are all listed, in directory order. That is
    // why content is read by index and not by name.
    const ProjectZipArchive archive(rawZip({storedEntry("a", "1"), storedEntry("a", "2"), storedEntry("A", "3"),
                                            directory, unixDirectory, dosDirectory, link, fifo, permissionsOnly,
                                            dosFile}));
    const std::vector<ProjectZipEntry>& entries = archive.entries();
    ASSERT_EQ(entries.size(), 10u);
    const std::vector<QString> names{"a", "a", "A", "assets/", "logos", "fonts", "link", "pipe", "plain", "dos.txt"};
    const std::vector<bool> regular{true, true, true, false, false, false, false, false, true, true};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].isRegularFile, regular[i]) << names[i].toStdString();
        // Index 6 is the entry named "link".
        EXPECT_EQ(entries[i].isSymbolicLink, i == 6) << names[i].toStdString();
    }
    // Entries of one name keep their own content.
    EXPECT_EQ(archive.readContent(0, 10), QByteArray("1"));
    EXPECT_EQ(archive.readContent(1, 10), QByteArray("2"));
}

TEST(ProjectZipArchive, InflatesNoMoreThanTheLimitWhateverTheDirectoryDeclares) {
    // 16 MiB of zeros deflate to about 16 KiB; the directory claims 1000 bytes.
    const QByteArray bomb(16 * 1024 * 1024, '\0');
    RawZipEntry lying = deflatedEntry("manifest.json", bomb, Z_BEST_SPEED);
    lying.declaredSize = 1000;
    // The same false size on a stored entry: 5000 bytes are present and 1000 declared.
    RawZipEntry stored = storedEntry("stored", QByteArray(5000, 's'));
    stored.declaredSize = 1000;
    const ProjectZipArchive archive(rawZip({lying, stored}));
    EXPECT_EQ(archive.entries()[0].declaredSize, 1000u);
    // Without a bound on the output this would expand to 16 MiB. The result stops at 1001 bytes,
    // one past the limit, so a caller can see that the declared size was wrong.
    const std::optional<QByteArray> content = archive.readContent(0, 1000);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->size(), 1001);
    EXPECT_EQ(archive.readContent(1, 1000), QByteArray(1001, 's'));
    // Content shorter than declared comes out as it is.
    RawZipEntry shorter = deflatedEntry("short", "abc");
    shorter.declaredSize = 1000;
    // A size that falls short raises nothing, so comparing the length with declaredSize is left to
    // the caller.
    EXPECT_EQ(ProjectZipArchive(rawZip({shorter})).readContent(0, 1000), QByteArray("abc"));
}

TEST(ProjectZipArchive, ContentThatDoesNotDecompressIsNothing) {
    const QByteArray content = compressibleText(100000);
    RawZipEntry garbage = deflatedEntry("garbage", content);
    // The length is kept, so the sizes in the headers remain right and only decompression can
    // fail.
    garbage.data = QByteArray(garbage.data.size(), '\xff');
    RawZipEntry truncated = deflatedEntry("truncated", content);
    truncated.data.chop(truncated.data.size() / 2);
    // The header is brought in line with the shortened data. The archive stays well formed, and
    // the fault is only that the stream ends early.
    truncated.compressedSize = static_cast<std::uint32_t>(truncated.data.size());
    // A wrong CRC-32 is the caller's to find: the content still comes out.
    RawZipEntry wrongChecksum = deflatedEntry("checksum", content);
    // Flipping one bit guarantees a checksum that differs from the right one.
    wrongChecksum.crc ^= 1;
    RawZipEntry wrongStoredChecksum = storedEntry("stored-checksum", content);
    wrongStoredChecksum.crc ^= 1;
    const ProjectZipArchive archive(rawZip({garbage, truncated, wrongChecksum, wrongStoredChecksum}));
    // Damaged streams give nullopt, not an exception. The limit of 200000 is twice the content's
    // size, so it plays no part in any of the four results.
    EXPECT_EQ(archive.readContent(0, 200000), std::nullopt);
    EXPECT_EQ(archive.readContent(1, 200000), std::nullopt);
    EXPECT_EQ(archive.readContent(2, 200000), content);
    EXPECT_EQ(archive.readContent(3, 200000), content);
}

TEST(ProjectZipArchive, FormatErrorsAreTheirOwn) {
    // The error is caught by hand because its text is inspected. An exception of another type
    // would escape the handler and fail the test.
    try {
        ProjectZipArchive archive(QByteArray("this is no ZIP archive, just some text"));
        FAIL() << "no error";
    } catch (const ProjectZipFormatError& error) {
        EXPECT_FALSE(error.message().isEmpty());
        EXPECT_EQ(error.toString(), QStringLiteral("Format error: ") + error.message());
    }
    // Cut inside the central directory.
    const QByteArray archive = writeSample();
    // The last 30 bytes are the 22-byte end record and 8 bytes of the directory, so the
    // constructor already has to raise.
    EXPECT_THROW(ProjectZipArchive(archive.left(archive.size() - 30)), ProjectZipFormatError);

    RawZipEntry bzip2 = storedEntry("bzip2", "data");
    // Method 12 is bzip2 in the ZIP format, and flag bit 0 below marks an encrypted entry.
    bzip2.method = 12;
    RawZipEntry encrypted = storedEntry("encrypted", "data");
    encrypted.flags |= 1;
    // Listing such entries works; only readContent raises. An unsupported entry is thus told apart
    // from a damaged one, which gives nullopt.
    const ProjectZipArchive unusual(rawZip({bzip2, encrypted}));
    EXPECT_THROW(unusual.readContent(0, 100), ProjectZipFormatError);
    EXPECT_THROW(unusual.readContent(1, 100), ProjectZipFormatError);
}

// The file closes when this returns, which flushes it before another process opens it. The folder
// stays with the caller and must outlive that process, since its destructor deletes the contents.
QString writeSampleFile(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("sample.velt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeSample());
    return path;
}

TEST(ProjectZipArchive, PythonZipfileReadsWhatItWrites) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // A machine without the tool skips the test instead of failing it.
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = writeSampleFile(folder);

    QProcess process;
    // The path is passed as an argument and not pasted into the script, so it needs no quoting.
    // testzip checks the CRC of every entry and returns None when all match.
    process.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    print(archive.testzip())
    for info in archive.infolist():
        print(info.filename, info.compress_type, oct(info.external_attr >> 16), info.date_time, info.flag_bits & 0x800)
)"),
                           path});
    // False also when the program could not start, so the exit code and output are read only after
    // a real run.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // 2048 is 0x800, the UTF-8 name flag, which the script masks out for each entry.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("None\n"
                             "manifest.json 8 0o100644 (1980, 1, 1, 0, 0, 0) 2048\n"
                             "assets/company-logo.png 0 0o100644 (1980, 1, 1, 0, 0, 0) 2048\n"
                             "assets/\u00dcbersicht.txt 8 0o100644 (1980, 1, 1, 0, 0, 0) 2048\n"));
}

TEST(ProjectZipArchive, UnzipTestsWhatItWrites) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = writeSampleFile(folder);

    QProcess process;
    // With -t, unzip expands the entries in memory and checks their CRCs without writing files.
    process.start(unzip, {QStringLiteral("-t"), path});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Kept in a variable because reading empties the process's buffer, and the text is needed by
    // several checks below.
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("No errors detected"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("testing: manifest.json")));
    EXPECT_TRUE(output.contains(QStringLiteral("testing: assets/company-logo.png")));
}

}  // namespace
}  // namespace veltrion
