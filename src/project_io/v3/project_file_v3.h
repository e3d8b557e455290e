#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/document_settings_v1.h"
#include "project_io/v1/project_file_v1.h"
#include "project_io/v3/cable_run_file_models_v3.h"
#include "project_io/v3/connector_file_models_v3.h"
#include "project_io/v3/purchased_part_association_v3.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

// The project file of format 3, in which connectors are members of the
// project and cable ends name them by ID. Everything the base document can
// hold is kept in base-document form; these classes add what format 3 has
// beyond it. Reading is lenient: members that no reader names are ignored
// in every object, so later formats can add members that this reader skips.

// The project object.
class ProjectV3 : public ProjectNotesAndDocumentV1 {
public:
    ProjectV3(std::vector<CableRunV3> cableRuns, std::vector<SingleWireV1> singleWires,
              std::vector<ConnectorV3> connectors, std::vector<ElectricalSpliceV1> electricalSplices,
              std::vector<PurchasedPartAssociationV3> purchasedPartAssociations, QString generalNotes,
              QString manufacturingNotes, QString testSpecification, DocumentSettingsV1 document,
              DrawingPresentationV1 drawingPresentation);
    ProjectV3(std::vector<CableRunV3> cableRuns, std::vector<SingleWireV1> singleWires,
              std::vector<ConnectorV3> connectors, std::vector<ElectricalSpliceV1> electricalSplices,
              std::vector<PurchasedPartAssociationV3> purchasedPartAssociations, ProjectNotesAndDocumentV1 closing);

    // Reads the project object at `path` ("$.project" in a format-3
    // manifest; later formats pass their own): the five lists, each
    // completely, then the three texts, the document settings and the
    // drawing presentation. All ten members are required.
    static ProjectV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::vector<CableRunV3>& cableRuns() const { return cableRuns_; }
    const std::vector<SingleWireV1>& singleWires() const { return singleWires_; }
    const std::vector<ConnectorV3>& connectors() const { return connectors_; }
    const std::vector<ElectricalSpliceV1>& electricalSplices() const { return electricalSplices_; }
    const std::vector<PurchasedPartAssociationV3>& purchasedPartAssociations() const {
        return purchasedPartAssociations_;
    }

    // Members a later format adds at the end of a project connector's
    // cavity, by connector and cavity index.
    using ExtraCavityMembers =
        std::function<void(ProjectJsonOutput&, std::size_t connectorIndex, std::size_t cavityIndex)>;

    // The ten members in reading order.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out, const ExtraCavityMembers& extraCavityMembers = {}) const;

private:
    std::vector<CableRunV3> cableRuns_;
    std::vector<SingleWireV1> singleWires_;
    std::vector<ConnectorV3> connectors_;
    std::vector<ElectricalSpliceV1> electricalSplices_;
    std::vector<PurchasedPartAssociationV3> purchasedPartAssociations_;
};

// The manifest of a format-3 file. fromJson reads the envelope
// (requireManifestEnvelopeV3 with version 3), then writerVersion and the
// project object at "$.project".
using ProjectFileV3 = ProjectManifestOf<ProjectV3, 3>;
template <>
ProjectFileV3 ProjectFileV3::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV3 = ProjectFileBundle<ProjectFileV3>;
using DecodedProjectFileV3 = DecodedProjectFileOf<3, ProjectFileV3>;

// The manifest envelope that formats 3, 4 and 5 share. Checks, in this
// order: the root is an object ("Expected an object." at "$"); "format" is
// "veltrion-project" and "application" is "Veltrion" (a missing or
// differently typed member included), else malformedSchema "Invalid project
// format signature." at "$" without value; "formatVersion" equals
// `formatVersion` as a number, else unsupportedFormatVersion "Unsupported
// project format version <stored value>." at "$.formatVersion" with the
// stored value. Returns the root object; members not named are ignored.
const nlohmann::ordered_json& requireManifestEnvelopeV3(const nlohmann::ordered_json& json, int formatVersion);

}  // namespace veltrion
