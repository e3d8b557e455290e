// The cable's own dimensions (the jacket's removals, the raw cable, the
// overall shield's ends, the group shields) reach what they measure on the
// printed sheet: each extension line ends on something drawn, and a
// dimension without them stands straight over what it measures; the
// groups' drain references pass behind the dimensions drawn over them; and
// the cable ends' identifications find a place whose leader crosses no
// dimension where a large connector stands over the jacket's end. Checked
// on random projects whose sheets once showed such a dimension off its
// feature or a leader across one, as the sheet lister reads them
// (tests/support/drawn_dimensions.h, tests/support/text_overlaps.h).

#include "support/drawn_dimensions.h"
#include "support/random_projects.h"
#include "support/text_overlaps.h"

#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable_project.h"
#include "painters/cable_painter_factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using namespace testing_support;

struct ReachCase {
    std::uint32_t seed;
    const char* language;
    // The caption of the dimensions looked at, as printed in that language.
    const char* caption;
    const char* what;
};

std::ostream& operator<<(std::ostream& out, const ReachCase& c) {
    return out << "seed " << c.seed << " (" << c.language << "): " << c.what;
}

const ReachCase reachCases[] = {
    // A group shield's dimension laid out from the jacket's edge, beside
    // the twisted shield that ends short of it.
    {58, "en", "Group shield ", "group shield ending short of the jacket"},
    {265, "de", "Gruppenschirm ", "group shield ending short of the jacket"},
    {346, "en", "Group shield ", "group shield ending short of the jacket"},
    // A label standing on the overall shield's end: a sleeve's, a group's
    // name.
    {22, "en", "Shield ", "sleeve label over the shield's end"},
    {30, "de", "Schirm ", "group name over the shield's end"},
    {169, "en", "Shield ", "group name over the shield's end"},
    {281, "de", "Schirm ", "label over the shield's end"},
    // A jacket removal over the inner jacket, which shows in the cut-out
    // as a capsule rounded at its outer end.
    {150, "en", "Jacket removal ", "removal at A over the inner jacket"},
    {378, "de", "Kabelmantel ", "raw cable from a removal at A over the inner jacket"},
    {550, "de", "Mantelentfernung ", "removal at B over the inner jacket"},
    {309, "en", "Raw cable ", "raw cable to a removal at B over the inner jacket"},
    // A removal that shows only the wires, where a group sleeve routes
    // some of them away from their own paths: measured to a wire drawn
    // there, not to a stretch the sleeve replaced.
    {146, "en", "Jacket removal ", "removal at B beside a sleeve over three wires"},
    {146, "de", "Kabelmantel ", "raw cable to a removal at B beside a sleeve over three wires"},
    {1133, "en", "Raw cable ", "raw cable to a removal at A beside a sleeve over three wires"},
    {930, "de", "Mantelentfernung ", "removal at B beside a sleeve over a group"},
};

// The printed sheet of a seed's project in `language`.
RecordedSheet printedSheet(std::uint32_t seed, const char* language) {
    const std::unique_ptr<CableProject> project = buildRandomProject(seed);
    const DrawingPresentationSettings& presentation = project->drawingPresentation;
    const auto printed = createProjectDrawingPainter(
        *project, {.catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromLatin1(language))),
                   .includeUnitsNote = true,
                   .showDimensionLabels = presentation.showDimensionLabels,
                   .showStripTinningLengths = presentation.showStripTinningLengths,
                   .wireLabelMode = presentation.wireLabelMode});
    if (!printed) return {};
    return recordedSheet(printed);
}

class CableLevelDimensionReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(CableLevelDimensionReachTest, ExtensionLinesEndOnWhatTheDimensionMeasures) {
    const ReachCase& c = GetParam();
    const RecordedSheet sheet = printedSheet(c.seed, c.language);
    ASSERT_FALSE(sheet.operations.empty());
    const std::vector<DrawnDimension> dimensions = drawnDimensions(sheet.operations);
    const QString caption = QString::fromUtf8(c.caption);
    std::vector<DrawnDimension> measured;
    for (const DrawnDimension& dimension : dimensions) {
        if (dimension.text.startsWith(caption)) measured.push_back(dimension);
    }
    ASSERT_FALSE(measured.empty()) << "no dimension \"" << c.caption << "...\" on the sheet";
    const QStringList floating = floatingDimensions(measured, sheet.operations);
    EXPECT_TRUE(floating.empty()) << floating.join(u'\n').toStdString();
    // Each extension line is drawn whole to the reader, but where it
    // passes under a text's plate.
    for (const DrawnDimension& dimension : measured) {
        for (const DrawnExtensionLine& extension : dimension.extensionLines) {
            EXPECT_TRUE(extension.whole) << dimension.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnceOffTheirFeature, CableLevelDimensionReachTest, ::testing::ValuesIn(reachCases));

struct StruckTextCase {
    std::uint32_t seed;
    const char* language;
    // The caption of the dimensions whose lines once struck out a text.
    const char* caption;
    const char* what;
};

std::ostream& operator<<(std::ostream& out, const StruckTextCase& c) {
    return out << "seed " << c.seed << " (" << c.language << "): " << c.what;
}

// Sheets where an extension line passing under a sleeve's label ran up to
// the edge of its text and touched the glyphs.
const StruckTextCase struckTextCases[] = {
    {837, "en", "Shield ", "overall shield's end under a wire sleeve's label"},
    {841, "de", "Schirm ", "overall shield's end under a wire sleeve's label"},
    {272, "en", "Raw cable ", "raw cable under a splice sleeve's label"},
    {508, "de", "Schrumpfschlauch ", "cable sleeve under a wire sleeve's label"},
};

class CableLevelDimensionTextTest : public ::testing::TestWithParam<StruckTextCase> {};

// No text on the sheet covers a line of those dimensions.
TEST_P(CableLevelDimensionTextTest, LinesStrikeOutNoText) {
    const StruckTextCase& c = GetParam();
    const RecordedSheet sheet = printedSheet(c.seed, c.language);
    ASSERT_FALSE(sheet.operations.empty());
    const QString caption = QString::fromUtf8(c.caption);
    QStringList found;
    for (const TextOverlap& overlap : drawingOverlaps(textOverlaps(sheet.operations, sheet.sheet))) {
        if (overlap.other.startsWith(QLatin1String("dimension ")) && overlap.other.contains(u' ' + caption)) {
            found << describeTextOverlap(overlap);
        }
    }
    EXPECT_TRUE(found.empty()) << found.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(OnceStruckOut, CableLevelDimensionTextTest, ::testing::ValuesIn(struckTextCases));

struct SheetCase {
    std::uint32_t seed;
    const char* language;
    const char* what;
};

std::ostream& operator<<(std::ostream& out, const SheetCase& c) {
    return out << "seed " << c.seed << " (" << c.language << "): " << c.what;
}

// Sheets where a wire's dimension is drawn over a drain reference's marker
// on the drain wire.
const SheetCase drainCases[] = {
    {46, "en", "breakout lines across two markers' ticks"},
    {37, "de", "an insulation dimension's line across a marker's tick"},
    {57, "en", "a breakout line across a marker's tick by a connector"},
    {33, "en", "a breakout's tick on a marker's tick"},
    {58, "de", "a wire shield dimension's tick on a marker's tick"},
};

class DrainReferenceBehindDimensionsTest : public ::testing::TestWithParam<SheetCase> {};

// The marker at the end of a drain reference passes behind a dimension
// drawn over it, as the reference's lines do: no piece of it crosses the
// dimension's line or lies on its tick.
TEST_P(DrainReferenceBehindDimensionsTest, NoMarkerTickCrossesADimension) {
    const SheetCase& c = GetParam();
    const RecordedSheet sheet = printedSheet(c.seed, c.language);
    ASSERT_FALSE(sheet.operations.empty());
    QStringList drains;
    for (const QString& crossing : leadersAcrossDimensions(drawnDimensions(sheet.operations), sheet.operations)) {
        if (crossing.contains(QLatin1String(" of drain of "))) drains << crossing;
    }
    EXPECT_TRUE(drains.empty()) << drains.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(OnceAcrossADimension, DrainReferenceBehindDimensionsTest, ::testing::ValuesIn(drainCases));

// Sheets where a connector's bounds reach over the jacket's end, so that
// every short leader to the jacket's corner seemed to cross the connector:
// the identification stood above everything, its leader across the whole
// fan of wires and its dimensions; and sheets where a leader ran straight
// down the jacket's end.
const SheetCase identificationCases[] = {
    {216, "en", "identification of side A beside a tall connector"},
    {711, "de", "identification of side A beside a tall connector"},
    {81, "de", "identification of side B beside a tall connector"},
    {882, "en", "identification of side B beside a tall connector"},
    // Both sides' identifications moved towards the jacket's middle.
    {636, "en", "identifications of both sides over the jacket"},
    // A box pushed out past the texts above the jacket's end until its
    // leader ran straight down the end, along the raw cable's extension
    // line placed later.
    {5, "en", "leader straight down the end of side A"},
    {1291, "de", "leader straight down the end of side A"},
    {1417, "de", "leader straight down the end of side B"},
};

class IdentificationLeaderTest : public ::testing::TestWithParam<SheetCase> {};

// No identification's leader crosses a dimension or runs along one of its
// extension lines, and no identification covers another's box.
TEST_P(IdentificationLeaderTest, LeadersCrossNoDimensionAndBoxesStayApart) {
    const SheetCase& c = GetParam();
    const RecordedSheet sheet = printedSheet(c.seed, c.language);
    ASSERT_FALSE(sheet.operations.empty());
    QStringList found;
    for (const QString& crossing : leadersAcrossDimensions(drawnDimensions(sheet.operations), sheet.operations)) {
        if (crossing.contains(QLatin1String(" of #"))) found << crossing;
    }
    for (const TextOverlap& overlap : drawingOverlaps(textOverlaps(sheet.operations, sheet.sheet))) {
        if (overlap.textOwner.startsWith(u'#') && overlap.other.startsWith(QLatin1String("label #"))) {
            found << describeTextOverlap(overlap);
        }
    }
    EXPECT_TRUE(found.empty()) << found.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(OnceAcrossTheFan, IdentificationLeaderTest, ::testing::ValuesIn(identificationCases));

// A text standing just above the jacket's corner once took a box stacked
// above a tall connector ten thousand units out, so that its leader passed
// beside the text: the sheet grew ten times as wide. The box goes no
// further out than the places near the jacket's end; its leader passes the
// text.
TEST(IdentificationPlacementTest, ABoxStaysNearItsJacketEnd) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const RecordedSheet sheet = printedSheet(437, language);
        ASSERT_FALSE(sheet.operations.empty());
        EXPECT_LT(sheet.sheet.width(), 2000);
    }
}

}  // namespace
}  // namespace veltrion
