/*
 * Builds the company name and logo values that a project carries, and hashes them. A logo is
 * checked once in its constructor and has no setters, so an existing logo keeps those rules; an
 * identity is changed by making a new one with copyWith.
 */
#include "models/company_identity.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

CompanyLogo::CompanyLogo(const QByteArray& bytes, CompanyLogoFormat format, int pixelWidth,
                         int pixelHeight, CompanyLogoOptions options)
    : format_(format),
      // A deep copy: the given array may wrap a caller's buffer
      // (QByteArray::fromRawData) that changes later.
      bytes_(bytes.constData(), bytes.size()),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      originalFileName_(std::move(options.originalFileName)) {
    if (bytes_.isEmpty())
        throw ArgumentError(QStringLiteral("bytes"), QStringLiteral("Is empty."),
                            ErrorValue::raw(QStringLiteral("[]")));
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0)
        throw ArgumentError(std::nullopt, QStringLiteral("Logo dimensions must be positive."));
}

// Covers the same five fields that equality compares, so equal logos get equal hashes; a field
// added to the class belongs here too.
std::size_t hashValue(const CompanyLogo& logo) {
    return hashFields(static_cast<int>(logo.format()), static_cast<std::size_t>(qHash(logo.bytes())),
                      logo.pixelWidth(), logo.pixelHeight(), logo.originalFileName());
}

CompanyIdentity::CompanyIdentity(QString companyName, CompanyIdentityOptions options)
    : companyName_(std::move(companyName)), logo_(std::move(options.logo)) {}

bool CompanyIdentity::isEmpty() const { return isBlank(companyName_) && !logo_; }

CompanyIdentity CompanyIdentity::copyWith(const CompanyIdentityCopyOptions& changes) const {
    std::optional<CompanyLogo> logo;
    // An absent logo means "keep", so removal needs its own flag; with removeLogo set, a logo
    // given alongside it is ignored.
    if (!changes.removeLogo) logo = changes.logo ? changes.logo : logo_;
    // Only an absent name keeps the current one; an empty string replaces it.
    return CompanyIdentity(changes.companyName.value_or(companyName_), {.logo = logo});
}

std::size_t hashValue(const CompanyIdentity& identity) {
    return hashFields(identity.companyName(), identity.logo());
}

}  // namespace veltrion
