/*
 * Reads and writes the document settings: title-block texts, sheet format, title-block display and
 * the company identity with its logo metadata. DocumentSettingsV1 is the entry point; it passes
 * its nested objects to their own fromJson, and CompanyIdentityV1 does the same for a logo that is
 * present. Reading stops at the first member that breaks a rule, so the order of the reads fixes
 * which error is seen. Absence is treated in three ways: a default for documentType, null for the
 * logo and an omitted member for originalFileName.
 */
#include "project_io/v1/document_settings_v1.h"

#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// A logo asset path may not leave the container's namespace: no absolute
// path, no parent step, no Windows separator.
bool isSafeRelativeContainerPath(const QString& path) {
    // A plain text test that does not touch the file system. "assets/company-logo.png" passes,
    // "/assets/logo.png" and "../logo.png" do not. The two dots are refused wherever they stand,
    // so "assets/logo..png" is turned down as well.
    return !path.startsWith(u'/') && !path.contains(QStringLiteral("..")) && !path.contains(u'\\');
}

}  // namespace

// ---- DocumentMetadataV1 ----

DocumentMetadataV1 DocumentMetadataV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Starts with documentType already holding its default, which the optional read further down
    // replaces when the file supplies a text.
    DocumentMetadataV1 metadata;
    metadata.title = requireString(object, "title", path);
    metadata.documentNumber = requireString(object, "documentNumber", path);
    metadata.legalOwner = requireString(object, "legalOwner", path);
    metadata.revision = requireString(object, "revision", path);
    metadata.status = requireString(object, "status", path);
    metadata.drawnBy = requireString(object, "drawnBy", path);
    metadata.approvedBy = requireString(object, "approvedBy", path);
    metadata.issueDate = requireString(object, "issueDate", path);
    // Testing the optional before the assignment is what keeps the default in place; assigning
    // without the test would have no value to take from an older file.
    if (std::optional<QString> documentType = optionalString(object, "documentType", path))
        metadata.documentType = std::move(*documentType);
    return metadata;
}

ordered_json DocumentMetadataV1::toJson() const { return buildProjectJson(*this); }

void DocumentMetadataV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("title", title);
    out.member("documentNumber", documentNumber);
    out.member("legalOwner", legalOwner);
    out.member("revision", revision);
    out.member("status", status);
    out.member("drawnBy", drawnBy);
    out.member("approvedBy", approvedBy);
    out.member("issueDate", issueDate);
    // Written without a condition, so a document that was read without documentType carries the
    // default text explicitly once it is saved again.
    out.member("documentType", documentType);
    out.endObject();
}

// ---- CompanyLogoMetadataV1 ----

CompanyLogoMetadataV1::CompanyLogoMetadataV1(CompanyLogoFormat format, QString assetPath,
                                             std::int64_t pixelWidth, std::int64_t pixelHeight,
                                             CompanyLogoMetadataV1Options options)
    : format_(format),
      assetPath_(std::move(assetPath)),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      originalFileName_(std::move(options.originalFileName)) {}

// The asset path is checked before the format although writeJson puts format first. Nothing here
// compares the path's extension with the format key.
CompanyLogoMetadataV1 CompanyLogoMetadataV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString assetPath = requireString(object, "assetPath", path);
    // This rule is applied on reading alone; the constructor takes the path as given, so code that
    // builds the metadata directly must supply a path that would pass here. The refused text
    // travels with the error as its value.
    if (!isSafeRelativeContainerPath(assetPath))
        invalidValue(QStringLiteral("Logo asset path must be a safe relative container path."),
                     jsonMemberPath(path, "assetPath"), {.value = utf8(assetPath)});
    const CompanyLogoFormat format =
        companyLogoFormatCodecV1().decode(memberOrNull(object, "format"), jsonMemberPath(path, "format"));
    // The minimum makes 0 and negative sizes fail while 1 passes. The constructor does not repeat
    // this test.
    const std::int64_t pixelWidth = requireInt(object, "pixelWidth", path, {.minimum = 1});
    const std::int64_t pixelHeight = requireInt(object, "pixelHeight", path, {.minimum = 1});
    std::optional<QString> originalFileName = optionalString(object, "originalFileName", path);
    return CompanyLogoMetadataV1(format, std::move(assetPath), pixelWidth, pixelHeight,
                                 {.originalFileName = std::move(originalFileName)});
}

ordered_json CompanyLogoMetadataV1::toJson() const { return buildProjectJson(*this); }

void CompanyLogoMetadataV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("format", companyLogoFormatCodecV1().encode(format_));
    out.member("assetPath", assetPath_);
    out.member("pixelWidth", pixelWidth_);
    out.member("pixelHeight", pixelHeight_);
    // Leaving the member out reads back the same as null, because optionalString yields no value
    // in both cases. A file holding null therefore loses the member when it is written again.
    if (originalFileName_) out.member("originalFileName", *originalFileName_);
    out.endObject();
}

// ---- CompanyIdentityV1 ----

CompanyIdentityV1::CompanyIdentityV1(QString companyName, CompanyIdentityV1Options options)
    : companyName_(std::move(companyName)), logo_(std::move(options.logo)) {}

CompanyIdentityV1 CompanyIdentityV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString companyName = requireString(object, "companyName", path);
    // Kept in an optional because the logo metadata has no default constructor and may turn out to
    // be absent.
    std::optional<CompanyLogoMetadataV1> logo;
    const ordered_json& logoJson = memberOrNull(object, "logo");
    // The null test has to come first, since the logo's fromJson demands an object. A value of
    // another kind, such as a text, is not taken for a missing logo but goes on to that reader and
    // fails there.
    if (!logoJson.is_null()) logo = CompanyLogoMetadataV1::fromJson(logoJson, jsonMemberPath(path, "logo"));
    return CompanyIdentityV1(std::move(companyName), {.logo = std::move(logo)});
}

ordered_json CompanyIdentityV1::toJson() const { return buildProjectJson(*this); }

void CompanyIdentityV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("companyName", companyName_);
    out.optionalModelMember("logo", logo_);
    out.endObject();
}

// ---- DocumentSettingsV1 ----

DocumentSettingsV1::DocumentSettingsV1(DocumentMetadataV1 metadata, ProfessionalSheetFormat sheetFormat,
                                       bool showTitleBlock, TitleBlockSize titleBlockSize,
                                       CompanyIdentityV1 companyIdentity)
    : metadata_(std::move(metadata)),
      sheetFormat_(sheetFormat),
      showTitleBlock_(showTitleBlock),
      titleBlockSize_(titleBlockSize),
      companyIdentity_(std::move(companyIdentity)) {}

// titleBlockSize is decoded even when showTitleBlock is false, so a file with a hidden title block
// still needs a valid size key.
DocumentSettingsV1 DocumentSettingsV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    DocumentMetadataV1 metadata =
        DocumentMetadataV1::fromJson(memberOrNull(object, "metadata"), jsonMemberPath(path, "metadata"));
    const ProfessionalSheetFormat sheetFormat = professionalSheetFormatCodecV1().decode(
        memberOrNull(object, "sheetFormat"), jsonMemberPath(path, "sheetFormat"));
    const bool showTitleBlock = requireBool(object, "showTitleBlock", path);
    const TitleBlockSize titleBlockSize = titleBlockSizeCodecV1().decode(
        memberOrNull(object, "titleBlockSize"), jsonMemberPath(path, "titleBlockSize"));
    CompanyIdentityV1 companyIdentity = CompanyIdentityV1::fromJson(
        memberOrNull(object, "companyIdentity"), jsonMemberPath(path, "companyIdentity"));
    return DocumentSettingsV1(std::move(metadata), sheetFormat, showTitleBlock, titleBlockSize,
                              std::move(companyIdentity));
}

ordered_json DocumentSettingsV1::toJson() const { return buildProjectJson(*this); }

// The size is written regardless of showTitleBlock, so hiding the title block and saving does not
// lose the chosen size. Both enums go out as the keys their codecs decode.
void DocumentSettingsV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.modelMember("metadata", metadata_);
    out.member("sheetFormat", professionalSheetFormatCodecV1().encode(sheetFormat_));
    out.member("showTitleBlock", showTitleBlock_);
    out.member("titleBlockSize", titleBlockSizeCodecV1().encode(titleBlockSize_));
    out.modelMember("companyIdentity", companyIdentity_);
    out.endObject();
}

}  // namespace veltrion
