/*
 * Checks the argument list made from argv and the names and numbers in the generated version
 * header.
 */
#include "host/host_platform.h"

#include "veltrion_version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace veltrion::host {
namespace {

TEST(HostPlatform, HandsOnTheArgumentsWithoutTheProgramPath) {
    const char* argv[] = {"/opt/Veltrion", "Länge.velt", "", "--x"};
    // The ä is spelt as its UTF-8 bytes C3 A4, and the empty argument must keep its place.
    const std::vector<std::string> expected{"L\xc3\xa4nge.velt", "", "--x"};
    EXPECT_EQ(createHostPlatform()->commandLineArguments(4, argv), expected);
    EXPECT_TRUE(createHostPlatform()->commandLineArguments(1, argv).empty());
}

TEST(ProgramIdentity, OneGeneratedHeaderNamesOrganisationProductAndVersion) {
    EXPECT_STREQ(VELTRION_ORGANISATION_NAME, "Ombrevale Software");
    EXPECT_STREQ(VELTRION_PRODUCT_NAME, "Veltrion");
    EXPECT_STREQ(VELTRION_VERSION_TEXT, "2.0.1");
    EXPECT_STREQ(VELTRION_BUILD_NUMBER_TEXT, "1");
    EXPECT_STREQ(VELTRION_FULL_VERSION_TEXT, "2.0.1+1");
    // For 2.0.1 this is 2 * 1000 + 0 * 100 + 1 = 2001, tying the numeric macros to the text.
    EXPECT_EQ(VELTRION_VERSION_MAJOR * 1000 + VELTRION_VERSION_MINOR * 100 + VELTRION_VERSION_PATCH, 2001);
}

}  // namespace
}  // namespace veltrion::host
