// Random projects as wide as the model (tests/support/random_projects.h):
// every seed gives a project the model accepts, the project file keeps and
// the drawing draws, the same project every time; the fixed seeds reach
// every feature the generator varies; and, once the placement keeps every
// text clear, the printed sheet of each fixed seed covers no text in either
// language, and every dimension reaches what it measures with no leader
// across it. The lister runs more seeds
// (veltrion_text_overlaps --random <seed> --count <n> --dimensions).

#include "support/drawn_dimensions.h"
#include "support/random_projects.h"
#include "support/text_overlaps.h"

#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace veltrion {
namespace {

// The seeds CI draws, in slices that ctest runs side by side.
constexpr std::uint32_t randomSheetSeeds = 300;
constexpr std::uint32_t randomSheetSlices = 10;
constexpr std::uint32_t randomSeedsPerSlice = randomSheetSeeds / randomSheetSlices;

ProjectDrawingRequest printedRandomSheetRequest(const CableProject& project, const char* language) {
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    return {.catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromLatin1(language))),
            .includeUnitsNote = true,
            .showDimensionLabels = presentation.showDimensionLabels,
            .showStripTinningLengths = presentation.showStripTinningLengths,
            .wireLabelMode = presentation.wireLabelMode};
}

// What a project holds that the drawing shows, by name, read through the
// model.
std::set<std::string> randomProjectFeatures(const CableProject& project) {
    std::set<std::string> found;
    const auto has = [&](bool present, const char* name) {
        if (present) found.insert(name);
    };
    const CableRun& run = *project.primaryCableRun();
    const Cable& cable = *run.cable();
    const std::size_t wires = cable.wires.size();
    has(wires <= 12, "2-12 wires");
    has(wires > 12, "13-40 wires");
    has(wires >= 30, "30 wires or more");
    for (const auto& wire : cable.wires) {
        has(wire->color.name() == QStringLiteral("White"), "a white wire");
        has(wire->customLabel.size() > 15 && project.drawingPresentation.wireLabelMode == WireLabelMode::custom,
            "a long wire label shown");
        has(wire->useAwg(), "AWG gauges");
        if (!wire->individualShield) continue;
        has(true, "an individual shield");
        for (const auto& end : {wire->individualShield->sideA(), wire->individualShield->sideB()}) {
            has(end.mode() == IndividualWireShieldMode::pulledBack, "an individual shield pulled back");
            has(end.mode() == IndividualWireShieldMode::exposed, "an individual shield exposed");
        }
    }
    has(project.drawingPresentation.wireLabelMode == WireLabelMode::letters, "letter labels");
    has(!project.drawingPresentation.showDimensionLabels, "dimension labels hidden");
    has(project.drawingPresentation.showStripTinningLengths, "strip and tin lengths shown");
    has(cable.cableId.size() > 20 && cable.showCableIdOnDrawing, "a long cable ID shown");
    has(!cable.showCableIdOnDrawing, "the cable ID not shown");
    const std::vector<std::shared_ptr<WireGroup>>& groups = cable.wireGroups;
    std::size_t pairs = 0;
    for (const auto& group : groups) {
        pairs += group->type == WireGroupType::pair ? 1 : 0;
        has(group->type == WireGroupType::pair && group->hasTwistedConstruction(), "a twisted pair");
        has(group->type == WireGroupType::pair && !group->hasTwistedConstruction(), "an untwisted pair");
        has(group->type == WireGroupType::custom && group->wireIds.size() == 3, "a triple");
        has(group->type == WireGroupType::quad, "a quad");
        has(group->shieldType == GroupShieldType::foil, "a foil group shield");
        has(group->shieldType == GroupShieldType::braid, "a braid group shield");
        has(group->shieldType == GroupShieldType::foilAndBraid, "a foil and braid group shield");
        has(group->drainWireId.has_value(), "a drain");
        has(group->name.size() > 15, "a long group name");
        // A shielded pair with unshielded wires on both sides.
        if (group->shieldType != GroupShieldType::none && group->type == WireGroupType::pair) {
            const auto first = std::ranges::find_if(cable.wires, [&](const auto& w) { return w->id() == group->wireIds.front(); });
            const auto index = static_cast<std::size_t>(first - cable.wires.begin());
            has(index > 0 && index + 2 < wires, "a shielded pair amid other wires");
        }
    }
    has(pairs >= 8, "eight pairs or more");
    has(cable.shieldMode == ShieldMode::none, "no overall shield");
    has(cable.shieldMode == ShieldMode::left || cable.shieldMode == ShieldMode::right, "a shield pulled back at one end");
    has(cable.shieldMode == ShieldMode::both, "a shield pulled back at both ends");
    has(!cable.harnessCoverings.empty(), "a harness covering");
    for (const auto& print : cable.jacketMarkings) {
        has(print->placementMode == CableJacketMarkingPlacementMode::preset, "a preset print");
        has(print->placementMode == CableJacketMarkingPlacementMode::exact, "an exact print");
        has(print->placementMode == CableJacketMarkingPlacementMode::repeated, "a repeated print");
        has(print->orientation != CableJacketMarkingOrientation::horizontal, "an upright print");
    }
    has(run.jacketWindows().size() >= 3, "three windows");
    has(!run.jacketWindows().empty(), "a window");
    std::array<bool, 2> connector{};
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const CableEnd& end = *endOf(run, side);
        const std::optional<Connector> fitted = end.connector();
        connector[side == CableSide::a ? 0 : 1] = fitted.has_value();
        has(!fitted, "a free end");
        has(end.jacketExposure->enabled, "a jacket removal");
        for (const auto& wireEnd : end.wireEnds) {
            const TerminationType type = wireEnd->termination->type();
            has(!fitted && (type == TerminationType::stripped || type == TerminationType::tinned), "bare wire ends");
            has(type == TerminationType::ferrule, "ferrules");
            has(type == TerminationType::ringTerminal, "ring terminals");
            has(wireEnd->tinningLengthMm.has_value(), "a tin length");
        }
        if (fitted) {
            has(fitted->backshell().has_value(), "a backshell");
            has(fitted->boot().has_value(), "a boot");
            has(!(fitted->type() == defaultConnectorType()), "another connector type");
            has(fitted->reference().size() > 10, "a long connector name");
            const auto& cavities = fitted->cavities();
            has(side == CableSide::b && !cavities.empty() && cavities.front().endpoint() && wires > 1 &&
                    cavities.front().endpoint()->conductorId == cable.wires.back()->id(),
                "side B seated in reverse");
            for (const ConnectorCavity& cavity : cavities) {
                has(cavity.endpoint() && cavity.endpoint()->memberKind == ProjectMemberKind::singleWire,
                    "a single wire into a cable-end connector");
            }
        }
        std::size_t splicesHere = 0;
        for (const ElectricalSplice& splice : project.electricalSplices) {
            if (splice.connections().front().side() != side) continue;
            ++splicesHere;
            has(fitted.has_value(), "a splice beside a connector");
            has(splice.reference().size() > 6, "a long splice reference");
            for (const HeatShrink& sleeve : end.heatShrinks) {
                const bool covers = std::ranges::all_of(splice.connections(), [&](const SpliceConnection& c) {
                    return std::ranges::find(sleeve.wireIds(), c.wireId()) != sleeve.wireIds().end();
                });
                has(sleeve.targetType() == HeatShrinkTargetType::group && covers, "a splice under a group sleeve");
                has(sleeve.targetType() == HeatShrinkTargetType::group && covers && fitted.has_value(),
                    "a splice under a group sleeve beside a connector");
                has(sleeve.targetType() == HeatShrinkTargetType::wire &&
                        std::ranges::any_of(splice.connections(),
                                            [&](const SpliceConnection& c) { return c.wireId() == sleeve.wireIds().front(); }),
                    "a splice under a wire sleeve");
            }
        }
        has(splicesHere >= 2, "two splices at one end");
        for (const HeatShrink& sleeve : end.heatShrinks) {
            const bool cableSleeve = sleeve.targetType() == HeatShrinkTargetType::cable;
            has(cableSleeve && sleeve.offsetFromCableBodyMm() == 0, "a cable sleeve at the jacket");
            has(cableSleeve && sleeve.offsetFromCableBodyMm() > 0, "a cable sleeve off the jacket");
            has(cableSleeve && sleeve.offsetFromCableBodyMm() < 0, "a cable sleeve on the body");
            has(cableSleeve && !sleeve.label().isEmpty(), "a labelled cable sleeve");
            has(sleeve.lengthMm() <= 30, "a short sleeve");
            has(sleeve.lengthMm() >= 60, "a long sleeve");
            has(sleeve.targetType() == HeatShrinkTargetType::group && !sleeve.label().isEmpty(), "a labelled group sleeve");
            has(sleeve.targetType() == HeatShrinkTargetType::group && sleeve.wireIds().size() == wires,
                "a group sleeve over every wire");
        }
        for (const auto& group : groups) {
            const bool everyWireLabelled = std::ranges::all_of(group->wireIds, [&](const QString& id) {
                return std::ranges::any_of(end.heatShrinks, [&](const HeatShrink& sleeve) {
                    return sleeve.targetType() == HeatShrinkTargetType::wire && sleeve.wireIds().front() == id &&
                           !sleeve.label().isEmpty();
                });
            });
            has(everyWireLabelled && group->type == WireGroupType::pair, "labelled sleeves on every wire of a pair");
        }
        for (const CableEndMarker& marker : end.markers) {
            has(marker.type() == CableEndMarkerType::flag, "a flag marker");
            has(marker.type() == CableEndMarkerType::wrapAround, "a wrap-around marker");
            has(marker.type() == CableEndMarkerType::tag, "a tag marker");
        }
        has(!end.identifications.empty(), "an identification");
        for (const ShieldTermination& termination : end.shieldTerminations()) {
            has(termination.method() == ShieldContactMethod::conductor && termination.target().groupId(),
                "a group shield to its drain");
            has(termination.destination().destinationKind() == ShieldTerminationDestinationKind::backshell,
                "a shield on a backshell");
            has(termination.method() == ShieldContactMethod::cutBack, "a shield cut back");
        }
    }
    has(connector[0] && connector[1], "connectors at both ends");
    has(!connector[0] && !connector[1], "free ends at both ends");
    has(!project.singleWires().empty(), "a single wire");
    return found;
}

// The fixed seeds that CI draws reach every feature: among them a splice
// under a group sleeve beside a connector, labelled sleeves on every wire
// of a pair, a shielded pair amid other wires and a cable of eight pairs or
// more, bare ends at a free end, and single wires rising into a cable-end
// connector.
TEST(RandomProjectsTest, TheFixedSeedsReachEveryFeature) {
    std::map<std::string, int> seen;
    for (std::uint32_t seed = 1; seed <= randomSheetSeeds; ++seed) {
        for (const std::string& feature : randomProjectFeatures(*testing_support::buildRandomProject(seed))) ++seen[feature];
    }
    const std::vector<std::string> expected{
        "2-12 wires", "13-40 wires", "30 wires or more", "a white wire", "a long wire label shown", "AWG gauges",
        "an individual shield", "an individual shield pulled back", "an individual shield exposed", "letter labels",
        "dimension labels hidden", "strip and tin lengths shown", "a long cable ID shown", "the cable ID not shown",
        "a twisted pair", "an untwisted pair", "a triple", "a quad", "a foil group shield", "a braid group shield",
        "a foil and braid group shield", "a drain", "a long group name", "a shielded pair amid other wires",
        "eight pairs or more", "no overall shield", "a shield pulled back at one end",
        "a shield pulled back at both ends", "a harness covering", "a preset print", "an exact print",
        "a repeated print", "an upright print", "a window", "three windows", "a free end", "a jacket removal",
        "bare wire ends", "ferrules", "ring terminals", "a tin length", "a backshell", "a boot",
        "another connector type", "a long connector name", "side B seated in reverse",
        "a single wire into a cable-end connector", "a splice beside a connector", "a long splice reference",
        "a splice under a group sleeve", "a splice under a group sleeve beside a connector",
        "a splice under a wire sleeve", "two splices at one end", "a cable sleeve at the jacket",
        "a cable sleeve off the jacket", "a cable sleeve on the body", "a labelled cable sleeve", "a short sleeve",
        "a long sleeve", "a labelled group sleeve", "a group sleeve over every wire",
        "labelled sleeves on every wire of a pair", "a flag marker", "a wrap-around marker", "a tag marker",
        "an identification", "a group shield to its drain", "a shield on a backshell", "a shield cut back",
        "connectors at both ends", "free ends at both ends", "a single wire"};
    for (const std::string& feature : expected) EXPECT_GT(seen[feature], 0) << "no fixed seed has " << feature;
    // Most cables are small, now and then a large one.
    EXPECT_GT(seen["2-12 wires"], int(randomSheetSeeds) * 7 / 10);
}

// The fixed seeds, a slice of them per test so that ctest runs the slices
// side by side.
class RandomProjectSheetsTest : public ::testing::TestWithParam<std::uint32_t> {};

// Every seed's project is accepted by the model (the generator builds
// through its constructors and fromCableRuns, which refuse what is not
// valid, and checks that the project's synchronisation dropped nothing it
// made), is written and read back by the project file, which checks more
// (windows on the body, preparations, shield terminations, connector
// endpoints), the same seed writing the same bytes; and its sheet is drawn
// without error (in English or German by turns: the lister and the sheet
// test below draw both).
TEST_P(RandomProjectSheetsTest, EverySeedGivesTheSameValidProjectThatIsDrawn) {
    const VeltProjectFileFormat format;
    const std::uint32_t first = 1 + GetParam() * randomSeedsPerSlice;
    for (std::uint32_t seed = first; seed < first + randomSeedsPerSlice; ++seed) {
        SCOPED_TRACE(testing_support::describeRandomProject(seed).toStdString());
        std::unique_ptr<CableProject> project;
        ASSERT_NO_THROW(project = testing_support::buildRandomProject(seed));
        const QByteArray bytes = format.writeProject(*project);
        EXPECT_TRUE(bytes == format.writeProject(*testing_support::buildRandomProject(seed)));
        std::unique_ptr<CableProject> read;
        ASSERT_NO_THROW(read = format.readProject(bytes).project);
        EXPECT_TRUE(format.writeProject(*read) == bytes);
        const char* language = seed % 2 == 0 ? "de" : "en";
        const auto printed = createProjectDrawingPainter(*project, printedRandomSheetRequest(*project, language));
        ASSERT_NE(printed, nullptr);
        const auto cable = primaryCablePainterOf(printed);
        ASSERT_NE(cable, nullptr);
        EXPECT_FALSE(printed->productionVisualBounds().isEmpty());
        const std::optional<QString> error = cable->recordingError();
        EXPECT_FALSE(error.has_value()) << language << ": " << error.value_or(QString()).toStdString();
    }
}

// What a reader of the printed sheet of the seed's project finds in that
// language: covered texts, dimensions off what they measure without an
// extension line to it, leaders across a dimension.
QStringList printedSheetFindings(std::uint32_t seed, const char* language) {
    const std::unique_ptr<CableProject> project = testing_support::buildRandomProject(seed);
    const auto printed = createProjectDrawingPainter(*project, printedRandomSheetRequest(*project, language));
    if (!printed) return {QStringLiteral("no sheet")};
    const testing_support::RecordedSheet sheet = testing_support::recordedSheet(printed);
    QStringList findings;
    for (const auto& overlap :
         testing_support::drawingOverlaps(testing_support::textOverlaps(sheet.operations, sheet.sheet))) {
        findings << testing_support::describeTextOverlap(overlap);
    }
    const auto dimensions = testing_support::drawnDimensions(sheet.operations);
    findings << testing_support::floatingDimensions(dimensions, sheet.operations)
             << testing_support::leadersAcrossDimensions(dimensions, sheet.operations);
    return findings;
}

void expectCleanPrintedSheets(std::uint32_t seed) {
    for (const char* language : {"en", "de"}) {
        const QStringList findings = printedSheetFindings(seed, language);
        EXPECT_TRUE(findings.isEmpty()) << testing_support::describeRandomProject(seed).toStdString() << " ("
                                        << language << ")\n  " << findings.join(QStringLiteral("\n  ")).toStdString();
    }
}

// Labelled sleeves over the cable that overlap at one end (a short one
// over a longer one, thin sleeves on a long cable, transparent ones whose
// label lets the wires show through, labels longer than their sleeve,
// a sleeve beside a group's name): each label stays readable on the
// sleeve's own visible strip, smaller, or beside it with a leader.
TEST(RandomProjectSheetsTest, CableSleevesStackedAtAnEndKeepEveryLabelReadable) {
    for (const std::uint32_t seed : {31u, 34u, 54u, 59u, 73u, 90u, 91u, 100u}) expectCleanPrintedSheets(seed);
}

// The fixed seeds whose printed sheets still hide a text, leave a
// dimension off what it measures or run a leader across a dimension in
// one of the languages (crowded wire fans, labels of sleeves on wires,
// drain references beside breakouts). Each is checked to still be so,
// so that a mend shows here and the seed joins the check below.
constexpr std::uint32_t seedsNotYetClean[] = {
    133, 245,
};

bool notYetClean(std::uint32_t seed) {
    return std::find(std::begin(seedsNotYetClean), std::end(seedsNotYetClean), seed) != std::end(seedsNotYetClean);
}

// The printed sheets of the fixed seeds: in English and in German, no text
// is covered, no dimension stands off what it measures without an
// extension line to it, no leader crosses a dimension.
TEST_P(RandomProjectSheetsTest, SheetsCoverNoTextAndEveryDimensionReachesWhatItMeasures) {
    const std::uint32_t first = 1 + GetParam() * randomSeedsPerSlice;
    for (std::uint32_t seed = first; seed < first + randomSeedsPerSlice; ++seed) {
        if (notYetClean(seed)) {
            EXPECT_FALSE(printedSheetFindings(seed, "en").isEmpty() && printedSheetFindings(seed, "de").isEmpty())
                << "seed " << seed << " is clean now: take it off the seeds not yet clean";
            continue;
        }
        expectCleanPrintedSheets(seed);
    }
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomProjectSheetsTest,
                         ::testing::Range<std::uint32_t>(0, randomSheetSlices));

}  // namespace
}  // namespace veltrion
