// PNG logos whose few bytes would make a reader inflate gigabytes or take
// memory by what a chunk declares: refused at import, and not shown (the
// project opening as usual) when a project carries them, quickly and
// within a small amount of memory.

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "import/company_logo_stream_reads.h"

#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "project_io/velt_project_file_format.h"
#include "support/costly_logo_files.h"
#include "support/process_memory.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {
namespace {

using namespace testing_support;

constexpr std::uint64_t gib = std::uint64_t{1} << 30;
constexpr std::uint32_t longestChunk = 0x7FFFFFFF;

class NoLogoPicker final : public CompanyLogoPicker {
public:
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return std::nullopt; }
};

// What the import answers: nothing for an accepted logo, else its error.
std::optional<CompanyLogoImportError> importAnswer(const QByteArray& bytes) {
    const CompanyLogoImporter importer(std::make_shared<NoLogoPicker>(), std::make_shared<EngineCompanyLogoDecoder>());
    try {
        (void)importer.logoFromFile({QStringLiteral("logo.png"), bytes});
        return std::nullopt;
    } catch (const CompanyLogoImportException& error) {
        return error.error();
    }
}

// A saved project carrying the bytes as its 200 x 80 PNG logo.
QByteArray projectCarrying(const QByteArray& bytes) {
    auto project = fixtureProject();
    project->companyIdentity = CompanyIdentity(
        QStringLiteral("ACME"),
        {.logo = CompanyLogo(bytes, CompanyLogoFormat::png, int(costlyPngWidth), int(costlyPngHeight))});
    return VeltProjectFileFormat().writeProject(*project);
}

// The logo of the saved project, as opening it gives it to the views.
QByteArray openedLogoBytes(const QByteArray& projectFile) {
    const LoadedProjectFile opened = VeltProjectFileFormat().readProject(projectFile);
    const std::optional<CompanyLogo>& logo = opened.project->companyIdentity.logo();
    if (!logo) {
        ADD_FAILURE() << "the project lost its logo";
        return {};
    }
    return logo->bytes();
}

TEST(CompanyLogoBoundsTest, AChunkWalkRefusesWhatWouldMakeAReaderAllocateOrInflateBeyondTheBounds) {
    const QByteArray small = pngWithHiddenData(0);
    const QByteArray header = small.left(33);  // signature and header chunk
    const QByteArray end = costlyPngChunk("IEND", {});
    const QByteArray text = costlyPngChunk("tEXt", QByteArray("Comment\0words", 13));
    // The image data as the small file holds it.
    const QByteArray data = small.mid(33, small.size() - 33 - 12);
    const auto withAncillary = [&](const QByteArray& chunks) { return header + chunks + data + end; };
    const std::uint64_t most = std::uint64_t(maxCompanyLogoPngAncillaryBytes);
    // A chunk of `made` whose own bytes and what it inflates to (or, for a
    // profile, declares) come to `total`.
    const auto textOf = [](std::uint64_t inflated) { return costlyCompressedTextChunk("zTXt", inflated); };
    const auto profileOf = [](std::uint64_t declared) { return costlyProfileChunk(std::uint32_t(declared)); };
    const auto totalling = [](const std::function<QByteArray(std::uint64_t)>& made, std::uint64_t total) {
        std::uint64_t size = total;
        for (int tries = 0; tries < 8; ++tries) {
            const QByteArray chunk = made(size);
            const std::uint64_t own = std::uint64_t(chunk.size() - 12);
            if (own + size == total) return chunk;
            size = total - own;
        }
        ADD_FAILURE() << "no chunk totals " << total;
        return QByteArray();
    };

    struct Case {
        const char* name;
        QByteArray bytes;
        PngLogoBounds expected;
    };
    const std::vector<Case> cases{
        {"an ordinary file", small, PngLogoBounds::within},
        {"image data with the margin after the rows", pngWithHiddenData(maxCompanyLogoPngExtraImageData),
         PngLogoBounds::within},
        {"one byte more", pngWithHiddenData(maxCompanyLogoPngExtraImageData + 1), PngLogoBounds::beyond},
        // A last chunk that ends with the file, and one that claims a byte more.
        {"a last chunk the file holds whole", header + data + text, PngLogoBounds::within},
        {"a last chunk a byte longer than the file", header + data + text.left(text.size() - 1),
         PngLogoBounds::beyond},
        {"the longest length a chunk may have", pngWithLongChunk("tEXt", longestChunk), PngLogoBounds::beyond},
        {"a length past it", pngWithLongChunk("tEXt", 0x80000000u), PngLogoBounds::beyond},
        {"an end chunk without its checksum", header + data + end.left(8), PngLogoBounds::within},
        {"an end chunk claiming a byte", header + data + costlyPngChunkDeclaring("IEND", {}, 1).left(8),
         PngLogoBounds::beyond},
        {"as many ancillary chunks as the bound", withAncillary(text.repeated(maxCompanyLogoPngAncillaryChunks)),
         PngLogoBounds::within},
        {"one more", withAncillary(text.repeated(maxCompanyLogoPngAncillaryChunks + 1)), PngLogoBounds::beyond},
        // An ancillary chunk's own bytes count with what it inflates to.
        {"a compressed text at the bound", withAncillary(totalling(textOf, most)), PngLogoBounds::within},
        {"one byte more", withAncillary(totalling(textOf, most + 1)), PngLogoBounds::beyond},
        {"a compressed text of a gigabyte", withAncillary(costlyCompressedTextChunk("zTXt", gib)),
         PngLogoBounds::beyond},
        {"a compressed international text beyond the bound",
         withAncillary(costlyCompressedTextChunk("iTXt", most)), PngLogoBounds::beyond},
        {"a colour profile declaring the bound", withAncillary(totalling(profileOf, most)), PngLogoBounds::within},
        {"one byte more", withAncillary(totalling(profileOf, most + 1)), PngLogoBounds::beyond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pngLogoBounds(c.bytes, true), c.expected);
    }
    // The image data is left to a caller that reads it itself.
    EXPECT_EQ(pngLogoBounds(pngWithHiddenData(gib), false), PngLogoBounds::within);
    EXPECT_EQ(pngLogoBounds(pngWithHiddenData(gib), true), PngLogoBounds::beyond);
    // Asked at every chunk and piece of data, a stop ends the walk there.
    int asked = 0;
    EXPECT_EQ(pngLogoBounds(pngWithHiddenData(gib), true, [&] { return ++asked > 3; }), PngLogoBounds::stopped);
    EXPECT_EQ(asked, 4);
}

TEST(CompanyLogoBoundsTest, CostlyFilesAreRefusedAtImportAndNotShownFromAProjectQuicklyAndInLittleMemory) {
    for (const CostlyPngLogo& logo : costlyPngLogos()) {
        SCOPED_TRACE(logo.name);
        ASSERT_LE(logo.bytes.size(), maxCompanyLogoFileBytes);
        QElapsedTimer clock;
        clock.start();
        std::optional<CompanyLogoImportError> error;
        const auto import = [&] { error = importAnswer(logo.bytes); };
#ifdef Q_OS_LINUX
        const qint64 importPeak = peakGrowthKilobytes(import);
#else
        import();
#endif
        const qint64 importMilliseconds = clock.elapsed();
        EXPECT_EQ(error, logo.refused ? std::optional(CompanyLogoImportError::unreadable) : std::nullopt);

        // Opened, the project shows no such logo, and opens as usual.
        const QByteArray opened = openedLogoBytes(projectCarrying(logo.bytes));
        clock.restart();
        bool shown = false;
        const auto show = [&] { shown = CompanyLogoImage::of(opened)->image() != nullptr; };
#ifdef Q_OS_LINUX
        const qint64 showPeak = peakGrowthKilobytes(show);
#else
        show();
#endif
        const qint64 showMilliseconds = clock.elapsed();
        EXPECT_EQ(shown, !logo.refused);

        // Before, the worst of these took 28 s and 2 GB. The benchmark
        // times them (company_logo_bench.cpp); here the bound leaves room
        // for a loaded machine.
        EXPECT_LT(importMilliseconds, 2000);
        EXPECT_LT(showMilliseconds, 2000);
#ifdef Q_OS_LINUX
        // The image of 64 kB, a copy of the bytes the accepted logo keeps,
        // and a few working buffers of the codec.
        const qint64 image = qint64{costlyPngWidth} * costlyPngHeight * 4 / 1024;
        EXPECT_LT(importPeak, logo.bytes.size() / 1024 + 4 * image + 4096) << "kB";
        EXPECT_LT(showPeak, 4 * image + 4096) << "kB";
#endif
    }
}

}  // namespace
}  // namespace veltrion
