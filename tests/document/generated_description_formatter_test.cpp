/*
 * Checks how parts-list lines and cut items get a fresh description in the chosen language and
 * display units. The formatter follows an item's source reference into the project, reads the
 * cable, wire, connector or covering found there, and for some categories takes values from the
 * item's material fingerprint. When the source is missing or the values don't fit, it returns the
 * description stored in the item. The tests therefore store one fixed text in each handmade item,
 * so that a fallback is easy to tell from a rebuilt description. A last test covers the key lookup
 * for enum-like texts.
 */
#include "document/generated_description_formatter.h"

#include "bom/bom_generator.h"
#include "bom/bom_item.h"
#include "cut_list/cut_item.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/color_name_localization.h"
#include "l10n/technical_text.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/project_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

constexpr auto metricSize = WireGaugeDisplaySystem::metric;
constexpr auto metricLength = LengthDisplaySystem::metric;

// Builds a one-piece line with a single source. The stored description is a marker: a result equal
// to it means that nothing was rebuilt. The fingerprint is empty unless the case needs values such
// as a length or a terminal kind.
BomItem line(BomItemCategory category, const MaterialRequirementSource& source,
             std::vector<FingerprintValue> fingerprint = {}) {
    return BomItem(category, u"Stored description"_s, BomQuantity(1, BomUnit::piece), {source},
                   MaterialRequirementFingerprint(1, u"kind"_s, std::move(fingerprint)), std::nullopt, false);
}

// Holds one project with something for each kind of source reference to find, plus a localizations
// object per language. GoogleTest constructs the fixture anew for each test, so a test may add to
// the project without affecting the others.
class GeneratedDescriptionFormatterTest : public ::testing::Test {
protected:
    GeneratedDescriptionFormatterTest() {
        auto run = fixtureRun();
        // Gives the two cores of R1 different cross-sections. The cable line can't name one size
        // for them and shows a dash, whereas R2 with its single core shows "1 mm²".
        run->cable()->wires[1]->crossSectionMm2 = 0.75;
        // The heat shrink sits on side A only, so a reference to the same id on side B must find
        // nothing.
        run->sideA()->heatShrinks = {HeatShrink({.id = u"hs1"_s, .color = HeatShrinkColor::greenYellow})};
        // Three covering types, of which the spiral wrap is the one that falls back to the stored
        // text in the parts list.
        run->cable()->harnessCoverings = {
            HarnessCovering(HarnessCoveringType::braidedSleeve, 100, 0, {.id = u"hc1"_s}),
            HarnessCovering(HarnessCoveringType::conduit, 100, 200, {.id = u"hc2"_s}),
            HarnessCovering(HarnessCoveringType::spiralWrap, 100, 400, {.id = u"hc3"_s})};
        // The second run needs its own wire id, "v1", to stay distinct from the cores of the
        // first. S1 and J1 belong to the project itself, not to a run.
        project = CableProject::fromCableRuns(
            {run, fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}})},
            {.singleWires = {fixtureSingleWire(u"S1"_s)}, .connectors = {fixtureConnector(u"J1"_s, 1)}});
    }

    QString bom(const BomItem& item, const AppLocalizations& texts,
                LengthDisplaySystem length = LengthDisplaySystem::metric) const {
        return GeneratedDescriptionFormatter(texts).bomItem(item, *project, metricSize, length);
    }

    std::unique_ptr<CableProject> project;
    AppLocalizationsEn english;
    AppLocalizationsDe german;
};

TEST_F(GeneratedDescriptionFormatterTest, PartsListLinesInBothLanguages) {
    using Source = MaterialRequirementSource;
    // Looked up instead of spelled out, so the expected German text follows the colour table.
    const QString greenYellowDe = localizedHeatShrinkColorName(german, HeatShrinkColor::greenYellow);
    // Stored text is expected where rebuilding gives up: the contact line, a boot whose length is
    // the string "20" instead of a number, hs1 on side B or in the absent run R9, the spiral wrap,
    // the unlisted terminal kind "laserWeld" and the absent wire S9. A terminal fingerprint
    // without its second value, as with "ringTerminal", reads as uninsulated.
    const struct {
        BomItem item;
        QString english;
        QString german;
    } cases[] = {
        {line(BomItemCategory::cable, Source::cableRun(u"R1"_s)),
         u"Cable, 2 cores, —, Grey jacket, braid shield"_s,
         u"Kabel, 2 Adern, —, Mantel Grau, Geflechtschirm"_s},
        {line(BomItemCategory::cable, Source::cableRun(u"R2"_s)),
         u"Cable, 1 core, 1 mm², Grey jacket, braid shield"_s,
         u"Kabel, 1 Ader, 1 mm², Mantel Grau, Geflechtschirm"_s},
        {line(BomItemCategory::singleWire, Source::singleWire(u"S1"_s)), u"Single wire, 1 mm², Red"_s,
         u"Einzelleitung, 1 mm², Rot"_s},
        {line(BomItemCategory::connector, Source::connector(u"J1"_s, {.projectConnectorId = u"J1"_s})),
         u"Connector, Generic rectangular"_s, u"Steckverbinder, Allgemein rechteckig"_s},
        {line(BomItemCategory::contact, Source::contact(u"c1"_s, u"J1"_s)), u"Stored description"_s,
         u"Stored description"_s},
        {line(BomItemCategory::backshell, Source::backshell(u"b1"_s, {.projectConnectorId = u"J1"_s}),
              {12.5}),
         u"Backshell, 12.5 mm"_s, u"Knickschutztülle, 12.5 mm"_s},
        {line(BomItemCategory::boot, Source::boot(u"b2"_s, {.projectConnectorId = u"J1"_s}), {20}),
         u"Connector boot, 20 mm"_s, u"Steckverbinderschutztülle, 20 mm"_s},
        {line(BomItemCategory::boot, Source::boot(u"b2"_s, {.projectConnectorId = u"J1"_s}), {u"20"_s}),
         u"Stored description"_s, u"Stored description"_s},
        {line(BomItemCategory::heatShrink, Source::heatShrink(u"R1"_s, u"hs1"_s, CableSide::a)),
         u"Heat shrink, Green / Yellow"_s, u"Schrumpfschlauch, "_s + greenYellowDe},
        {line(BomItemCategory::heatShrink, Source::heatShrink(u"R1"_s, u"hs1"_s, CableSide::b)),
         u"Stored description"_s, u"Stored description"_s},
        {line(BomItemCategory::heatShrink, Source::heatShrink(u"R9"_s, u"hs1"_s, CableSide::a)),
         u"Stored description"_s, u"Stored description"_s},
        {line(BomItemCategory::harnessCovering, Source::harnessCovering(u"R1"_s, u"hc1"_s)),
         u"Braided sleeve"_s, u"Geflechtschlauch"_s},
        {line(BomItemCategory::harnessCovering, Source::harnessCovering(u"R1"_s, u"hc2"_s)), u"Conduit"_s,
         u"Schutzrohr"_s},
        {line(BomItemCategory::harnessCovering, Source::harnessCovering(u"R1"_s, u"hc3"_s)),
         u"Stored description"_s, u"Stored description"_s},
        {line(BomItemCategory::terminal, Source::cableWireTerminal(u"R1"_s, u"w1"_s, CableSide::a),
              {u"ferrule"_s, true}),
         u"Ferrule, insulated"_s, u"Aderendhülse, isoliert"_s},
        {line(BomItemCategory::terminal, Source::cableWireTerminal(u"R1"_s, u"w1"_s, CableSide::a),
              {u"ringTerminal"_s}),
         u"Ring terminal, uninsulated"_s, u"Ringkabelschuh, nicht isoliert"_s},
        {line(BomItemCategory::terminal, Source::cableWireTerminal(u"R1"_s, u"w1"_s, CableSide::a),
              {u"laserWeld"_s, false}),
         u"Stored description"_s, u"Stored description"_s},
        {line(BomItemCategory::singleWire, Source::singleWire(u"S9"_s)), u"Stored description"_s,
         u"Stored description"_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(bom(entry.item, english), entry.english);
        EXPECT_EQ(bom(entry.item, german), entry.german);
    }
}

TEST_F(GeneratedDescriptionFormatterTest, DisplaySystemsAndGeneratedLines) {
    // The fingerprint holds millimetres, so 25.4 converts to exactly 1 inch and the expected text
    // needs no rounding.
    const BomItem backshell =
        line(BomItemCategory::backshell,
             MaterialRequirementSource::backshell(u"b1"_s, {.projectConnectorId = u"J1"_s}), {25.4});
    EXPECT_EQ(bom(backshell, english, LengthDisplaySystem::imperial), u"Backshell, 1 in"_s);

    // This wire is specified in AWG. Its gauge is printed as given, "AWG 22", with no
    // approximation sign, although it also carries a cross-section of 1.0.
    auto awgWire =
        std::make_shared<SingleWire>(basicWireColor(u"Blue"), u"S2"_s, std::make_shared<const WireEnd>(),
                                     std::make_shared<const WireEnd>(), 1.0, 500.0,
                                     SingleWireOptions{.id = u"S2"_s, .useAwg = true, .awg = 22});
    project->addSingleWire(awgWire);
    const BomItem awgLine = line(BomItemCategory::singleWire, MaterialRequirementSource::singleWire(u"S2"_s));
    EXPECT_EQ(GeneratedDescriptionFormatter(english).bomItem(awgLine, *project, WireGaugeDisplaySystem::awg,
                                                             metricLength),
              u"Single wire, AWG 22, Blue"_s);
    // S1 is specified in mm², so under the AWG display its gauge is a conversion and gets the "≈"
    // sign. The test leaves the number itself open.
    const BomItem metricLine =
        line(BomItemCategory::singleWire, MaterialRequirementSource::singleWire(u"S1"_s));
    EXPECT_TRUE(GeneratedDescriptionFormatter(english)
                    .bomItem(metricLine, *project, WireGaugeDisplaySystem::awg, metricLength)
                    .startsWith(u"Single wire, ≈ AWG "));

    // The generator's own lines get their descriptions rebuilt.
    const std::vector<BomItem> items = BomGenerator::generate(*project);
    // Picks the cable line whose first source is run R1, because the generated list also covers
    // the other parts of the project.
    const auto r1 = std::find_if(items.begin(), items.end(), [](const BomItem& item) {
        return item.category() == BomItemCategory::cable && item.sources().front().objectId() == u"R1";
    });
    // Stops the test here if no line matched, since the end iterator must not be dereferenced
    // below.
    ASSERT_NE(r1, items.end());
    EXPECT_EQ(bom(*r1, german), u"Kabel, 2 Adern, —, Mantel Grau, Geflechtschirm"_s);
}

TEST_F(GeneratedDescriptionFormatterTest, CutItems) {
    // The length of 100 is only there to complete the item; it doesn't appear in the expected
    // descriptions.
    const auto cut = [](CutItemCategory category, const CutSourceReference& source) {
        return CutItem(category, u"Stored description"_s, CutLength(100), source);
    };
    // Cut descriptions are shorter than those of the parts list: the cable drops its core count
    // and jacket, and the single wire its cross-section. S7 is not in the project and R2 has no
    // heat shrink hs1, so both keep the stored text.
    const struct {
        CutItem item;
        QString english;
        QString german;
    } cases[] = {
        {cut(CutItemCategory::cable, CutSourceReference::cableRun(u"R1"_s)), u"Cable, raw cut length"_s,
         u"Kabel, Rohzuschnittlänge"_s},
        {cut(CutItemCategory::singleWire, CutSourceReference::singleWire(u"S1"_s)), u"Single wire, Red"_s,
         u"Einzelleitung, Rot"_s},
        {cut(CutItemCategory::singleWire, CutSourceReference::singleWire(u"S7"_s)), u"Stored description"_s,
         u"Stored description"_s},
        {cut(CutItemCategory::heatShrink, CutSourceReference::heatShrink(u"R1"_s, u"hs1"_s, CableSide::a)),
         u"Heat shrink, Green / Yellow"_s,
         u"Schrumpfschlauch, "_s + localizedHeatShrinkColorName(german, HeatShrinkColor::greenYellow)},
        {cut(CutItemCategory::heatShrink, CutSourceReference::heatShrink(u"R2"_s, u"hs1"_s, CableSide::a)),
         u"Stored description"_s, u"Stored description"_s},
        {cut(CutItemCategory::braidedSleeve, CutSourceReference::harnessCovering(u"R1"_s, u"hc1"_s)),
         u"Braided sleeve"_s, u"Geflechtschlauch"_s},
        {cut(CutItemCategory::conduit, CutSourceReference::harnessCovering(u"R1"_s, u"hc2"_s)), u"Conduit"_s,
         u"Schutzrohr"_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(GeneratedDescriptionFormatter(english).cutItem(entry.item, *project), entry.english);
        EXPECT_EQ(GeneratedDescriptionFormatter(german).cutItem(entry.item, *project), entry.german);
    }
}

// Shows how a text becomes a lookup key: letters go to lower case, runs of other characters become
// one underscore, and none remain at the ends. "--Cut  back--" gives "cut_back". A key that would
// start with a digit gets a prefix, so "90° clockwise" gives "k_90_clockwise".
TEST(GeneratedEnumTextTest, KeysAndLookups) {
    const AppLocalizationsEn english;
    const AppLocalizationsDe german;
    const struct {
        QString text;
        QString key;
        QString german;
    } cases[] = {
        {u"ring Terminal"_s, u"ring_terminal"_s, u"Ringkabelschuh"_s},
        {u"Pair"_s, u"pair"_s, u"Paar"_s},
        {u"90° clockwise"_s, u"k_90_clockwise"_s, u"90° im Uhrzeigersinn"_s},
        {u"--Cut  back--"_s, u"cut_back"_s, u"Zurückgeschnitten"_s},
        {u"Generic rectangular"_s, u"generic_rectangular"_s, u"Generic rectangular"_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(technicalTextKey(entry.text), entry.key);
        // English returns the text as written, even with odd case or stray dashes, not a tidied
        // form of the key.
        EXPECT_EQ(generatedEnumText(english, entry.text), entry.text);
        // Having a key is not enough for a translation: "Generic rectangular" yields
        // "generic_rectangular" but comes back unchanged in German.
        EXPECT_EQ(generatedEnumText(german, entry.text), entry.german) << entry.text.toStdString();
    }
}

}  // namespace
}  // namespace veltrion
