#include "project_io/v4/project_file_mapper_v4.h"

#include "models/cable_project.h"
#include "models/connector.h"
#include "project_io/project_file_exception.h"
#include "project_io/v3/project_file_mapper_v3.h"
#include "utils/errors.h"

#include <exception>
#include <utility>
#include <vector>

namespace veltrion {

std::unique_ptr<CableProject> ProjectFileMapperV4::fromFile(const ProjectFileBundleV4& bundle) {
    const ProjectFileV4& file = bundle.file();
    const ProjectFileBundleV3 bundleV3(ProjectFileV3(file.project().projectV3(), {.writerVersion = file.writerVersion()}),
                                       bundle.assets());
    try {
        std::unique_ptr<CableProject> project = ProjectFileMapperV3::fromFile(bundleV3, false);

        // The contact lists follow the format-3 connectors and cavities,
        // which the project keeps in file order.
        const std::vector<Connector> connectors = project->connectors();
        const std::vector<ConnectorContactsV4>& contactLists = file.project().contacts();
        // All contacts of a connector go in at once, each checked as if
        // installed alone in file order; one index of the project serves
        // every connector.
        ProjectContactInstaller installer(*project);
        for (std::size_t i = 0; i < contactLists.size(); ++i) {
            std::vector<ContactInstallation> installations;
            for (std::size_t j = 0; j < contactLists[i].size(); ++j) {
                const std::optional<ConnectorContactV4>& stored = contactLists[i][j];
                if (!stored) continue;
                // A file always lines them up; a file model built otherwise
                // must not read past the connectors or cavities.
                if (i >= connectors.size() || j >= connectors[i].cavities().size())
                    throw StateError(QStringLiteral("A contact has no cavity to be installed in."));
                const QString id = ConnectorContact::resolveId(stored->id());
                installations.push_back({.cavityId = connectors[i].cavities()[j].id(),
                                         .contact = ConnectorContact(stored->specification().toDomain(), {.id = id})});
            }
            if (!installations.empty()) installer.install(connectors[i].id(), installations);
        }
        installer.commit();

        ProjectFileMapperV3::validateMaterialSourcesForProject(*project);
        return project;
    } catch (const ProjectFileException&) {
        throw;
    } catch (const std::exception& error) {
        throw ProjectFileException(ProjectFileErrorKind::invalidValue,
                                   QStringLiteral("V4 project graph is invalid: ") + errorText(error));
    }
}

ProjectFileBundleV4 ProjectFileMapperV4::toFile(const CableProject& project) {
    ProjectAssetMap assets;
    ProjectV4 file = toProject(project, assets);
    return ProjectFileBundleV4(ProjectFileV4(std::move(file)), assets);
}

ProjectV4 ProjectFileMapperV4::toProject(const CableProject& project, ProjectAssetMap& assets) {
    ProjectV3 projectV3 = ProjectFileMapperV3::toProject(project, assets);

    // The format-3 writer writes connectors and cavities in the project's
    // order, so these lists line up with its arrays.
    std::vector<ConnectorContactsV4> contacts;
    for (const Connector& connector : project.connectors()) {
        ConnectorContactsV4 entries;
        entries.reserve(connector.cavities().size());
        for (const ConnectorCavity& cavity : connector.cavities()) {
            if (cavity.contact())
                entries.emplace_back(ConnectorContactV4::fromDomain(*cavity.contact()));
            else
                entries.emplace_back(std::nullopt);
        }
        contacts.push_back(std::move(entries));
    }
    return ProjectV4(std::move(projectV3), std::move(contacts));
}

}  // namespace veltrion
