/*
 * Checks two value types: CompanyLogo, which holds image bytes with format, size and an optional
 * file name, and CompanyIdentity, which joins a company name with an optional logo. The tests
 * cover what a logo rejects, that its bytes are cut off from the caller's buffer, and that
 * equality and hash go by content. An identity is changed through copyWith, which returns a new
 * one.
 */
#include "models/company_identity.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

CompanyLogo pngLogo(const QByteArray& bytes = QByteArray("\x89PNG", 4)) {
    return CompanyLogo(bytes, CompanyLogoFormat::png, 20, 10,
                       {.originalFileName = QStringLiteral("logo.png")});
}

TEST(CompanyLogo, ChecksBytesBeforeDimensions) {
    // A single arbitrary byte is accepted as a JPEG, so the bytes are not checked against the
    // format.
    const CompanyLogo tiny(QByteArray(1, 'x'), CompanyLogoFormat::jpeg, 1, 1);
    EXPECT_EQ(tiny.bytes(), QByteArray(1, 'x'));
    EXPECT_EQ(tiny.format(), CompanyLogoFormat::jpeg);
    EXPECT_EQ(tiny.originalFileName(), std::nullopt);

    // Both dimensions are wrong too, so an error about bytes shows which check runs first.
    EXPECT_TRUE(raisesArgumentError([] { CompanyLogo(QByteArray(), CompanyLogoFormat::png, 0, 0); },
                                    QStringLiteral("bytes"), QStringLiteral("Is empty.")));
    for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}}) {
        try {
            CompanyLogo(QByteArray(1, 'x'), CompanyLogoFormat::png, width, height);
            ADD_FAILURE() << "accepted " << width << "x" << height;
        } catch (const ArgumentError& error) {
            // The rule covers width and height together, and the error carries neither an argument
            // name nor a value.
            EXPECT_EQ(error.name(), std::nullopt);
            EXPECT_EQ(error.message(), QStringLiteral("Logo dimensions must be positive."));
            EXPECT_FALSE(error.value().hasValue());
        }
    }
}

TEST(CompanyLogo, KeepsItsOwnCopyOfTheBytes) {
    QByteArray given("abcd");
    const CompanyLogo logo = pngLogo(given);
    given[0] = 'X';
    EXPECT_EQ(logo.bytes(), QByteArray("abcd"));

    QByteArray read = logo.bytes();
    read[1] = 'Y';
    EXPECT_EQ(logo.bytes(), QByteArray("abcd"));

    // Also when the given array only wraps a buffer that the caller keeps.
    char buffer[] = {'r', 'a', 'w'};
    // fromRawData does not copy, and a shared QByteArray would go on pointing at buffer. The logo
    // therefore has to make a deep copy, or it would read "Zaw" below.
    const CompanyLogo wrapped = pngLogo(QByteArray::fromRawData(buffer, 3));
    buffer[0] = 'Z';
    EXPECT_EQ(wrapped.bytes(), QByteArray("raw"));
}

TEST(CompanyLogo, ComparesContentNotStorage) {
    const CompanyLogo a = pngLogo(QByteArray("same"));
    const CompanyLogo b = pngLogo(QByteArray("sa") + QByteArray("me"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    // Each of these differs from a in one property only: bytes, format, file name and height.
    EXPECT_NE(a, pngLogo(QByteArray("same!")));
    EXPECT_NE(a, CompanyLogo(QByteArray("same"), CompanyLogoFormat::jpeg, 20, 10,
                             {.originalFileName = QStringLiteral("logo.png")}));
    EXPECT_NE(a, CompanyLogo(QByteArray("same"), CompanyLogoFormat::png, 20, 10));
    EXPECT_NE(a, CompanyLogo(QByteArray("same"), CompanyLogoFormat::png, 20, 11,
                             {.originalFileName = QStringLiteral("logo.png")}));
}

TEST(CompanyIdentity, IsEmptyWithABlankNameAndNoLogo) {
    EXPECT_TRUE(CompanyIdentity(QString()).isEmpty());
    // A no-break space counts as blank like ordinary spaces.
    EXPECT_TRUE(CompanyIdentity(QStringLiteral(" \u00A0 ")).isEmpty());
    EXPECT_FALSE(CompanyIdentity(QStringLiteral("  "), {.logo = pngLogo()}).isEmpty());
    EXPECT_FALSE(CompanyIdentity(QStringLiteral("ACME")).isEmpty());
}

TEST(CompanyIdentity, CopyKeepsSetsOrRemovesTheLogo) {
    const CompanyIdentity identity(QStringLiteral("ACME"), {.logo = pngLogo()});
    EXPECT_EQ(identity.copyWith(), identity);
    EXPECT_EQ(identity.copyWith({.companyName = QStringLiteral("Other")}),
              CompanyIdentity(QStringLiteral("Other"), {.logo = pngLogo()}));
    const CompanyLogo other = pngLogo(QByteArray("other"));
    EXPECT_EQ(identity.copyWith({.logo = other}).logo(), other);
    EXPECT_EQ(identity.copyWith({.removeLogo = true}), CompanyIdentity(QStringLiteral("ACME")));
    // removeLogo wins over a logo given in the same call.
    EXPECT_EQ(identity.copyWith({.logo = other, .removeLogo = true}).logo(), std::nullopt);

    EXPECT_EQ(hashValue(identity), hashValue(CompanyIdentity(QStringLiteral("ACME"), {.logo = pngLogo()})));
    EXPECT_NE(identity, CompanyIdentity(QStringLiteral("ACME")));
}

}  // namespace
}  // namespace veltrion
