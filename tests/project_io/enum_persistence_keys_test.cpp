/*
 * Checks the codecs that turn enumeration values into the text keys stored in project JSON, and
 * back. A shared template helper compares a codec's two lookup tables with the names and declared
 * order of its enumeration, then sends each value through encode and decode. The remaining tests
 * cover refusal: a raw value that is no exact key raises a project file error carrying the path,
 * message and raw value, and a table that gives two values one key cannot be constructed. The
 * tests share no state and can run in any order.
 */
#include "project_io/enum_persistence_keys.h"

#include "models/company_identity.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "models/material_requirement_source.h"
#include "models/cable.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json_test_support.h"
#include "support/error_matchers.h"
#include "utils/enum_info.h"
#include "utils/wire_label_display.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesArgumentError;
using testing_support::raisesProjectFileError;


// Every value has the key spelled as its name, the codec lists them in
// declared order, and each key decodes back to its value.
template <typename E>
void expectNamedKeysInDeclaredOrder(const ProjectEnumCodecV1<E>& codec, const char* label) {
    // Each codec runs through the same assertions, so the label in the trace is what tells which
    // one failed.
    SCOPED_TRACE(label);
    EXPECT_EQ(codec.label(), QString::fromLatin1(label));
    const auto values = enumValues<E>();
    // The loop below indexes the table up to values.size(), so a shorter table must stop here.
    // ASSERT leaves only this helper; the calls for the other codecs still run.
    ASSERT_EQ(codec.keyByValue().size(), values.size());
    // The reverse table is as large as the enumeration only if no two values share a key.
    ASSERT_EQ(static_cast<std::size_t>(codec.valueByKey().size()), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Compares by position, so a table with the right pairs in another order fails too.
        EXPECT_EQ(codec.keyByValue()[i].first, values[i]);
        EXPECT_EQ(codec.keyByValue()[i].second, enumName(values[i]));
        const QString key = codec.encode(values[i]);
        EXPECT_EQ(key, enumName(values[i]));
        // Decoding takes a JSON value rather than a QString, so the key is wrapped the way it
        // would arrive from a parsed manifest.
        EXPECT_EQ(codec.decode(ordered_json(key.toStdString())), values[i]);
    }
}

TEST(EnumPersistenceKeys, EveryCodecKeysEveryValueByItsNameInDeclaredOrder) {
    // The list is kept by hand: a new codec is covered only once it has its own line here. The
    // enumeration type is deduced from the codec.
    expectNamedKeysInDeclaredOrder(wireShieldModeCodecV1(), "wire shield mode");
    expectNamedKeysInDeclaredOrder(harnessCoveringTypeCodecV1(), "harness covering type");
    expectNamedKeysInDeclaredOrder(wireLabelModeCodecV1(), "wire label mode");
    expectNamedKeysInDeclaredOrder(companyLogoFormatCodecV1(), "company logo format");
    expectNamedKeysInDeclaredOrder(titleBlockSizeCodecV1(), "title block size");
    expectNamedKeysInDeclaredOrder(professionalSheetFormatCodecV1(), "professional sheet format");
    expectNamedKeysInDeclaredOrder(cableInternalElementTypeCodecV1(), "cable internal element type");
    expectNamedKeysInDeclaredOrder(overallShieldTypeCodecV1(), "overall shield type");
    expectNamedKeysInDeclaredOrder(wireGroupConstructionModeCodecV1(), "wire group construction mode");
    expectNamedKeysInDeclaredOrder(groupShieldTypeCodecV1(), "group shield type");
    expectNamedKeysInDeclaredOrder(wireGroupTypeCodecV1(), "wire group type");
    expectNamedKeysInDeclaredOrder(jacketMarkingOrientationCodecV1(), "jacket marking orientation");
    expectNamedKeysInDeclaredOrder(jacketMarkingPlacementModeCodecV1(), "jacket marking placement mode");
    expectNamedKeysInDeclaredOrder(jacketMarkingPositionCodecV1(), "jacket marking position");
    expectNamedKeysInDeclaredOrder(shieldModeCodecV1(), "shield mode");
    expectNamedKeysInDeclaredOrder(terminationTypeCodecV1(), "termination type");
    expectNamedKeysInDeclaredOrder(shieldContactMethodCodecV1(), "shield contact method");
    // The label is the codec's own wording, not its function name, and decoding errors quote it,
    // so changing it changes the error text.
    expectNamedKeysInDeclaredOrder(shieldDestinationKindCodecV1(), "shield termination destination kind");
    expectNamedKeysInDeclaredOrder(shieldTargetKindCodecV1(), "shield target kind");
    expectNamedKeysInDeclaredOrder(heatShrinkTargetTypeCodecV1(), "heat-shrink target type");
    expectNamedKeysInDeclaredOrder(connectorVariantCodecV1(), "connector variant");
    expectNamedKeysInDeclaredOrder(connectorFamilyCodecV1(), "connector family");
    expectNamedKeysInDeclaredOrder(cableSideCodecV1(), "cable side");
    expectNamedKeysInDeclaredOrder(materialRequirementSourceKindCodecV1(), "material requirement source kind");
    expectNamedKeysInDeclaredOrder(cableEndMarkerTypeCodecV1(), "cable end marker type");
    expectNamedKeysInDeclaredOrder(heatShrinkColorCodecV1(), "heat-shrink color");
}

TEST(EnumPersistenceKeys, DecodingAcceptsOnlyAnExactKey) {
    // The path argument may be left out when decoding a bare value.
    EXPECT_EQ(groupShieldTypeCodecV1().decode(ordered_json("foilAndBraid")), GroupShieldType::foilAndBraid);

    const QString shieldPath = QStringLiteral("$.project.cableRuns[0].cable.shieldMode");
    const QString unknownShieldMode = QStringLiteral("Unknown shield mode key.");
    // A missing member arrives as null; numbers (even the position), other
    // cases, padded keys and other kinds are all unknown keys.
    for (const ordered_json& raw :
         {ordered_json(nullptr), ordered_json(2), ordered_json(1.0), ordered_json("Both"), ordered_json(" both"),
          ordered_json(""), ordered_json(true), ordered_json::array({"both"}), ordered_json::object()}) {
        SCOPED_TRACE(raw.dump());
        // The error must hand back the raw value unconverted, so 1.0 is reported as a number and
        // the array still as an array, although it contains a valid key.
        EXPECT_TRUE(raisesProjectFileError([&] { shieldModeCodecV1().decode(raw, shieldPath); }, enumKey,
                                           shieldPath, unknownShieldMode, raw));
    }
    // Differs from the accepted "foilAndBraid" only in its first letter. With no path passed, the
    // error has none.
    EXPECT_TRUE(raisesProjectFileError([] { groupShieldTypeCodecV1().decode(ordered_json("FoilAndBraid")); },
                                       enumKey, std::nullopt, QStringLiteral("Unknown group shield type key."),
                                       ordered_json("FoilAndBraid")));
    // The key of another enumeration is no key of this one.
    EXPECT_TRUE(raisesProjectFileError([] { heatShrinkColorCodecV1().decode(ordered_json("braid")); }, enumKey,
                                       std::nullopt, QStringLiteral("Unknown heat-shrink color key."),
                                       ordered_json("braid")));
}

TEST(EnumPersistenceKeys, DecodingAMemberReportsItsPath) {
    const ordered_json object = ordered_json::parse(R"({"shieldMode":"left","other":"x"})");
    const QString cable = QStringLiteral("$.project.cableRuns[0].cable");
    EXPECT_EQ(shieldModeCodecV1().decodeMember(object, "shieldMode", cable), ShieldMode::left);
    // The member name is appended to the parent's path, giving
    // "$.project.cableRuns[0].cable.missing", and the absent member is reported as a null raw
    // value.
    EXPECT_TRUE(raisesProjectFileError([&] { shieldModeCodecV1().decodeMember(object, "missing", cable); },
                                       enumKey, cable + QStringLiteral(".missing"),
                                       QStringLiteral("Unknown shield mode key."), ordered_json(nullptr)));
}

TEST(EnumPersistenceKeys, ATableWithASharedKeyFailsWhenBuilt) {
    EXPECT_TRUE(raisesArgumentError(
        [] {
            // With "x" standing for both sides, decoding it would have no single answer, so the
            // constructor itself throws.
            ProjectEnumCodecV1<CableSide> codec(QStringLiteral("cable side"),
                                                {{CableSide::a, QStringLiteral("x")}, {CableSide::b, QStringLiteral("x")}});
        },
        std::nullopt, QStringLiteral("Enum persistence keys for cable side must be unique."), QString()));

    // A later pair for the same value replaces its key and keeps its place.
    const ProjectEnumCodecV1<CableSide> replaced(
        QStringLiteral("cable side"), {{CableSide::a, QStringLiteral("x")},
                                       {CableSide::b, QStringLiteral("b")},
                                       {CableSide::a, QStringLiteral("a")}});
    // Three pairs collapse into two entries; ASSERT protects the index below.
    ASSERT_EQ(replaced.keyByValue().size(), 2u);
    // Side a entered first with "x", and the third pair changed its key to "a" without moving it
    // behind b.
    EXPECT_EQ(replaced.keyByValue()[0], std::make_pair(CableSide::a, QStringLiteral("a")));
    EXPECT_EQ(replaced.decode(ordered_json("a")), CableSide::a);
    // The replaced key does not survive as an alias in the reverse table.
    EXPECT_THROW(replaced.decode(ordered_json("x")), ProjectFileException);
}

}  // namespace
}  // namespace veltrion
