/*
 * Checks how a project container, a ZIP archive with manifest.json and an optional logo, is
 * decoded and encoded. Decoding tests build raw archives from hand-made entries, so that declared
 * sizes, checksums and attributes can disagree with the data, and pass them to a shared codec
 * whose envelope readers are stubs. A stub keeps the manifest text and reports the logo path,
 * which decides what asset the archive must hold. Many cases rest on the order of checks: an entry
 * that gets past a limit is shown to do so by failing a later check, often the one for
 * unreferenced entries.
 */
#include "project_io/velt_container_codec.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_zip_archive.h"
#include "project_io/raw_zip_builder.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::deflatedEntry;
using testing_support::RawZipEntry;
using testing_support::rawZip;
using testing_support::raisesProjectFileError;
using testing_support::storedEntry;

using Kind = ProjectFileErrorKind;

const QString manifestName = QStringLiteral("manifest.json");
const QString pngLogoPath = QStringLiteral("assets/company-logo.png");

// The file model of a stand-in envelope reader: what it was given and the
// logo path it found in the member "logo".
struct StubManifest {
    int version = 0;
    QString text;
    std::optional<QString> logoPath;
};

// Each version gives a distinct type around the same stub model, which is how decodedFileAs can
// tell the versions apart.
template <int Version>
using DecodedStub = DecodedProjectFileOf<Version, StubManifest>;

template <int Version>
ProjectEnvelopeReader stubReader() {
    // The first function turns the manifest into the stub model; the second tells the codec which
    // asset that model needs. A manifest without "logo" yields no path, and the container must
    // then hold nothing besides the manifest.
    return makeProjectEnvelopeReader<Version, StubManifest>(
        [](const ProjectManifestInput& manifest) {
            std::optional<QString> logo;
            if (const auto found = manifest.json.find("logo"); found != manifest.json.end())
                logo = QString::fromStdString(found->get<std::string>());
            return StubManifest{Version, manifest.text, logo};
        },
        [](const StubManifest& file) { return file.logoPath; });
}

VeltContainerCodecOptions codecOptions() {
    // Position decides which reader is used: the one for version n stands at index n - 1.
    return {.envelopeReaders = {stubReader<1>(), stubReader<2>(), stubReader<3>(), stubReader<4>(), stubReader<5>(),
                                stubReader<6>(), stubReader<7>()}};
}

// Shared by the tests and const, so one test cannot change the options seen by another; tests that
// need other options build their own codec.
const VeltContainerCodec codec(codecOptions());

// A codec whose format-7 reader is the given one.
VeltContainerCodec codecReading7With(ProjectEnvelopeReader reader) {
    VeltContainerCodecOptions options;
    // Index 6 is format 7; the other six slots keep their default.
    options.envelopeReaders[6] = std::move(reader);
    return VeltContainerCodec(std::move(options));
}

// The version is taken as JSON and not as an int, so that tests can put in a text, a boolean, an
// array or a fraction. Logo and padding are left out unless given, which keeps the size of the
// plain manifest predictable.
QByteArray manifest(const ordered_json& formatVersion = 7, const std::optional<QString>& logo = std::nullopt,
                    const std::string& padding = {}) {
    ordered_json document{{"format", "veltrion-project"},
                          {"formatVersion", formatVersion},
                          {"application", "Veltrion"},
                          {"project", ordered_json::object()}};
    if (logo) document["logo"] = logo->toStdString();
    if (!padding.empty()) document["padding"] = padding;
    return QByteArray::fromStdString(document.dump());
}

QByteArray manifestWithoutVersion() { return R"({"format":"veltrion-project","project":{}})"; }

RawZipEntry manifestEntry(const QByteArray& text = manifest()) { return deflatedEntry("manifest.json", text); }

// The eight-byte PNG signature and four more bytes. This is no complete image, and it need not be:
// the codec hands asset bytes through without decoding them.
const QByteArray logoBytes("\x89PNG\r\n\x1a\nlogo", 12);

// Sets the declared size of an entry without changing its data.
RawZipEntry declaring(RawZipEntry entry, std::uint32_t declaredSize) {
    // The entry was taken by value, so the caller's copy stays as it was. Data and checksum keep
    // their real values, which makes the declared size the one thing that is off.
    entry.declaredSize = declaredSize;
    return entry;
}

std::shared_ptr<const DecodedProjectFile> decode(const std::vector<RawZipEntry>& entries) {
    return codec.decodeVersioned(rawZip(entries));
}

// The ProjectFileException that action raises, for messages that end in a
// diagnostic of another library.
ProjectFileException caught(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProjectFileException& error) {
        return error;
    }
    // Raising another type here keeps a missing error from being taken for an expected one; the
    // test then fails through the uncaught exception.
    throw std::runtime_error("no ProjectFileException raised");
}

TEST(VeltContainerDecoding, ReadsEachVersionThroughItsEnvelopeReader) {
    for (int version = 1; version <= 7; ++version) {
        const QByteArray text = manifest(version);
        const auto decoded = decode({manifestEntry(text)});
        ASSERT_EQ(decoded->formatVersion(), version);
        // The cast gives null for a file of another version, so for versions 1 to 6 the result
        // must be null.
        EXPECT_EQ(decodedFileAs<DecodedStub<7>>(*decoded) != nullptr, version == 7);
    }
    const auto decoded = decode({manifestEntry(manifest(3))});
    const DecodedStub<3>* v3 = decodedFileAs<DecodedStub<3>>(*decoded);
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->bundle().file().version, 3);
    // The reader gets the manifest text as it stood in the entry, not a text dumped again from the
    // parsed JSON.
    EXPECT_EQ(v3->bundle().file().text, QString::fromUtf8(manifest(3)));
    EXPECT_TRUE(v3->bundle().assets().empty());
}

TEST(VeltContainerDecoding, ReadsTheLogoThatTheManifestRequires) {
    const auto decoded = decode({manifestEntry(manifest(7, pngLogoPath)), storedEntry("assets/company-logo.png", logoBytes)});
    const DecodedStub<7>* v7 = decodedFileAs<DecodedStub<7>>(*decoded);
    ASSERT_TRUE(v7);
    ASSERT_EQ(v7->bundle().assets().size(), 1u);
    EXPECT_EQ(v7->bundle().assets().at(0).first, pngLogoPath);
    EXPECT_EQ(v7->bundle().assets().at(0).second, logoBytes);
}

TEST(VeltContainerDecoding, ChecksTheInputSizeFirst) {
    EXPECT_TRUE(raisesProjectFileError([] { codec.decodeVersioned({}); }, Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Project container is empty.")));
    EXPECT_EQ(caught([] { codec.decodeVersioned({}); }).toString(),
              QStringLiteral("ProjectFileException(corruptContainer): Project container is empty."));

    // Exactly 67108864 zero bytes pass the size check and fail later for not being a ZIP archive,
    // which the other message shows. One more byte, and the size check itself refuses the input.
    QByteArray atLimit(maxProjectContainerBytes, '\0');
    const ProjectFileException passed = caught([&] { codec.decodeVersioned(atLimit); });
    EXPECT_TRUE(passed.message().startsWith(QStringLiteral("Project container is corrupt: ")))
        << passed.what();
    atLimit.append('\0');
    EXPECT_TRUE(raisesProjectFileError([&] { codec.decodeVersioned(atLimit); }, Kind::corruptContainer,
                                       std::nullopt,
                                       QStringLiteral("Project container exceeds the 67108864 byte limit.")));
}

TEST(VeltContainerDecoding, AllowsAtMost64Entries) {
    // The manifest and e1 to e63 make 64 entries.
    std::vector<RawZipEntry> entries{manifestEntry()};
    for (int i = 1; i < 64; ++i) entries.push_back(storedEntry("e" + QByteArray::number(i), "x"));
    // 64 well-formed entries pass the count and fail only for being unreferenced.
    EXPECT_TRUE(raisesProjectFileError([&] { decode(entries); }, Kind::corruptContainer, QStringLiteral("e1"),
                                       QStringLiteral("Container contains an unreferenced entry.")));
    // The 65th entry. The error now has no path and comes instead of the one for e1, so the count
    // is checked before the references.
    entries.push_back(storedEntry("e64", "x"));
    EXPECT_TRUE(raisesProjectFileError([&] { decode(entries); }, Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Container has too many entries.")));
}

TEST(VeltContainerDecoding, RefusesUnsafeEntryNames) {
    const std::vector<QByteArray> unsafe{"assets/../manifest.json", "/x", "a//b", "a\\b", "C:x", "z:", "assets/",
                                         ".", "a/./b", "..", ""};
    for (const QByteArray& name : unsafe) {
        RawZipEntry entry = storedEntry(name, "x");
        // The high 16 bits hold the Unix mode, here a directory, and 0x10 is the DOS directory
        // flag. The expected message is still the one about the path, so names are judged before
        // entry types.
        if (name.endsWith('/')) entry.externalAttributes = (040755u << 16) | 0x10;  // a real directory entry
        EXPECT_TRUE(raisesProjectFileError([&] { decode({manifestEntry(), entry}); }, Kind::corruptContainer,
                                           QString::fromUtf8(name),
                                           QStringLiteral("Container entry path is unsafe.")))
            << name.toStdString();
    }
    // These stand just beside refused names: a colon counts as a drive when it follows a single
    // leading letter, so "1:x" and "a/b:c" pass while "C:x" does not, and three dots are an
    // ordinary name, unlike one or two.
    for (const QString& safe : {QStringLiteral("a"), QStringLiteral("assets/company-logo.png"),
                                QStringLiteral("1:x"), QStringLiteral("a/b:c"), QStringLiteral("...")})
        EXPECT_TRUE(isSafeAssetPath(safe)) << safe.toStdString();
}

TEST(VeltContainerDecoding, RefusesRepeatedAndCaseAmbiguousNames) {
    const QString message = QStringLiteral("Container contains duplicate or ambiguous entry names.");
    // The error names the later of the two entries, as the next two cases show more plainly with
    // names that differ in case.
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(), manifestEntry()}); }, Kind::corruptContainer,
                                       manifestName, message));
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({manifestEntry(), storedEntry("Manifest.json", manifest())}); }, Kind::corruptContainer,
        QStringLiteral("Manifest.json"), message));
    // The UTF-8 bytes spell a small and a capital a-umlaut, so the comparison must fold case
    // beyond ASCII.
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({storedEntry("assets/\xc3\xa4.png", "x"), storedEntry("assets/\xc3\x84.png", "y"),
                     manifestEntry()}); },
        Kind::corruptContainer, QStringLiteral("assets/\u00c4.png"), message));
}

TEST(VeltContainerDecoding, AllowsOnlyRegularFiles) {
    RawZipEntry directory = storedEntry("assets", "");
    // The mode alone marks the directory, as the name has no trailing slash and passes the path
    // check.
    directory.externalAttributes = 040755u << 16;
    RawZipEntry link = storedEntry("assets/company-logo.png", "/etc/passwd");
    // Mode 0120777 is a symbolic link, whose data is its target. It bears the very name the
    // manifest requires, and is refused all the same because of its type.
    link.externalAttributes = 0120777u << 16;
    const QString message = QStringLiteral("Only regular file entries are allowed.");
    EXPECT_TRUE(raisesProjectFileError([&] { decode({manifestEntry(), directory}); }, Kind::corruptContainer,
                                       QStringLiteral("assets"), message));
    EXPECT_TRUE(raisesProjectFileError([&] { decode({manifestEntry(manifest(7, pngLogoPath)), link}); },
                                       Kind::corruptContainer, pngLogoPath, message));
}

TEST(VeltContainerDecoding, LimitsTheDeclaredExpandedSize) {
    const qsizetype manifestSize = manifest().size();
    // Declared sizes are added up before anything is inflated; 170000
    // stored bytes keep the declared size within the compression ratio.
    const QByteArray filler(170000, 'f');
    const auto withFiller = [&](std::uint32_t declared) {
        decode({manifestEntry(), declaring(storedEntry("filler", filler), declared)});
    };
    // The sum counts the manifest too, so the filler gets what is left of 33554432 bytes. Against
    // 170000 stored bytes that is about 197-fold, under the limit of 200, so the ratio check does
    // not step in first.
    const auto atLimit = static_cast<std::uint32_t>(maxExpandedProjectContainerBytes - manifestSize);
    EXPECT_TRUE(raisesProjectFileError([&] { withFiller(atLimit); }, Kind::corruptContainer,
                                       QStringLiteral("filler"),
                                       QStringLiteral("Container contains an unreferenced entry.")));
    // One byte more exceeds the sum. No path is given, as the total and not a single entry is at
    // fault.
    EXPECT_TRUE(raisesProjectFileError([&] { withFiller(atLimit + 1); }, Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Expanded container exceeds the 33554432 byte limit.")));
}

TEST(VeltContainerDecoding, LimitsTheCompressionRatioOfLargeEntries) {
    const QString message = QStringLiteral("Entry compression ratio exceeds the safety limit.");
    // 2 MiB of one byte deflate about a thousandfold.
    EXPECT_TRUE(raisesProjectFileError([] { decode({deflatedEntry("manifest.json", QByteArray(2 << 20, ' '))}); },
                                       Kind::corruptContainer, manifestName, message));
    // Under 1 MiB the ratio is not checked.
    const QByteArray padded = manifest(7, std::nullopt, std::string(1048575 - manifest().size() - 13, 'a'));
    // One byte below 1 MiB. The 13 subtracted above are the characters that the padding member
    // adds around its value: a comma, nine for the quoted name, a colon and two quotes.
    ASSERT_EQ(padded.size(), 1048575);
    RawZipEntry highRatio = deflatedEntry("manifest.json", padded);
    // Makes sure the entry really is beyond 200-fold; otherwise its acceptance below would say
    // nothing about the size threshold.
    ASSERT_GT(highRatio.declaredSize / highRatio.compressedSize, 200u);
    EXPECT_EQ(codec.decodeVersioned(rawZip({highRatio}))->formatVersion(), 7);

    // Exactly 200-fold passes; 5242 bytes are less than 1048576 / 200.
    const auto withEntry = [](qsizetype stored) {
        // Declares 1048576 bytes, the smallest size for which these tests see the ratio applied.
        // 5243 stored bytes allow 5243 * 200 = 1048600 and pass; 5242 allow 1048400 and are
        // refused.
        decode({manifestEntry(), declaring(storedEntry("big", QByteArray(stored, 'b')), 1048576)});
    };
    EXPECT_TRUE(raisesProjectFileError([&] { withEntry(5243); }, Kind::corruptContainer, QStringLiteral("big"),
                                       QStringLiteral("Container contains an unreferenced entry.")));
    EXPECT_TRUE(raisesProjectFileError([&] { withEntry(5242); }, Kind::corruptContainer, QStringLiteral("big"),
                                       message));
    // An entry with no stored bytes has to be refused as well, without a division by zero.
    EXPECT_TRUE(raisesProjectFileError([&] { withEntry(0); }, Kind::corruptContainer, QStringLiteral("big"),
                                       message));
}

TEST(VeltContainerDecoding, RequiresTheManifestWithinItsLimit) {
    // The manifest is looked up by its exact name; case folding serves to find clashes, not to
    // find the entry.
    EXPECT_TRUE(raisesProjectFileError([] { decode({storedEntry("Manifest.json", manifest())}); },
                                       Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Container must contain exactly one manifest.json.")));
    // 120000 stored bytes declared as 22 MiB and one byte (within the ratio).
    EXPECT_EQ(maxProjectManifestBytes, 23068672u);
    // 23068673 / 120000 is about 192, and the sum stays under 32 MiB, so neither of those checks
    // comes first. The declared size is enough for this error: reading the content would have
    // reported a wrong size instead.
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({declaring(storedEntry("manifest.json", QByteArray(120000, ' ')), 23068673)}); },
        Kind::malformedSchema, manifestName, QStringLiteral("Manifest exceeds the 23068672 byte limit.")));
}

TEST(VeltContainerDecoding, ChecksTheContentOfTheEntriesItReads) {
    const QString invalidSize = QStringLiteral("Entry content is corrupt or has an invalid size.");
    // A bomb that declares a small size inflates no further than that.
    const RawZipEntry bomb =
        declaring(deflatedEntry("manifest.json", QByteArray(16 << 20, ' '), Z_BEST_SPEED), 1000);
    EXPECT_TRUE(raisesProjectFileError([&] { decode({bomb}); }, Kind::corruptContainer, manifestName, invalidSize));
    const RawZipEntry logoBomb =
        declaring(deflatedEntry("assets/company-logo.png", QByteArray(16 << 20, 'L'), Z_BEST_SPEED), 5000);
    // The manifest has to ask for the logo here. An entry that nothing refers to would be refused
    // before its content is read.
    EXPECT_TRUE(raisesProjectFileError([&] { decode({manifestEntry(manifest(7, pngLogoPath)), logoBomb}); },
                                       Kind::corruptContainer, pngLogoPath, invalidSize));
    // Declared larger than the content.
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({declaring(manifestEntry(), static_cast<std::uint32_t>(manifest().size() + 1))}); },
        Kind::corruptContainer, manifestName, invalidSize));
    RawZipEntry garbage = manifestEntry();
    // The length stays the same, but a deflate stream that starts with 0xff announces the reserved
    // block type 3, so inflating fails on the first block.
    garbage.data.fill('\xff');
    EXPECT_TRUE(
        raisesProjectFileError([&] { decode({garbage}); }, Kind::corruptContainer, manifestName, invalidSize));

    RawZipEntry wrongChecksum = manifestEntry();
    // One flipped bit at the top of the checksum here and one at the bottom below show that the
    // full 32 bits are compared, for deflated and for stored data. The sizes are right, so the
    // checksum is what fails.
    wrongChecksum.crc ^= 0x80000000u;
    RawZipEntry wrongStoredChecksum = storedEntry("manifest.json", manifest());
    wrongStoredChecksum.crc ^= 1;
    for (const RawZipEntry& entry : {wrongChecksum, wrongStoredChecksum})
        EXPECT_TRUE(raisesProjectFileError([&] { decode({entry}); }, Kind::corruptContainer, manifestName,
                                           QStringLiteral("Entry checksum is invalid.")));
}

TEST(VeltContainerDecoding, RequiresAStrictUtf8JsonObject) {
    // 0xC0 0xAF is an overlong form of the slash, which strict UTF-8 forbids. The offset counts
    // bytes from zero: the opening brace, "format" in quotes, the colon and the next quote fill
    // offsets 0 to 10.
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry("{\"format\":\"\xc0\xaf\"}")}); },
                                       Kind::malformedSchema, manifestName,
                                       QStringLiteral("manifest.json is not valid UTF-8: malformed UTF-8 sequence "
                                                      "at byte offset 11")));
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry("[7]")}); }, Kind::malformedSchema, manifestName,
                                       QStringLiteral("Manifest root must be an object.")));
    const ProjectFileException syntax = caught([] { decode({manifestEntry("{\"formatVersion\":")}); });
    EXPECT_EQ(syntax.kind(), Kind::malformedSchema);
    EXPECT_EQ(syntax.path(), manifestName);
    EXPECT_TRUE(syntax.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << syntax.what();
}

TEST(VeltContainerDecoding, RequiresAPositiveIntegerFormatVersionUpTo7) {
    const QString message = QStringLiteral("formatVersion must be a positive integer.");
    // The JSON type counts and not just the value, so 7.0 and 1e0 are refused as floating-point
    // numbers. The twenty nines exceed 64 bits, and nlohmann::json then parses them as a double,
    // which puts them in the same group.
    for (const QByteArray& text :
         {manifest(7.0), manifest("7"), manifest(nullptr), manifest(0), manifest(-1), manifest(true),
          manifest(ordered_json::array({7})), manifestWithoutVersion(),
          QByteArray(R"({"formatVersion":1e0})"), QByteArray(R"({"formatVersion":99999999999999999999})")})
        EXPECT_TRUE(raisesProjectFileError([&] { decode({manifestEntry(text)}); }, Kind::malformedSchema,
                                           manifestName, message))
            << text.toStdString();

    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(manifest(8))}); },
                                       Kind::unsupportedFormatVersion, QStringLiteral("$.formatVersion"),
                                       QStringLiteral("Unsupported project format version 8."), ordered_json(8)));
    // The largest unsigned 64-bit value is still an integer to the parser, so it is reported as an
    // unsupported version, digits intact, and not as a malformed one.
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(R"({"formatVersion":18446744073709551615})")}); },
                                       Kind::unsupportedFormatVersion, QStringLiteral("$.formatVersion"),
                                       QStringLiteral("Unsupported project format version 18446744073709551615."),
                                       ordered_json(18446744073709551615ull)));
}

TEST(VeltContainerDecoding, AllowsExactlyTheRequiredAssets) {
    // The logo is missing from the archive as well, so this also shows that the path is checked
    // before the asset is looked for.
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(manifest(7, QStringLiteral("../logo.png")))}); },
                                       Kind::invalidValue, QStringLiteral("../logo.png"),
                                       QStringLiteral("Asset path must be a normalized relative path.")));
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(), storedEntry("assets/company-logo.png", logoBytes)}); },
                                       Kind::corruptContainer, pngLogoPath,
                                       QStringLiteral("Container contains an unreferenced entry.")));
    // An unreferenced entry is found before a missing asset.
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({manifestEntry(manifest(7, pngLogoPath)), storedEntry("assets/company-logo.jpg", logoBytes)}); },
        Kind::corruptContainer, QStringLiteral("assets/company-logo.jpg"),
        QStringLiteral("Container contains an unreferenced entry.")));
    EXPECT_TRUE(raisesProjectFileError([] { decode({manifestEntry(manifest(7, pngLogoPath))}); }, Kind::invalidAsset,
                                       pngLogoPath, QStringLiteral("Required project asset is missing.")));

    const QString sizeMessage = QStringLiteral("Asset must contain 1 to 10485760 bytes.");
    EXPECT_TRUE(raisesProjectFileError(
        [] { decode({manifestEntry(manifest(7, pngLogoPath)), storedEntry("assets/company-logo.png", "")}); },
        Kind::invalidAsset, pngLogoPath, sizeMessage, ordered_json(0)));
    // 10485761 / 60000 is about 175, so the ratio passes and the asset limit of 10 MiB decides.
    // The error carries the declared size, although just 60000 bytes are present.
    EXPECT_TRUE(raisesProjectFileError(
        [] {
            decode({manifestEntry(manifest(7, pngLogoPath)),
                    declaring(storedEntry("assets/company-logo.png", QByteArray(60000, 'L')), 10485761)});
        },
        Kind::invalidAsset, pngLogoPath, sizeMessage, ordered_json(10485761)));
}

TEST(VeltContainerDecoding, WrapsErrorsThatAreNoProjectFileErrors) {
    const ProjectFileException notZip = caught([] { codec.decodeVersioned("no archive at all"); });
    EXPECT_EQ(notZip.kind(), Kind::corruptContainer);
    EXPECT_EQ(notZip.path(), std::nullopt);
    EXPECT_TRUE(notZip.message().startsWith(QStringLiteral("Project container is corrupt: "))) << notZip.what();
    // The prefix that the underlying format error puts before its own text must not end up inside
    // the codec's message.
    EXPECT_FALSE(notZip.message().contains(QStringLiteral("Format error")));

    const QByteArray container = rawZip({manifestEntry()});
    const auto readingWith = [&](const std::function<void()>& fault) {
        // The fault is copied into the returned action, which runs after this function has ended;
        // the container is a local of the test and outlives the action, so a reference will do.
        return [&container, fault] {
            codecReading7With([fault](const ProjectManifestInput&) -> std::unique_ptr<ProjectEnvelope> {
                fault();
                // Not reached by the faults below, which all throw; it gives the function its
                // return value.
                return nullptr;
            }).decodeVersioned(container);
        };
    };
    // A StateError becomes "could not be read", while a format error below becomes "is corrupt".
    // Both get the kind corruptContainer and no path.
    EXPECT_TRUE(raisesProjectFileError(readingWith([] { throw StateError(QStringLiteral("boom")); }),
                                       Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Project container could not be read: Bad state: boom")));
    EXPECT_TRUE(raisesProjectFileError(readingWith([] { throw JsonFormatError(QStringLiteral("bad text")); }),
                                       Kind::corruptContainer, std::nullopt,
                                       QStringLiteral("Project container is corrupt: bad text")));
    // An error that already is a ProjectFileException passes through unchanged, with its own kind
    // and path.
    EXPECT_TRUE(raisesProjectFileError(
        readingWith([] { throw ProjectFileException(Kind::invalidValue, QStringLiteral("own"), {.path = "$.x"}); }),
        Kind::invalidValue, QStringLiteral("$.x"), QStringLiteral("own")));
    // A codec made without options has no readers, so a valid container fails when the reader for
    // its version is looked up.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { VeltContainerCodec().decodeVersioned(container); }, Kind::corruptContainer, std::nullopt,
        QStringLiteral("Project container could not be read: Bad state: No envelope reader for format version 7.")));
}

TEST(VeltContainerEncoding, WritesTheManifestDeflatedFirstAndTheLogoStored) {
    const QString text = QString::fromUtf8(manifest(7, pngLogoPath));
    const ProjectAssetMap assets{{pngLogoPath, logoBytes}};
    const QByteArray bytes = codec.encodeContainer(text, pngLogoPath, assets);
    // Encoding the same input twice must give the same bytes, so nothing that varies between calls
    // may get into the archive.
    EXPECT_EQ(codec.encodeContainer(text, pngLogoPath, assets), bytes);

    const ProjectZipArchive archive(bytes);
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_EQ(archive.entries()[0].name, manifestName);
    // The manifest is text and shrinks well, so it is deflated, whereas the logo goes in as it is.
    EXPECT_EQ(archive.entries()[0].compressionMethod, zipMethodDeflated);
    EXPECT_EQ(archive.entries()[1].name, pngLogoPath);
    EXPECT_EQ(archive.entries()[1].compressionMethod, zipMethodStored);

    const auto decoded = codec.decodeVersioned(bytes);
    const DecodedStub<7>* v7 = decodedFileAs<DecodedStub<7>>(*decoded);
    ASSERT_TRUE(v7);
    // The text comes back character for character, as the writer does not reformat the manifest it
    // is given.
    EXPECT_EQ(v7->bundle().file().text, text);
    EXPECT_EQ(*v7->bundle().assets().find(pngLogoPath), logoBytes);

    const QByteArray withoutLogo = codec.encodeContainer(QString::fromUtf8(manifest()), std::nullopt, {});
    EXPECT_EQ(ProjectZipArchive(withoutLogo).entries().size(), 1u);
    EXPECT_EQ(codec.decodeVersioned(withoutLogo)->formatVersion(), 7);
}

TEST(VeltContainerEncoding, ChecksTheManifestAndTheAssets) {
    const QString text = QString::fromUtf8(manifest(7, pngLogoPath));
    const auto encode = [&](const std::optional<QString>& logo, const ProjectAssetMap& assets,
                            const QString& manifestText = {}) {
        // Copies what it needs, because the action runs after the arguments of encode are out of
        // scope. An omitted manifest text is null and falls back to the default one.
        return [=] { codec.encodeContainer(manifestText.isNull() ? text : manifestText, logo, assets); };
    };
    EXPECT_TRUE(raisesProjectFileError(encode(QStringLiteral("C:/logo.png"), {}), Kind::invalidValue,
                                       QStringLiteral("C:/logo.png"),
                                       QStringLiteral("Asset path must be a normalized relative path.")));
    // The UTF-8 length counts: 11534337 two-byte characters are 23068674 bytes.
    EXPECT_TRUE(raisesProjectFileError(encode(std::nullopt, {}, QString(11534337, QChar(0x00c4))),
                                       Kind::invalidValue, std::nullopt,
                                       QStringLiteral("Manifest exceeds the 23068672 byte limit.")));

    // The three path checks run in turn over all assets.
    EXPECT_TRUE(raisesProjectFileError(encode(pngLogoPath, {{pngLogoPath, logoBytes}, {QStringLiteral("../x"), logoBytes}}),
                                       Kind::invalidValue, QStringLiteral("../x"),
                                       QStringLiteral("Asset path must be a normalized relative path.")));
    // Both faults are present, a missing asset and one that nothing refers to. The writer reports
    // the missing one first, the reverse of the reader's order.
    EXPECT_TRUE(raisesProjectFileError(encode(pngLogoPath, {{QStringLiteral("assets/company-logo.jpg"), logoBytes}}),
                                       Kind::invalidAsset, pngLogoPath,
                                       QStringLiteral("Required project asset is missing.")));
    // Without a logo no asset is required, so the unreferenced check is the one that fires.
    EXPECT_TRUE(raisesProjectFileError(encode(std::nullopt, {{QStringLiteral("assets/company-logo.jpg"), logoBytes}}),
                                       Kind::invalidValue, QStringLiteral("assets/company-logo.jpg"),
                                       QStringLiteral("Bundle contains an unreferenced asset.")));

    const QString sizeMessage = QStringLiteral("Asset must contain 1 to 10485760 bytes.");
    // The size error carries no path when writing, unlike the same error when reading, but it does
    // carry the size.
    EXPECT_TRUE(raisesProjectFileError(encode(pngLogoPath, {{pngLogoPath, QByteArray()}}), Kind::invalidAsset,
                                       std::nullopt, sizeMessage, ordered_json(0)));
    EXPECT_TRUE(raisesProjectFileError(encode(pngLogoPath, {{pngLogoPath, QByteArray(10485761, 'L')}}),
                                       Kind::invalidAsset, std::nullopt, sizeMessage, ordered_json(10485761)));
    // Exactly 10485760 bytes are still allowed; the check above fails with one byte more.
    EXPECT_NO_THROW(encode(pngLogoPath, {{pngLogoPath, QByteArray(10485760, 'L')}})());
}

// Everything the writer accepts, the reader takes again, up to the
// manifest limit (here a small one); a manifest that deflate packs beyond
// the ratio that reading refuses goes in stored.
TEST(VeltContainerEncoding, WritesWhatTheReaderTakesAgainUpToTheLimit) {
    VeltContainerCodecOptions options = codecOptions();
    // Small enough to keep the test quick, yet above 1 MiB, where the compression ratio starts to
    // count.
    options.maxManifestBytes = 1200000;
    const VeltContainerCodec limited(options);
    // White space after the root value pads a manifest to the limit.
    QByteArray atLimit = manifest(7, pngLogoPath);
    atLimit.append(1200000 - atLimit.size(), ' ');
    const QByteArray bytes = limited.encodeContainer(QString::fromUtf8(atLimit), pngLogoPath, {{pngLogoPath, logoBytes}});
    // Over a million spaces would deflate far beyond 200-fold, and the reader would refuse that
    // entry. Stored, its ratio is 1.
    EXPECT_EQ(ProjectZipArchive(bytes).entries()[0].compressionMethod, zipMethodStored);
    const auto decoded = limited.decodeVersioned(bytes);
    const DecodedStub<7>* v7 = decodedFileAs<DecodedStub<7>>(*decoded);
    ASSERT_TRUE(v7);
    // Characters can be compared with bytes here because this manifest is plain ASCII.
    EXPECT_EQ(v7->bundle().file().text.size(), atLimit.size());
    EXPECT_EQ(*v7->bundle().assets().find(pngLogoPath), logoBytes);

    atLimit.append(' ');
    // One byte over the limit, and both sides refuse it with the same message. The writer calls it
    // an invalid value without a path, the reader a malformed schema in manifest.json.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { limited.encodeContainer(QString::fromUtf8(atLimit), pngLogoPath, {{pngLogoPath, logoBytes}}); },
        Kind::invalidValue, std::nullopt, QStringLiteral("Manifest exceeds the 1200000 byte limit.")));
    EXPECT_TRUE(raisesProjectFileError([&] { limited.decodeVersioned(rawZip({storedEntry("manifest.json", atLimit)})); },
                                       Kind::malformedSchema, manifestName,
                                       QStringLiteral("Manifest exceeds the 1200000 byte limit.")));

    // A manifest of varied text over 1 MiB stays deflated.
    std::string numbers;
    // Scatters the digits so that deflate finds few long repeats: i = 1 gives 7919, and i = 127
    // gives 1005713 % 1000003 = 5710. About 160000 rounds fill the text, so the product stays near
    // 1.27 billion and within a 32-bit int.
    for (int i = 0; numbers.size() < 1100000; ++i) numbers += std::to_string(i * 7919 % 1000003) + ' ';
    const QByteArray varied = limited.encodeContainer(QString::fromUtf8(manifest(7, std::nullopt, numbers)), std::nullopt, {});
    EXPECT_EQ(ProjectZipArchive(varied).entries()[0].compressionMethod, zipMethodDeflated);
    EXPECT_EQ(limited.decodeVersioned(varied)->formatVersion(), 7);
}

TEST(VeltContainerEncoding, WrapsFailuresOfTheZipLayer) {
    // A logo path that names the manifest entry makes the ZIP layer refuse
    // the second entry of that name.
    const ProjectFileException error = caught(
        [] { codec.encodeContainer(QStringLiteral("{}"), manifestName, {{manifestName, logoBytes}}); });
    // The manifest text "{}" has no version and still gets as far as the ZIP layer, so the writer
    // does not check the manifest's members. The failure is reported under the same kind as a
    // corrupt input.
    EXPECT_EQ(error.kind(), Kind::corruptContainer);
    EXPECT_EQ(error.path(), std::nullopt);
    EXPECT_TRUE(error.message().startsWith(
        QStringLiteral("Could not encode project container: Bad state: ZIP archive could not be written: ")))
        << error.what();
}

}  // namespace
}  // namespace veltrion
