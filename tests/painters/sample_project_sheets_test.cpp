// The sample projects the project file tests read, opened as a user opens
// them and drawn as printed (with the units note) and as shown (the sheet
// with its title block): no text of their sheets is covered.

#include "support/drawn_dimensions.h"
#include "support/sample_project_container.h"
#include "support/seeded_projects.h"
#include "support/text_overlaps.h"

#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable_project.h"
#include "painters/cable_painter_factory.h"
#include "painters/project_drawing_painter.h"
#include "project_io/velt_project_file_format.h"
#include "rendering/drawing_part.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainterPathStroker>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

namespace veltrion {
namespace {

using testing_support::describeDimensionReach;
using testing_support::describeTextOverlaps;
using testing_support::dimensionEndReach;
using testing_support::drawingOverlaps;
using testing_support::drawnDimensions;
using testing_support::floatingDimensions;
using testing_support::leadersAcrossDimensions;
using testing_support::recordedSheet;
using testing_support::sheetTextOverlaps;

std::unique_ptr<CableProject> openSample(const QString& fileName) {
    QFile file(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << fileName.toStdString();
        return nullptr;
    }
    return VeltProjectFileFormat().readProject(testing_support::sampleProjectContainer(file.readAll())).project;
}

ProjectDrawingRequest requestFor(const CableProject& project, const char* language, bool printed) {
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    return {.catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromLatin1(language))),
            .includeUnitsNote = printed,
            .showDimensionLabels = presentation.showDimensionLabels,
            .showStripTinningLengths = presentation.showStripTinningLengths,
            .wireLabelMode = presentation.wireLabelMode};
}

// Calls `check` with every sample project, once in each language, traced
// by both.
template <typename Check>
void forEverySampleInEachLanguage(Check check) {
    const QStringList samples =
        QDir(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR)).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_GE(samples.size(), 8);
    for (const QString& sample : samples) {
        const std::unique_ptr<CableProject> project = openSample(sample);
        ASSERT_NE(project, nullptr) << sample.toStdString();
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(sample.toStdString() + " " + language);
            check(*project, language);
        }
    }
}

TEST(SampleProjectSheetsTest, EverySampleOpensAndItsSheetCoversNoText) {
    forEverySampleInEachLanguage([](const CableProject& project, const char* language) {
        const auto printed = createProjectDrawingPainter(project, requestFor(project, language, true));
        const auto shown = createDrawingCompositionPainter(project, requestFor(project, language, false), nullptr,
                                                           QSizeF(1600, 1000));
        for (const auto& stack : {printed, shown}) {
            if (!stack) continue;
            const auto covered = drawingOverlaps(sheetTextOverlaps(stack));
            EXPECT_TRUE(covered.empty()) << describeTextOverlaps(covered).toStdString();
        }
    });
}


// A dimension's ticks and plate as drawn, in device coordinates.
struct DrawnDimension {
    std::vector<QLineF> ticks;
    std::vector<QRectF> plates;
};

// Where a dimension's line is longer than its label, the label stands in
// the line's gap: neither tick, nor the arm's end it marks, lies under the
// label's plate.
TEST(SampleProjectSheetsTest, EveryDimensionLabelStandsInItsLinesGap) {
    int checked = 0;
    forEverySampleInEachLanguage([&checked](const CableProject& project, const char* language) {
        const auto printed = createProjectDrawingPainter(project, requestFor(project, language, true));
        if (!printed) return;
        std::map<QString, DrawnDimension> dimensions;
        for (const RecordedOperation& op : recordedSheet(printed).operations) {
            if (!op.part || op.part->kind != DrawingPartKind::dimension || op.part->owner.isEmpty()) continue;
            if (op.kind == RecordedOperation::Kind::line && op.path().elementCount() == 2) {
                const QLineF line = op.transform().map(QLineF(op.path().elementAt(0), op.path().elementAt(1)));
                if (std::abs(line.dx()) < 0.01) dimensions[op.part->owner].ticks.push_back(line);
            } else if (op.kind == RecordedOperation::Kind::path && op.pen().style() == Qt::NoPen &&
                       op.brush().style() != Qt::NoBrush) {
                dimensions[op.part->owner].plates.push_back(op.transform().map(op.path()).boundingRect());
            }
        }
        for (const auto& [owner, drawn] : dimensions) {
            // The ticks are the two shortest vertical strokes; the
            // extension lines run on from the line's ends.
            if (drawn.plates.size() != 1 || drawn.ticks.size() < 2) continue;
            std::vector<QLineF> ticks = drawn.ticks;
            std::sort(ticks.begin(), ticks.end(),
                      [](const QLineF& a, const QLineF& b) { return a.length() < b.length(); });
            const double left = std::min(ticks[0].x1(), ticks[1].x1());
            const double right = std::max(ticks[0].x1(), ticks[1].x1());
            const QRectF plate = drawn.plates.front();
            if (right - left <= plate.width()) continue;
            ++checked;
            for (const QLineF& tick : {ticks[0], ticks[1]}) {
                const bool under = plate.left() < tick.x1() && tick.x1() < plate.right() &&
                                   plate.top() < std::max(tick.y1(), tick.y2()) &&
                                   std::min(tick.y1(), tick.y2()) < plate.bottom();
                EXPECT_FALSE(under) << owner.toStdString() << ": tick at " << tick.x1() << " under the label ["
                                    << plate.left() << ", " << plate.right() << "]";
            }
        }
    });
    EXPECT_GT(checked, 0);
}

// An extension line runs whole from its dimension's line to the feature
// the dimension measures. The feature is found on the sheet as printed:
// the line's far end must touch a stroke or fill of something drawn that
// is neither a dimension, a text, a label nor a note (a wire, a shield,
// the jacket, a sleeve, a connector), no clip may cut the line but where
// it passes under a label's plate, and no other text but a label's on its
// plate may lie over it. A dimension moved off its feature by placement
// keeps its extension origins on the feature.
TEST(SampleProjectSheetsTest, EveryExtensionLineOfTheFullSampleRunsWholeToItsFeature) {
    // The dimensions of each sample that may still stand off what they
    // measure with nothing the sheet shows leading to it (each listed by
    // its caption in both languages): the stripped end hidden under the
    // connector, the group sleeves and the shields of drained groups
    // measured in their lanes above the cable, and what the fan and the route rising into the
    // connector leave no near place to. Every other dimension reaches what
    // it measures; the breakouts of the wires entering the connector reach
    // them with extension lines from the stack above it.
    struct Sample {
        const char* file;
        std::vector<const char*> unreached;
    };
    const std::vector<Sample> samples{
        {"format7_full_project.json",
         {"Breakout ", "Drahtisolierung ", "Strip ", "Abisolierung ", "Tin ", "Verzinnung ", "Shield 10",
          "Schirm 10", "Heat shrink ", "Schrumpfschlauch ", "120"}},
        {"format1_full_project.json",
         {"Breakout ", "Drahtisolierung ", "Group shield ", "Gruppenschirm ", "Heat shrink ", "Schrumpfschlauch "}},
    };
    // An extension line longer than this no longer ties its dimension to
    // what it measures: twenty lanes, about the height of a connector and
    // the fan entering it, which the stack of a connector's breakouts and
    // the body's dimensions placed above that stack stand beyond.
    constexpr double nearReach = 20 * 18;
    int reached = 0;
    for (const Sample& sample : samples) {
        const std::unique_ptr<CableProject> project = openSample(QString::fromLatin1(sample.file));
        ASSERT_NE(project, nullptr);
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(std::string(sample.file) + " " + language);
            const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
            ASSERT_NE(printed, nullptr);
            const std::vector<RecordedOperation> operations = recordedSheet(printed).operations;
            std::vector<std::pair<QString, QRectF>> texts;
            for (const RecordedOperation& op : operations) {
                if (op.kind != RecordedOperation::Kind::text || op.text.trimmed().isEmpty()) continue;
                const QRectF ink = op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect);
                texts.emplace_back(op.part ? op.part->owner : QString(), ink.adjusted(0.25, 0.25, -0.25, -0.25));
            }
            for (const auto& dimension : drawnDimensions(operations)) {
                // The cable drawing's dimensions, which name their owner.
                if (!dimension.owner.startsWith(u"dimension ")) continue;
                const auto ends = dimensionEndReach(dimension, operations);
                const std::string described = describeDimensionReach(dimension, ends).toStdString();
                const bool listed = std::any_of(sample.unreached.begin(), sample.unreached.end(),
                                                [&](const char* caption) {
                                                    return dimension.text.startsWith(QString::fromUtf8(caption));
                                                });
                for (const auto& end : ends) {
                    // Its tick stands on what it measures, or its extension
                    // line runs to it.
                    EXPECT_TRUE(end.meetsDrawing || listed) << described;
                    if (!end.extension) continue;
                    ++reached;
                    EXPECT_TRUE(end.extension->whole) << described;
                    EXPECT_TRUE(end.meetsDrawing) << described;
                    EXPECT_LE(end.extension->line.length(), nearReach) << described;
                    const QRectF line = QRectF(end.extension->line.p1(), end.extension->line.p2())
                                            .normalized()
                                            .adjusted(-0.5, 0, 0.5, 0);
                    for (const auto& [owner, text] : texts) {
                        // A label's text stands on its plate, which the
                        // line passes under as leaders do.
                        const bool onPlate = owner.startsWith(u"dimension ") || owner.startsWith(u"group ") ||
                                             owner.startsWith(u"drain of ");
                        EXPECT_FALSE(owner != dimension.owner && !onPlate && line.intersects(text))
                            << described << " runs under a text of " << owner.toStdString() << " at [" << text.x()
                            << " " << text.y() << " " << text.width() << " " << text.height() << "]";
                    }
                }
            }
        }
    }
    // The samples' own shields on a core, their jacket windows, removals
    // and raw cables, and the breakouts at the connector, are measured with
    // extension lines.
    EXPECT_GE(reached, 30);
}

// The routes of single wires rising into a cable-end connector are drawn
// over the cable drawing: no text and no dimension of the cable lies under
// what shows of one (its end inside the connector's body is hidden with
// what lies there), in either language, on either sample with such a route.
TEST(SampleProjectSheetsTest, SingleWireRoutesRunClearOfEveryTextAndCableDimension) {
    int routes = 0;
    for (const char* file : {"format7_full_project.json", "format1_full_project.json"}) {
        const std::unique_ptr<CableProject> project = openSample(QString::fromLatin1(file));
        ASSERT_NE(project, nullptr);
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(std::string(file) + " " + language);
            const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
            const auto layer = projectDrawingPainterOf(printed);
            ASSERT_NE(layer, nullptr);
            const auto sheet = recordedSheet(printed);
            const QPointF shift = sheet.sheet.topLeft() - printed->productionVisualBounds().topLeft();
            for (const PreparedSharedConnectorRoute& route : layer->sharedConnectorRoutes()) {
                ++routes;
                double strokeWidth = 2;
                for (const auto& placed : layer->placedSingleWires())
                    if (placed->wire.id == route.endpoint.memberId) strokeWidth = placed->wire.strokeWidth;
                // The route as stroked, with its outline.
                QPainterPathStroker stroker;
                stroker.setWidth(strokeWidth + 2);
                QPainterPath outline = stroker.createStroke(route.path);
                // Where the route enters its cavity, the connector's body
                // is drawn over it and over what lies under it.
                for (const PreparedProjectConnectorVisual& visual : layer->connectorVisuals()) {
                    const QPainterPath& body = visual.assembly->housing.outline;
                    // Its outline is stroked 2 wide.
                    QPainterPathStroker edge;
                    edge.setWidth(2);
                    outline = outline.subtracted(body.united(edge.createStroke(body)));
                }
                outline.translate(shift);
                // Where they meet, in production units.
                const auto where = [&](const QRectF& rect) {
                    QPainterPath other;
                    other.addRect(rect);
                    const QRectF met = outline.intersected(other).boundingRect().translated(-shift);
                    return QStringLiteral("[%1 %2 %3 %4]")
                        .arg(met.x())
                        .arg(met.y())
                        .arg(met.width())
                        .arg(met.height())
                        .toStdString();
                };
                for (const RecordedOperation& op : sheet.operations) {
                    if (op.part && op.part->owner == route.endpoint.memberId) continue;
                    if (op.kind == RecordedOperation::Kind::text && !op.text.trimmed().isEmpty()) {
                        const QRectF ink = op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect);
                        EXPECT_FALSE(outline.intersects(ink))
                            << "the route of " << route.endpoint.memberId.toStdString() << " crosses \""
                            << op.text.toStdString() << "\" at " << where(ink);
                    } else if (op.kind == RecordedOperation::Kind::line && op.part &&
                               op.part->kind == DrawingPartKind::dimension &&
                               op.part->owner.startsWith(u"dimension ")) {
                        const QLineF line = op.transform().map(QLineF(op.path().elementAt(0), op.path().elementAt(1)));
                        const QRectF stroke = QRectF(line.p1(), line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
                        EXPECT_FALSE(outline.intersects(stroke))
                            << "the route of " << route.endpoint.memberId.toStdString() << " crosses "
                            << op.part->owner.toStdString() << " at " << where(stroke);
                    }
                }
            }
        }
    }
    EXPECT_GE(routes, 2);
}

// At the connector of the first full sample's side A the breakouts of the
// wires entering it stand off their rows, one above the group's name and
// two below the cable: each reaches its wire and the cable's end with whole
// extension lines, in both languages (the German caption is wider and
// stands beside its line).
TEST(SampleProjectSheetsTest, BreakoutsAtTheFirstSamplesConnectorReachTheirWiresInBothLanguages) {
    const std::unique_ptr<CableProject> project = openSample(QStringLiteral("format1_full_project.json"));
    ASSERT_NE(project, nullptr);
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
        const auto cable = primaryCablePainterOf(printed);
        ASSERT_NE(cable, nullptr);
        const auto sheet = recordedSheet(printed);
        const QPointF shift = sheet.sheet.topLeft() - printed->productionVisualBounds().topLeft();
        const double middle = cable->rawCableProductionBounds().center().x() + shift.x();
        const QString caption = QString::fromLatin1(std::strcmp(language, "de") == 0 ? "Drahtisolierung " : "Breakout ");
        int breakouts = 0;
        for (const auto& dimension : drawnDimensions(sheet.operations)) {
            if (!dimension.owner.startsWith(u"dimension ") || !dimension.text.startsWith(caption) ||
                !(dimension.line.x2() < middle)) {
                continue;
            }
            ++breakouts;
            const auto ends = dimensionEndReach(dimension, sheet.operations);
            for (const auto& end : ends) {
                EXPECT_TRUE(end.extension && end.extension->whole && end.meetsDrawing)
                    << describeDimensionReach(dimension, ends).toStdString();
            }
        }
        EXPECT_EQ(breakouts, 3);
    }
}

// Projects beyond the samples, made from seeds: among them a splice under a
// group sleeve right beside the connector at side B, a jacket print beside
// markers and sleeves, labelled sleeves over the cable's end and the wires,
// a splice beside a shielded pair's drain and strip and tin lengths shared
// by six wires beside a large wire label, identified cable ends whose
// corners the breakouts' dimensions crowd; each printed sheet, in both
// languages, covers no text, and neither a cable end's identification nor
// a shielded pair's drain reference has its leader cross a dimension line
// or tick (a drain reference passes behind one in a gap); every dimension
// reaches what it measures: a breakout shared by several wires or a strip
// length stacked far below its wire (2, 30, 46), a jacket removal whose
// cut-out shows only the wires (14). The lister runs more of them
// (veltrion_text_overlaps --seeded <seed> --count <n> --dimensions).
TEST(SampleProjectSheetsTest, SeededProjectsSheetsCoverNoText) {
    // The first fifty seeds: among them a wire's breakout whose German
    // label stands beside its line in the lane of a cable sleeve's
    // dimension (6, 19).
    bool spliceSleeveBesideConnector = false;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(seed);
        spliceSleeveBesideConnector =
            spliceSleeveBesideConnector || testing_support::hasGroupSleeveOverSpliceBesideConnector(*project);
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(testing_support::describeSeededProject(seed).toStdString() + " " + language);
            const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
            ASSERT_NE(printed, nullptr);
            const auto covered = drawingOverlaps(sheetTextOverlaps(printed));
            EXPECT_TRUE(covered.empty()) << describeTextOverlaps(covered).toStdString();
            // The identifications are drawn as parts named by their number,
            // the shielded pairs' drain references as "drain of" the pair.
            const std::vector<RecordedOperation> operations = recordedSheet(printed).operations;
            const std::vector<testing_support::DrawnDimension> dimensions = drawnDimensions(operations);
            const QStringList floating = floatingDimensions(dimensions, operations);
            EXPECT_TRUE(floating.empty()) << floating.join(u'\n').toStdString();
            QStringList leaders = leadersAcrossDimensions(dimensions, operations);
            leaders.removeIf([](const QString& line) {
                return !line.contains(QLatin1String(" of #")) && !line.contains(QLatin1String(" of drain of "));
            });
            EXPECT_TRUE(leaders.empty()) << leaders.join(u'\n').toStdString();
        }
    }
    EXPECT_TRUE(spliceSleeveBesideConnector) << "no seed holds a group sleeve over a splice beside a connector";
}

// Breakouts that placement takes below the connector, past the labels of
// the rows between, still reach their wires: their extension lines pass
// under those labels' plates.
TEST(SampleProjectSheetsTest, BreakoutsTakenPastTheLabelsOfTheirRowsReachTheirWires) {
    for (const std::uint32_t seed : {52u, 147u}) {
        const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(seed);
        SCOPED_TRACE(testing_support::describeSeededProject(seed).toStdString());
        const auto printed = createProjectDrawingPainter(*project, requestFor(*project, "en", true));
        ASSERT_NE(printed, nullptr);
        const std::vector<RecordedOperation> operations = recordedSheet(printed).operations;
        const QStringList floating = floatingDimensions(drawnDimensions(operations), operations);
        EXPECT_TRUE(floating.empty()) << floating.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Each seed's project as printed, in English and German, handed to
// `check`.
template <typename Check>
void forEachPrintedSeededSheet(std::initializer_list<std::uint32_t> seeds, Check&& check) {
    for (const std::uint32_t seed : seeds) {
        const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(seed);
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(testing_support::describeSeededProject(seed).toStdString() + " " + language);
            const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
            ASSERT_NE(printed, nullptr);
            check(printed);
        }
    }
}

void expectNoCoveredText(const std::shared_ptr<const ProductionDrawingPainter>& printed) {
    const auto covered = drawingOverlaps(sheetTextOverlaps(printed));
    EXPECT_TRUE(covered.empty()) << describeTextOverlaps(covered).toStdString();
}

// Seeds whose group shield dimension covered a text drawn before it: its
// extension line ran through the reference of a splice by the shield's end
// (61, 221, 276) or the label of a wire's or a group's sleeve (63, 278,
// 380, 426), its label over the jacket's print (281).
TEST(SampleProjectSheetsTest, SeededProjectsWithGroupShieldsBySplicesAndSleevesCoverNoText) {
    forEachPrintedSeededSheet({61u, 63u, 221u, 276u, 278u, 281u, 380u, 426u}, expectNoCoveredText);
}

// Seeds beyond the first fifty whose texts were covered, one per kind of
// crowding: a body dimension laid across the jacket's print (51, 113, 117,
// 143), a group sleeve's dimension whose extension lines ran through the
// reference of the splice beside the sleeve (128).
TEST(SampleProjectSheetsTest, SeededProjectsWithCrowdedBodyAndSleevesCoverNoText) {
    forEachPrintedSeededSheet({51u, 113u, 117u, 128u, 143u}, expectNoCoveredText);
}

// Seeds whose wires' own dimensions covered what was placed before them,
// in German: a wire's breakout label beside the jacket lying on the
// jacket's print (289, 318), the strip and tin lengths stacked beside a
// free wire end lying on a splice and its reference (145, 146, 396).
TEST(SampleProjectSheetsTest, SeededProjectsWithWireDimensionsBesideSplicesAndJacketPrintCoverNoText) {
    forEachPrintedSeededSheet({145u, 146u, 289u, 318u, 396u}, expectNoCoveredText);
}

// Seeds whose end markers and identifications met the dimensions around
// them: a flag whose zone had no lane its leader could reach the jacket
// from past a sleeve's dimension text (70, 124, 251, 376, in German), and
// identifications whose leaders ran along the extension line of the
// body's shield dimension placed after them (123, 189, 231).
TEST(SampleProjectSheetsTest, SeededProjectsWithMarkerAndIdentificationLeadersKeepClearOfDimensions) {
    forEachPrintedSeededSheet({70u, 123u, 124u, 189u, 231u, 251u, 376u}, [&](const auto& printed) {
        expectNoCoveredText(printed);
        const std::vector<RecordedOperation> operations = recordedSheet(printed).operations;
        const QStringList leaders = leadersAcrossDimensions(drawnDimensions(operations), operations);
        EXPECT_TRUE(leaders.empty()) << leaders.join(u'\n').toStdString();
    });
}

// Seeds whose group name, placed beside its group, hid the label of a
// sleeve drawn under it (mostly the wider German name): on a wire's sleeve
// (147, 149), on a group's sleeve (185, 446, 565), on both (316), on a
// group's sleeve over a splice (438) and beside a shielded pair (522).
TEST(SampleProjectSheetsTest, SeededProjectsWithGroupNamesBesideSleeveLabelsCoverNoText) {
    forEachPrintedSeededSheet({147u, 149u, 185u, 316u, 438u, 446u, 522u, 565u}, expectNoCoveredText);
}

// Seeds where a dimension placed after them ran over what was drawn before
// it: a body dimension's extension line across a cable sleeve's label on
// the shield's end (169, 210), a body dimension's line across a shielded
// pair's drain reference (86, 193, 299), a group sleeve's dimension under
// the jacket's print (223, German) or over the label of a wire's own
// sleeve (200, German; 342). No sleeve label on the cable and no print
// covers anything, nothing covers a group sleeve's dimension, and no drain
// reference crosses a dimension. What else these sheets show (a splice's
// label by a group shield's dimension, a wire sleeve's label by a German
// group name) is another layer's.
TEST(SampleProjectSheetsTest, SeededProjectsWithSleeveLabelsDrainReferencesAndPrintUnderNoDimension) {
    // A group sleeve's dimension gives its length alone.
    const QRegularExpression groupSleeveDimension(QStringLiteral("(Heat shrink|Schrumpfschlauch) \\d+\"?$"));
    forEachPrintedSeededSheet({86u, 169u, 193u, 200u, 210u, 223u, 299u, 342u}, [&](const auto& printed) {
        // The sleeves' labels belong to their sleeves; the print to no
        // part.
        std::vector<testing_support::TextOverlap> covered = drawingOverlaps(sheetTextOverlaps(printed));
        std::erase_if(covered, [&](const testing_support::TextOverlap& overlap) {
            return !overlap.textOwner.isEmpty() && !overlap.textOwner.startsWith(QLatin1String("cable sleeve")) &&
                   !overlap.other.contains(groupSleeveDimension) && !overlap.text.contains(groupSleeveDimension);
        });
        EXPECT_TRUE(covered.empty()) << describeTextOverlaps(covered).toStdString();
        const std::vector<RecordedOperation> operations = recordedSheet(printed).operations;
        QStringList leaders = leadersAcrossDimensions(drawnDimensions(operations), operations);
        leaders.removeIf([](const QString& line) { return !line.contains(QLatin1String(" of drain of ")); });
        EXPECT_TRUE(leaders.empty()) << leaders.join(u'\n').toStdString();
    });
}

}  // namespace
}  // namespace veltrion
