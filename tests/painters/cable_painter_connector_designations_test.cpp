// A cable layer that leaves its end connectors to another layer reads only
// their geometry, which their cavities' designations do not change: a
// cavity renamed leaves the layer's scene as it was, so the next painter
// takes the scene over, while the assemblies it hands the other layer carry
// the new name. A layer that draws its connectors records the new name.

#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"

#include "models/connector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace veltrion {
namespace {

Connector renamedFirstCavity(const Connector& connector, const QString& designation) {
    std::vector<ConnectorCavity> cavities = connector.cavities();
    const ConnectorCavity& first = cavities.front();
    cavities.front() = ConnectorCavity(designation, {.id = first.id(), .endpoint = first.endpoint(), .contact = first.contact()});
    return connector.copyWith({.cavities = std::move(cavities)});
}

CablePainterValues runWithConnectors(bool drawConnectors) {
    CablePainterValues values = testing_support::fourWireCableWithConnectors();
    values.drawConnectors = drawConnectors;
    return values;
}

// The designations of side A's cavities in the assemblies the painter hands
// on.
std::vector<QString> sideADesignations(const CablePainter& painter) {
    std::vector<QString> designations;
    for (const PreparedConnectorAssembly& assembly : painter.prepareConnectorAssembliesForLayout(painter.drawingLayout()))
        if (assembly.housing.side == CableSide::a)
            for (const PreparedConnectorCavity& cavity : assembly.housing.cavities) designations.push_back(cavity.designation);
    return designations;
}

TEST(CablePainterConnectorDesignationsTest, ACavityRenamedOnAConnectorLeftToAnotherLayerKeepsTheScene) {
    const CablePainter previous(runWithConnectors(false));
    const QString previousDigest = testing_support::replayedSceneDigest(previous);

    CablePainterValues renamed = runWithConnectors(false);
    renamed.sideA.connector = renamedFirstCavity(*renamed.sideA.connector, QStringLiteral("1a"));
    const CablePainter fresh(renamed);
    EXPECT_EQ(testing_support::replayedSceneDigest(fresh), previousDigest);

    const CablePainter reusing(renamed);
    EXPECT_FALSE(reusing.shouldRepaint(previous));
    reusing.reusePreparedPartsOf(previous);
    EXPECT_EQ(testing_support::replayedSceneDigest(reusing), previousDigest);
    // The layer that draws the connector gets the new name.
    const std::vector<QString> designations = sideADesignations(reusing);
    ASSERT_FALSE(designations.empty());
    EXPECT_NE(std::find(designations.begin(), designations.end(), QStringLiteral("1a")), designations.end());
    EXPECT_EQ(designations, sideADesignations(fresh));
}

TEST(CablePainterConnectorDesignationsTest, AConnectorDrawnOrReshapedIsRecordedAnew) {
    struct Case {
        const char* name;
        bool drawConnectors;
        std::function<Connector(const Connector&)> edit;
    };
    const std::vector<Case> cases{
        {"renamed, drawn by the cable layer", true,
         [](const Connector& c) { return renamedFirstCavity(c, QStringLiteral("1a")); }},
        {"a backshell added, left to another layer", false,
         [](const Connector& c) { return c.copyWith({.backshell = ConnectorBackshell(35)}); }},
        {"another reference, left to another layer", false,
         [](const Connector& c) { return c.copyWith({.reference = QStringLiteral("X-LONGER-REFERENCE")}); }},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.name);
        const CablePainter previous(runWithConnectors(edit.drawConnectors));
        CablePainterValues values = runWithConnectors(edit.drawConnectors);
        values.sideA.connector = edit.edit(*values.sideA.connector);
        const CablePainter fresh(values);
        const CablePainter reusing(values);
        EXPECT_TRUE(reusing.shouldRepaint(previous));
        reusing.reusePreparedPartsOf(previous);
        EXPECT_EQ(testing_support::replayedSceneDigest(reusing), testing_support::replayedSceneDigest(fresh));
        if (edit.drawConnectors) {
            EXPECT_NE(testing_support::replayedSceneDigest(fresh), testing_support::replayedSceneDigest(previous));
        }
    }
}

}  // namespace
}  // namespace veltrion
