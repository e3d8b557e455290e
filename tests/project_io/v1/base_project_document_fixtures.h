#pragma once

// The sample base project document of format1_full_project.json as a JSON
// project object to change in tests, and the asset map that goes with it.
//
// Run "cableRun_1": wires wire_1, wire_2 (the shielded pair wireGroup_1,
// drain wire_3) and wire_3; overall shield foilAndBraid; side A with the
// embedded connector connector_1 (cavities cavity_1..3, backshell_1), the
// heat shrink heatShrink_1, the overall shield termination
// shieldTermination_1 and an enabled 30 mm jacket exposure; side B plain.
// Single wire singleWire_1, splice electricalSplice_1 (wire_2 b, wire_1 b),
// two purchased-part associations and a 240 x 80 PNG logo.

#include "project_io/project_file_bundle.h"
#include "project_io/project_json.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v1/project_file_v1.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace veltrion::testing_support {

// A PNG signature and image header of the given size.
inline QByteArray pngLogoBytes(std::uint32_t width, std::uint32_t height) {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    const auto bigEndian = [&bytes](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
    };
    bigEndian(13);
    bytes.append("IHDR");
    bigEndian(width);
    bigEndian(height);
    bytes.append(QByteArray("\x08\x06\x00\x00\x00", 5));
    return bytes;
}

inline nlohmann::ordered_json sampleProjectJson() {
    return parseProjectJson(projectManifestFixture(QStringLiteral("format1_full_project.json"))).at("project");
}

inline ProjectAssetMap sampleAssets() {
    ProjectAssetMap assets;
    assets.insert(QStringLiteral("assets/company-logo.png"), pngLogoBytes(240, 80));
    return assets;
}

// The sample as the readers of newer formats and the migration hand it to
// the base mapping: no embedded connectors, no purchased-part associations.
inline nlohmann::ordered_json strippedSampleProjectJson() {
    nlohmann::ordered_json project = sampleProjectJson();
    for (auto& run : project["cableRuns"]) {
        run["sideA"]["connector"] = nullptr;
        run["sideB"]["connector"] = nullptr;
    }
    project["purchasedPartAssociations"] = nlohmann::ordered_json::array();
    return project;
}

inline ProjectV1 projectV1(const nlohmann::ordered_json& project) { return ProjectV1::fromJson(project); }

}  // namespace veltrion::testing_support
