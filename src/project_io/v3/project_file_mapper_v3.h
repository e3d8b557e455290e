#pragma once

#include "models/material_requirement_source.h"
#include "project_io/v1/project_file_v1.h"
#include "project_io/v2/project_file_v2.h"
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
// associations. It also turns format-1 and format-2 files, whose connectors
// sit inside the cable ends, into projects of today's shape. Holds no state.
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
    // The project object of toFile; the assets go into `assets`. The later
    // formats' writers build on it without a bundle of their own on the way.
    static ProjectV3 toProject(const CableProject& project, ProjectAssetMap& assets);

    // Turns a format-1 or format-2 file into a project: every connector
    // embedded in a cable end becomes a project connector of its own (a
    // repeated connector ID is replaced by "connector_migrated_<n>"), every
    // cavity's wire a qualified endpoint, and every connector part's
    // purchased-part source is re-qualified by its new project connector
    // (LegacyConnectorMigration in project_io/v3/project_file_migration_v3.h).
    // The whole document is validated first; the material sources are
    // checked last. migrateV1 applies the format-1 length rule (stored cable
    // lengths leave out the enabled jacket exposures); migrateV2 takes
    // lengths as stored. Failures pass unchanged: file errors as
    // ProjectFileException, model errors as they are.
    static std::unique_ptr<CableProject> migrateV1(const ProjectFileBundleV1& bundle);
    static std::unique_ptr<CableProject> migrateV2(const ProjectFileBundleV2& bundle);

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

    static std::unique_ptr<CableProject> migrate(const ProjectV1& document, const ProjectAssetMap& assets,
                                                 bool lengthsExcludeJacketExposures);
};

}  // namespace veltrion
