#pragma once

#include "models/company_identity.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "project_io/project_json_output.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace veltrion {

// The document settings of a project file: title-block texts, sheet format,
// title-block display and the company identity with the metadata of its
// logo. The logo bytes are an asset of the container, named by the
// metadata's asset path; whether that asset exists and matches is checked
// when the project is built from the file, not here.

// The title-block texts; free texts without rules (empty allowed).
struct DocumentMetadataV1 {
    QString title{};
    QString documentNumber{};
    QString legalOwner{};
    QString revision{};
    QString status{};
    QString drawnBy{};
    QString approvedBy{};
    QString issueDate{};
    // Older files may lack it; they read as this default.
    QString documentType = QStringLiteral("Cable Assembly Drawing");

    // The eight required texts in written order, then documentType
    // (missing or null reads as the default).
    static DocumentMetadataV1 fromJson(const nlohmann::ordered_json& json, const QString& path);
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const DocumentMetadataV1&, const DocumentMetadataV1&) = default;
};

struct CompanyLogoMetadataV1Options {
    std::optional<QString> originalFileName = std::nullopt;
};

// Where the logo asset lies in the container, its format and pixel size.
class CompanyLogoMetadataV1 {
public:
    CompanyLogoMetadataV1(CompanyLogoFormat format, QString assetPath, std::int64_t pixelWidth,
                          std::int64_t pixelHeight, CompanyLogoMetadataV1Options options = {});

    // Checks in this order: object, assetPath (a string, then a safe
    // relative container path), format key, pixelWidth and pixelHeight
    // (integers of at least 1), originalFileName (string or null).
    static CompanyLogoMetadataV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    CompanyLogoFormat format() const { return format_; }
    const QString& assetPath() const { return assetPath_; }
    std::int64_t pixelWidth() const { return pixelWidth_; }
    std::int64_t pixelHeight() const { return pixelHeight_; }
    const std::optional<QString>& originalFileName() const { return originalFileName_; }

    // format, assetPath, pixelWidth, pixelHeight, and originalFileName only
    // when known.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const CompanyLogoMetadataV1&, const CompanyLogoMetadataV1&) = default;

private:
    CompanyLogoFormat format_;
    QString assetPath_;
    std::int64_t pixelWidth_;
    std::int64_t pixelHeight_;
    std::optional<QString> originalFileName_;
};

struct CompanyIdentityV1Options {
    std::optional<CompanyLogoMetadataV1> logo = std::nullopt;
};

class CompanyIdentityV1 {
public:
    explicit CompanyIdentityV1(QString companyName, CompanyIdentityV1Options options = {});

    // companyName, then the logo unless it is missing or null.
    static CompanyIdentityV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& companyName() const { return companyName_; }
    const std::optional<CompanyLogoMetadataV1>& logo() const { return logo_; }

    // {companyName, logo}; logo is null when there is none.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const CompanyIdentityV1&, const CompanyIdentityV1&) = default;

private:
    QString companyName_;
    std::optional<CompanyLogoMetadataV1> logo_;
};

class DocumentSettingsV1 {
public:
    DocumentSettingsV1(DocumentMetadataV1 metadata, ProfessionalSheetFormat sheetFormat,
                       bool showTitleBlock, TitleBlockSize titleBlockSize,
                       CompanyIdentityV1 companyIdentity);

    // metadata, sheetFormat, showTitleBlock, titleBlockSize, companyIdentity,
    // in this order.
    static DocumentSettingsV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const DocumentMetadataV1& metadata() const { return metadata_; }
    ProfessionalSheetFormat sheetFormat() const { return sheetFormat_; }
    bool showTitleBlock() const { return showTitleBlock_; }
    TitleBlockSize titleBlockSize() const { return titleBlockSize_; }
    const CompanyIdentityV1& companyIdentity() const { return companyIdentity_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const DocumentSettingsV1&, const DocumentSettingsV1&) = default;

private:
    DocumentMetadataV1 metadata_;
    ProfessionalSheetFormat sheetFormat_;
    bool showTitleBlock_;
    TitleBlockSize titleBlockSize_;
    CompanyIdentityV1 companyIdentity_;
};

}  // namespace veltrion
