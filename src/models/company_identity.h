#pragma once

#include "utils/enum_info.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class CompanyLogoFormat { png, jpeg };

template <>
struct EnumInfo<CompanyLogoFormat> {
    static constexpr std::string_view typeName = "CompanyLogoFormat";
    static constexpr std::array<std::string_view, 2> names{"png", "jpeg"};
};

struct CompanyLogoOptions {
    std::optional<QString> originalFileName{};
};

// The encoded logo image of a company (PNG or JPEG bytes, never empty) with
// its pixel size. The image is neither decoded nor compared with the format
// here; the importer and the file reader do that before they build a logo.
// The logo owns its bytes, so it can be shared freely between the project,
// the painters and the exports.
class CompanyLogo {
public:
    CompanyLogo(const QByteArray& bytes, CompanyLogoFormat format, int pixelWidth, int pixelHeight,
                CompanyLogoOptions options = {});

    CompanyLogoFormat format() const { return format_; }
    // A copy of the image: changing it leaves the logo as it is.
    QByteArray bytes() const { return bytes_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::optional<QString>& originalFileName() const { return originalFileName_; }

    // Equal format, sizes, file name and image content.
    friend bool operator==(const CompanyLogo&, const CompanyLogo&) = default;

private:
    CompanyLogoFormat format_;
    QByteArray bytes_;
    int pixelWidth_;
    int pixelHeight_;
    std::optional<QString> originalFileName_;
};

std::size_t hashValue(const CompanyLogo& logo);

struct CompanyIdentityOptions {
    std::optional<CompanyLogo> logo{};
};

// Absent values keep the current ones; removeLogo wins over logo.
struct CompanyIdentityCopyOptions {
    std::optional<QString> companyName{};
    std::optional<CompanyLogo> logo{};
    bool removeLogo = false;
};

// Who the drawing belongs to. A new project has an empty name and no logo.
class CompanyIdentity {
public:
    explicit CompanyIdentity(QString companyName, CompanyIdentityOptions options = {});

    const QString& companyName() const { return companyName_; }
    const std::optional<CompanyLogo>& logo() const { return logo_; }

    // A blank name and no logo.
    bool isEmpty() const;

    CompanyIdentity copyWith(const CompanyIdentityCopyOptions& changes = {}) const;

    friend bool operator==(const CompanyIdentity&, const CompanyIdentity&) = default;

private:
    QString companyName_;
    std::optional<CompanyLogo> logo_;
};

std::size_t hashValue(const CompanyIdentity& identity);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CompanyLogo> {
    std::size_t operator()(const veltrion::CompanyLogo& logo) const {
        return veltrion::hashValue(logo);
    }
};

template <>
struct std::hash<veltrion::CompanyIdentity> {
    std::size_t operator()(const veltrion::CompanyIdentity& identity) const {
        return veltrion::hashValue(identity);
    }
};
