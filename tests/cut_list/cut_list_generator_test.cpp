#include "cut_list/cut_list_generator.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/heat_shrink.h"
#include "models/project_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;
using Status = ConductorPreparationStatus;
using Blocker = ConductorPreparationReleaseBlocker;

TEST(CutListGenerator, SmokeRunAndSingleWire) {
    const auto project = fixtureProject({.singleWireCount = 1});
    const CutListResult result = CutListGenerator::generate(*project);
    ASSERT_EQ(result.items().size(), 2u);
    EXPECT_EQ(result.items()[0].description(), QStringLiteral("Cable, raw cut length"));
    EXPECT_EQ(result.items()[1].description(), QStringLiteral("Single wire, Red"));
    ASSERT_EQ(result.preparations().size(), 3u);
    EXPECT_EQ(result.preparations()[0].displayLabel(), QStringLiteral("Core 1"));
    EXPECT_EQ(result.preparations()[2].displayLabel(), QStringLiteral("S1"));
    EXPECT_EQ(result.preparations()[0].sideA()->status(), Status::ready);
    EXPECT_EQ(result, CutListGenerator::generate(*project));
}

}  // namespace
}  // namespace veltrion
