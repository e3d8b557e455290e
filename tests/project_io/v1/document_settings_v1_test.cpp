/*
 * Checks the version 1 model of the document settings: metadata, sheet choices and the company
 * identity with its optional logo. A helper builds a complete valid document, which the tests read
 * as it is or change first. The success tests pin down how optional members behave, where missing,
 * null and empty do not all mean the same. The failure test applies one change per row to a new
 * document and compares the whole error, including which of two faults is reported first.
 */
#include "project_io/v1/document_settings_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

// Starting path handed to fromJson; the expected error paths below are built on it.
const QString documentPath = QStringLiteral("$.project.document");

// Parses anew on each call, so a caller may alter the result freely. The members stand in the
// order in which the model writes them, which the round trip test depends on; the layout of the
// literal does not matter because both sides are encoded before they are compared.
ordered_json validDocument() {
    return ordered_json::parse(R"({
        "metadata": {"title": "Sensor cable", "documentNumber": "D-1", "legalOwner": "Owner",
                     "revision": "B", "status": "Released", "drawnBy": "AW", "approvedBy": "KB",
                     "issueDate": "2024-03-18", "documentType": "Cable Assembly Drawing"},
        "sheetFormat": "a4Portrait",
        "showTitleBlock": true,
        "titleBlockSize": "large",
        "companyIdentity": {
            "companyName": "Example GmbH",
            "logo": {"format": "png", "assetPath": "assets/company-logo.png", "pixelWidth": 240,
                     "pixelHeight": 80, "originalFileName": "logo.png"}}
    })");
}

// Getters first, then the text: the getters show that values reach the right members, the text
// that nothing is dropped, added or moved when written.
TEST(DocumentSettingsV1Test, readsEveryMemberAndWritesThemBackInOrder) {
    const ordered_json json = validDocument();
    const DocumentSettingsV1 document = DocumentSettingsV1::fromJson(json, documentPath);
    EXPECT_EQ(document.metadata().title, QStringLiteral("Sensor cable"));
    EXPECT_EQ(document.metadata().status, QStringLiteral("Released"));
    EXPECT_EQ(document.metadata().issueDate, QStringLiteral("2024-03-18"));
    EXPECT_EQ(document.sheetFormat(), ProfessionalSheetFormat::a4Portrait);
    EXPECT_TRUE(document.showTitleBlock());
    EXPECT_EQ(document.titleBlockSize(), TitleBlockSize::large);
    EXPECT_EQ(document.companyIdentity().companyName(), QStringLiteral("Example GmbH"));
    // Must stop the test when there is no logo, because the next line dereferences the optional.
    ASSERT_TRUE(document.companyIdentity().logo().has_value());
    const CompanyLogoMetadataV1& logo = *document.companyIdentity().logo();
    EXPECT_EQ(logo.format(), CompanyLogoFormat::png);
    EXPECT_EQ(logo.assetPath(), QStringLiteral("assets/company-logo.png"));
    EXPECT_EQ(logo.pixelWidth(), 240);
    EXPECT_EQ(logo.pixelHeight(), 80);
    EXPECT_EQ(logo.originalFileName(), QStringLiteral("logo.png"));
    EXPECT_EQ(encodeProjectJson(document.toJson()), encodeProjectJson(json));
}

// Three inputs, two results: a missing or null document type becomes "Cable Assembly Drawing",
// while an empty string is kept as a deliberate empty value. Treating empty like missing would
// overwrite what the file says.
TEST(DocumentSettingsV1Test, documentTypeDefaultsOnlyWhenMissingOrNull) {
    // Only the metadata part is needed, so it is copied out and read on its own with a short path
    // of its own.
    ordered_json metadata = validDocument()["metadata"];
    metadata.erase("documentType");
    EXPECT_EQ(DocumentMetadataV1::fromJson(metadata, QStringLiteral("m")).documentType,
              QStringLiteral("Cable Assembly Drawing"));
    metadata["documentType"] = nullptr;
    EXPECT_EQ(DocumentMetadataV1::fromJson(metadata, QStringLiteral("m")).documentType,
              QStringLiteral("Cable Assembly Drawing"));
    metadata["documentType"] = "";
    const DocumentMetadataV1 empty = DocumentMetadataV1::fromJson(metadata, QStringLiteral("m"));
    EXPECT_EQ(empty.documentType, QString());
    // Always written, also when empty.
    EXPECT_EQ(empty.toJson().at("documentType"), "");
}

// A missing logo and a null logo read alike and are written alike, with an explicit null. Reading
// and writing the first input therefore adds a member that was not there.
TEST(DocumentSettingsV1Test, identityWithoutLogoIsWrittenWithNullLogo) {
    for (const char* text : {R"({"companyName": ""})", R"({"companyName": "", "logo": null})"}) {
        const CompanyIdentityV1 identity =
            CompanyIdentityV1::fromJson(ordered_json::parse(text), QStringLiteral("$.x"));
        EXPECT_FALSE(identity.logo().has_value());
        EXPECT_EQ(encodeProjectJson(identity.toJson()), QStringLiteral(R"({"companyName":"","logo":null})"));
    }
}

// The opposite rule to the identity's logo: an unknown original file name is left out of the
// written object, not written as null. On reading, null is still accepted and means no name.
TEST(DocumentSettingsV1Test, logoWithoutOriginalFileNameLeavesTheMemberOut) {
    const CompanyLogoMetadataV1 logo(CompanyLogoFormat::jpeg, QStringLiteral("assets/company-logo.jpg"), 64, 32);
    EXPECT_EQ(encodeProjectJson(logo.toJson()),
              QStringLiteral(R"({"format":"jpeg","assetPath":"assets/company-logo.jpg","pixelWidth":64,)"
                             R"("pixelHeight":32})"));
    // Starts from the written form, which has no such member, and adds it as null, so the null is
    // the only difference from what was just checked.
    ordered_json json = logo.toJson();
    json["originalFileName"] = nullptr;
    EXPECT_FALSE(CompanyLogoMetadataV1::fromJson(json, QStringLiteral("$.l")).originalFileName().has_value());
}

TEST(DocumentSettingsV1Test, brokenDocumentsFailAtTheirFirstFault) {
    // These build on each other, so the logo path comes out as
    // "$.project.document.companyIdentity.logo".
    const QString metadataPath = documentPath + QStringLiteral(".metadata");
    const QString identityPath = documentPath + QStringLiteral(".companyIdentity");
    const QString logoPath = identityPath + QStringLiteral(".logo");
    // Shared by the asset path rows: a leading slash, a ".." step and a backslash are all refused
    // with the same text, and only the reported value differs.
    const QString unsafe = QStringLiteral("Logo asset path must be a safe relative container path.");
    struct Case {
        const char* name;
        // Edits the document in place. A function is used instead of finished JSON so that each
        // row shows only its own change.
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        // Has no default, so every row states it; null stands for a member that is not there.
        ordered_json value;
    };
    const auto invalid = ProjectFileErrorKind::invalidValue;
    // A missing text, flag or integer is reported at the object that should hold it, a missing
    // object at its own path. The logo format differs from both: when missing it counts as an
    // unknown key, at its own path and with a null value. Pixel sizes must be integers above zero,
    // so 100.0 is refused although it is a whole number.
    const Case cases[] = {
        {"not an object", [](ordered_json& d) { d = ordered_json::array(); }, invalid, documentPath,
         "Expected an object.", ordered_json::array()},
        {"metadata missing", [](ordered_json& d) { d.erase("metadata"); }, invalid, metadataPath,
         "Expected an object.", nullptr},
        {"issueDate missing", [](ordered_json& d) { d["metadata"].erase("issueDate"); }, invalid, metadataPath,
         "Missing required field \"issueDate\".", nullptr},
        // The required texts are read in their order: title before issueDate.
        {"title and issueDate missing",
         [](ordered_json& d) {
             // Both are removed, but only the title may be named; were issueDate read first, the
             // message would differ.
             d["metadata"].erase("issueDate");
             d["metadata"].erase("title");
         },
         invalid, metadataPath, "Missing required field \"title\".", nullptr},
        {"revision a number", [](ordered_json& d) { d["metadata"]["revision"] = 2; }, invalid,
         metadataPath + ".revision", "Expected a string.", 2},
        {"documentType a number", [](ordered_json& d) { d["metadata"]["documentType"] = 1; }, invalid,
         metadataPath + ".documentType", "Expected a string or null.", 1},
        {"unknown sheet format", [](ordered_json& d) { d["sheetFormat"] = "a4"; },
         ProjectFileErrorKind::invalidEnumKey, documentPath + ".sheetFormat",
         "Unknown professional sheet format key.", "a4"},
        {"showTitleBlock missing", [](ordered_json& d) { d.erase("showTitleBlock"); }, invalid, documentPath,
         "Missing required field \"showTitleBlock\".", nullptr},
        {"title block size in another case", [](ordered_json& d) { d["titleBlockSize"] = "Large"; },
         ProjectFileErrorKind::invalidEnumKey, documentPath + ".titleBlockSize", "Unknown title block size key.",
         "Large"},
        {"companyIdentity missing", [](ordered_json& d) { d.erase("companyIdentity"); }, invalid, identityPath,
         "Expected an object.", nullptr},
        {"companyName null", [](ordered_json& d) { d["companyIdentity"]["companyName"] = nullptr; }, invalid,
         identityPath + ".companyName", "Expected a string.", nullptr},
        {"logo a text", [](ordered_json& d) { d["companyIdentity"]["logo"] = "logo.png"; }, invalid, logoPath,
         "Expected an object.", "logo.png"},
        {"absolute asset path", [](ordered_json& d) { d["companyIdentity"]["logo"]["assetPath"] = "/assets/company-logo.png"; },
         invalid, logoPath + ".assetPath", unsafe, "/assets/company-logo.png"},
        {"parent step", [](ordered_json& d) { d["companyIdentity"]["logo"]["assetPath"] = "assets/../logo.png"; },
         invalid, logoPath + ".assetPath", unsafe, "assets/../logo.png"},
        {"backslash", [](ordered_json& d) { d["companyIdentity"]["logo"]["assetPath"] = "assets\\logo.png"; },
         invalid, logoPath + ".assetPath", unsafe, "assets\\logo.png"},
        // The path is checked before the format.
        {"unsafe path and unknown format",
         [](ordered_json& d) {
             // In the document the format stands before the asset path, so the expected error
             // shows that the order of checks comes from the model and not from the file.
             d["companyIdentity"]["logo"]["assetPath"] = "/logo.gif";
             d["companyIdentity"]["logo"]["format"] = "gif";
         },
         invalid, logoPath + ".assetPath", unsafe, "/logo.gif"},
        {"unknown format", [](ordered_json& d) { d["companyIdentity"]["logo"]["format"] = "gif"; },
         ProjectFileErrorKind::invalidEnumKey, logoPath + ".format", "Unknown company logo format key.", "gif"},
        {"format missing", [](ordered_json& d) { d["companyIdentity"]["logo"].erase("format"); },
         ProjectFileErrorKind::invalidEnumKey, logoPath + ".format", "Unknown company logo format key.", nullptr},
        {"zero width", [](ordered_json& d) { d["companyIdentity"]["logo"]["pixelWidth"] = 0; }, invalid,
         logoPath + ".pixelWidth", "Expected a valid integer.", 0},
        {"real width", [](ordered_json& d) { d["companyIdentity"]["logo"]["pixelWidth"] = 100.0; }, invalid,
         logoPath + ".pixelWidth", "Expected a valid integer.", 100.0},
        {"height missing", [](ordered_json& d) { d["companyIdentity"]["logo"].erase("pixelHeight"); }, invalid,
         logoPath, "Missing required field \"pixelHeight\".", nullptr},
        {"file name a number", [](ordered_json& d) { d["companyIdentity"]["logo"]["originalFileName"] = 3; },
         invalid, logoPath + ".originalFileName", "Expected a string or null.", 3},
    };
    // Each round starts from a new document, because the change alters it and would otherwise
    // carry over into the next row.
    for (const Case& c : cases) {
        ordered_json json = validDocument();
        c.change(json);
        EXPECT_TRUE(raisesProjectFileError([&] { DocumentSettingsV1::fromJson(json, documentPath); }, c.kind,
                                           c.path, c.message, c.value))
            << c.name;
    }
}

// Guards against a path check that refuses too much. The format stays png while the path now ends
// in .jpg, so reading these settings is also expected not to compare the two.
TEST(DocumentSettingsV1Test, safeAssetPathIsAccepted) {
    ordered_json json = validDocument();
    json["companyIdentity"]["logo"]["assetPath"] = "assets/company-logo.jpg";
    EXPECT_NO_THROW(DocumentSettingsV1::fromJson(json, documentPath));
}

}  // namespace
}  // namespace veltrion
