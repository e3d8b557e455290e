#pragma once

#include "materials/material_requirement_source.h"
#include "project_io/v3/project_file_v3.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veltrion {

class CableProject;
class Connector;
class PurchasedPartAssociation;

// Converts between the project model and the format-3 file model, in which
// connectors are members of the project and cable ends name them by ID.
// Everything the base document holds goes through the base mapping; this
// layer adds the project connectors and the format-3 purchased-part
// associations. Holds no state.
class ProjectFileMapperV3 {
public:
    // Reads a format-3 file. The base document part (runs without their
    // connectors, single wires, splices, notes, document settings, drawing
    // presentation) is built by the base mapping into an interim project;
    // the connectors and associations are converted; the final project is
    // built from the interim project's parts with every cable end naming its
    // connector. With validateMaterialSources the connector and terminal
    // sources are checked last (the format-4 reader passes false and checks
    // them itself once the contacts are in place).
    //
    // Failures of the base mapping pass unchanged. After it, a
    // ProjectFileException passes unchanged and any other failure becomes
    // invalidValue "V3 project graph is invalid: " followed by the failure's
    // text, without path or value. Nothing partial is returned.
    static std::unique_ptr<CableProject> fromFile(const ProjectFileBundleV3& bundle,
                                                  bool validateMaterialSources = true);

    // Writes a project as a format-3 file model (without writerVersion) with
    // its assets. Contacts and custom part fields are not written here.
    static ProjectFileBundleV3 toFile(const CableProject& project);

    // The material-source conversions and the project check; see
    // project_io/v3/material_sources_v3.h.
    static std::shared_ptr<PurchasedPartAssociation> associationFromV3(const PurchasedPartAssociationV3& stored);
    static MaterialRequirementSource sourceFromV3(const MaterialSourceV3& stored);
    static PurchasedPartAssociationV3 associationToV3(const CableProject& project,
                                                      const PurchasedPartAssociation& association);
    static void validateMaterialSourcesForProject(const CableProject& project);

private:
    // The connector IDs of a run's side-A and side-B ends.
    using EndConnectorIds = std::pair<std::optional<QString>, std::optional<QString>>;

    // Builds the final project of a read from the interim project that the
    // base mapping built. The interim project is handed over and destroyed
    // on return; the final project takes shared ownership of its cables and
    // single wires, gets copies of its cable ends (connector cleared, the
    // connector ID of endConnectorIds at the run's position set) and its
    // splices and document values, plus the given connectors and
    // associations. The project's own checks run here.
    static std::unique_ptr<CableProject> assembleProject(
        std::unique_ptr<CableProject> interim, const std::vector<EndConnectorIds>& endConnectorIds,
        std::vector<Connector> connectors, std::vector<std::shared_ptr<PurchasedPartAssociation>> associations);
};

}  // namespace veltrion
