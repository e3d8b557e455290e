// Every dimension of a sheet as printed can be followed to what it
// measures: its ticks stand within three lanes of it, or whole extension
// lines run to it; and no leader crosses a dimension's line or tick or runs
// along one of its extension lines. Checked on the full samples, the
// generated 50-wire project (both seatings), the 500-wire one and the
// 500-wire drawing with group sleeves (seated in reverse in German only),
// in English and German.

#include "support/drawn_dimensions.h"
#include "support/sample_project_container.h"
#include "support/text_overlaps.h"

#include "enriched_cable_drawing.h"
#include "large_project_generator.h"
#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable_project.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainterPath>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using namespace testing_support;

DrawingTextCatalog reachCatalogFor(const std::string& language) {
    return DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromStdString(language)));
}

std::shared_ptr<const ProductionDrawingPainter> printedSheetOf(const CableProject& project,
                                                               const std::string& language) {
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    return createProjectDrawingPainter(project, {.catalog = reachCatalogFor(language),
                                                 .includeUnitsNote = true,
                                                 .showDimensionLabels = presentation.showDimensionLabels,
                                                 .showStripTinningLengths = presentation.showStripTinningLengths,
                                                 .wireLabelMode = presentation.wireLabelMode});
}

// The lines of dimensions drawn across a text drawn before them (another
// dimension's label, a group's name): a line runs under a text (hidden by
// a clip, or drawn before it), never over it. One line each.
QStringList reachLinesOverEarlierLabels(const std::vector<RecordedOperation>& operations) {
    using Kind = RecordedOperation::Kind;
    struct Label {
        QRectF text;
        QString owner;
    };
    std::vector<Label> labels;
    QStringList found;
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::text) {
            labels.push_back({op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect),
                              op.part ? op.part->owner : QString()});
            continue;
        }
        if (op.kind != Kind::line || !op.part || op.part->kind != DrawingPartKind::dimension) continue;
        const QRectF line = op.deviceBounds();
        for (const Label& label : labels) {
            if (label.owner == op.part->owner) continue;
            const QRectF inner = label.text.adjusted(1, 1, -1, -1);
            const QRectF across = line.adjusted(-0.01, -0.01, 0.01, 0.01).intersected(inner);
            if (across.isNull() || !(inner.width() > 0) || !(inner.height() > 0)) continue;
            if (op.clipEnabled() && !op.clipPath().contains(across.center())) continue;
            found << QStringLiteral("line (%1 %2)-(%3 %4) of %5 over the label of %6")
                         .arg(line.left())
                         .arg(line.top())
                         .arg(line.right())
                         .arg(line.bottom())
                         .arg(op.part->owner, label.owner.isEmpty() ? QStringLiteral("a text") : label.owner);
        }
    }
    return found;
}

void expectEveryDimensionFollowed(const std::vector<RecordedOperation>& operations) {
    const std::vector<DrawnDimension> dimensions = drawnDimensions(operations);
    EXPECT_FALSE(dimensions.empty());
    const QStringList floating = floatingDimensions(dimensions, operations);
    EXPECT_TRUE(floating.empty()) << floating.size() << " dimension(s) off what they measure:\n"
                                  << floating.join(u'\n').toStdString();
    const QStringList over = reachLinesOverEarlierLabels(operations);
    EXPECT_TRUE(over.empty()) << over.join(u'\n').toStdString();
    const QStringList leaders = leadersAcrossDimensions(dimensions, operations);
    EXPECT_TRUE(leaders.empty()) << leaders.join(u'\n').toStdString();
}

// The group shields' dimensions that do not reach their shield with both
// extension lines. In the drawing with group sleeves every one can: one
// that stands lanes away among the fan, its ticks meeting whatever wires
// pass there, is followed to nothing.
QStringList groupShieldDimensionsWithoutReach(const std::vector<DrawnDimension>& dimensions,
                                              const std::string& language) {
    const QString caption = language == "de" ? QStringLiteral("Gruppenschirm ") : QStringLiteral("Group shield ");
    QStringList found;
    for (const DrawnDimension& dimension : dimensions) {
        if (!dimension.text.startsWith(caption) || dimension.extensionLines.size() == 2) continue;
        found << QStringLiteral("\"%1\" line (%2 %3)-(%4 %5)")
                     .arg(dimension.text)
                     .arg(dimension.line.x1())
                     .arg(dimension.line.y1())
                     .arg(dimension.line.x2())
                     .arg(dimension.line.y2());
    }
    return found;
}

// One sheet: a sample file, a generated project or the drawing with group
// sleeves, in one language.
struct ReachCase {
    std::string name = {};
    std::string language = {};
    std::string sample = {};  // a manifest of the project file tests
    std::size_t generatedWires = 0;
    bool reversed = false;
    bool enriched = false;

    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }
};

class DimensionReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(DimensionReachTest, EveryDimensionCanBeFollowedToWhatItMeasures) {
    const ReachCase& c = GetParam();
    const auto seating = c.reversed ? bench::SideBSeating::reversed : bench::SideBSeating::inOrder;
    if (c.enriched) {
        const CablePainter painter(bench::enrichedDrawingValues(true, seating, reachCatalogFor(c.language)));
        ASSERT_FALSE(painter.recordingError());
        const std::vector<RecordedOperation> operations = recordedCableParts(painter);
        expectEveryDimensionFollowed(operations);
        const QStringList apart = groupShieldDimensionsWithoutReach(drawnDimensions(operations), c.language);
        EXPECT_TRUE(apart.empty()) << apart.join(u'\n').toStdString();
        return;
    }
    std::unique_ptr<CableProject> project;
    if (c.generatedWires > 0) {
        project = bench::buildLargeProject({.cableWires = c.generatedWires, .sideBReversed = c.reversed});
    } else {
        QFile file(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR "/") + QString::fromStdString(c.sample));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.sample;
        project = VeltProjectFileFormat().readProject(sampleProjectContainer(file.readAll())).project;
    }
    ASSERT_NE(project, nullptr);
    const auto sheet = printedSheetOf(*project, c.language);
    ASSERT_NE(sheet, nullptr);
    expectEveryDimensionFollowed(recordedSheet(sheet).operations);
}

std::vector<ReachCase> reachCases() {
    std::vector<ReachCase> cases;
    for (const std::string language : {"en", "de"}) {
        const bool german = language == "de";
        cases.push_back(
            {.name = "format7_" + language, .language = language, .sample = "format7_full_project.json"});
        cases.push_back({.name = "format1_" + language, .language = language, .sample = "format1_full_project.json"});
        // The 500-wire project takes long to draw and to check: in order,
        // in English (its seating reversed, every lead-in crossing every
        // other, is left to the lister, --generated 500 --reversed).
        for (const bool reversed : {false, true}) {
            for (const std::size_t wires : {std::size_t{50}, std::size_t{500}}) {
                if (wires == 500 && (reversed || german)) continue;
                cases.push_back({.name = "generated" + std::to_string(wires) + (reversed ? "_reversed_" : "_") +
                                         language,
                                 .language = language,
                                 .generatedWires = wires,
                                 .reversed = reversed});
            }
        }
        // With group sleeves in the fan, their extension lines running to
        // the sleeves' rounded outlines; in reverse, the shield dimensions
        // of side B pushed past the last lane reach their shields.
        cases.push_back({.name = "enriched_" + language, .language = language, .enriched = true});
        // Seated in reverse it takes long to draw and to check: in German,
        // whose wider labels crowd it most.
        if (german) {
            cases.push_back({.name = "enriched_reversed_" + language,
                             .language = language,
                             .reversed = true,
                             .enriched = true});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sheets, DimensionReachTest, ::testing::ValuesIn(reachCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace veltrion
