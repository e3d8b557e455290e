#pragma once

#include "models/connector_contact.h"
#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/v3/project_file_v3.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// The project file of format 4: the whole format-3 project object with one
// member more, "contact", in every cavity of every project connector.
// Technology and interface form are stored by their value names.

struct ContactSpecificationV4Options {
    std::optional<double> minimumCrossSectionMm2 = std::nullopt;
    std::optional<double> maximumCrossSectionMm2 = std::nullopt;
};

// What a stored contact is and which cross-sections (mm²) it takes.
class ContactSpecificationV4 {
public:
    ContactSpecificationV4(QString technicalDescription, ContactTechnology technology,
                           ContactInterfaceForm interfaceForm, ContactSpecificationV4Options options = {});

    // In this order: the object, technology and interfaceForm as texts,
    // their names (technology first), the two cross-sections (absent or
    // null: none; any number as a real), technicalDescription, then the
    // model's own checks of the five values ("Invalid Contact
    // specification: " and the model's message, at `path`, with the whole
    // object as value).
    static ContactSpecificationV4 fromJson(const nlohmann::ordered_json& json, const QString& path);
    static ContactSpecificationV4 fromDomain(const ContactSpecification& specification);

    const QString& technicalDescription() const { return technicalDescription_; }
    ContactTechnology technology() const { return technology_; }
    ContactInterfaceForm interfaceForm() const { return interfaceForm_; }
    const std::optional<double>& minimumCrossSectionMm2() const { return minimumCrossSectionMm2_; }
    const std::optional<double>& maximumCrossSectionMm2() const { return maximumCrossSectionMm2_; }

    // {technicalDescription, technology, interfaceForm,
    // minimumCrossSectionMm2, maximumCrossSectionMm2}, all always; the
    // cross-sections as reals or null.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;
    // The model value; its constructor's checks apply.
    ContactSpecification toDomain() const;

    friend bool operator==(const ContactSpecificationV4&, const ContactSpecificationV4&) = default;

private:
    QString technicalDescription_;
    ContactTechnology technology_;
    ContactInterfaceForm interfaceForm_;
    std::optional<double> minimumCrossSectionMm2_;
    std::optional<double> maximumCrossSectionMm2_;
};

// A contact installed in a cavity.
class ConnectorContactV4 {
public:
    ConnectorContactV4(QString id, ContactSpecificationV4 specification);

    // The object, id (a text that must not be blank), then specification.
    static ConnectorContactV4 fromJson(const nlohmann::ordered_json& json, const QString& path);
    static ConnectorContactV4 fromDomain(const ConnectorContact& contact);

    const QString& id() const { return id_; }
    const ContactSpecificationV4& specification() const { return specification_; }

    // {id, specification}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ConnectorContactV4&, const ConnectorContactV4&) = default;

private:
    QString id_;
    ContactSpecificationV4 specification_;
};

// The contacts of one project connector: one entry per cavity, in cavity
// order; an entry is none for a cavity without contact.
using ConnectorContactsV4 = std::vector<std::optional<ConnectorContactV4>>;

// The project object: the format-3 project and the contacts, one list per
// project connector in the order of the format-3 connectors.
class ProjectV4 {
public:
    ProjectV4(ProjectV3 projectV3, std::vector<ConnectorContactsV4> contacts);

    // Reads and checks every contact first, on a copy of the JSON: the
    // object, its connectors list, each connector (an object with a list of
    // cavities) and each cavity (an object whose "contact", when present
    // and not null, is read). Then the copy without the contact members is
    // read as the format-3 project at the same path. A faulty contact is
    // therefore reported before any fault of the format-3 data.
    static ProjectV4 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const ProjectV3& projectV3() const { return projectV3_; }
    const std::vector<ConnectorContactsV4>& contacts() const { return contacts_; }

    // The format-3 project object with "contact" written last in every
    // cavity: the contact object, or null when the cavity has none (also
    // for a cavity that the contact lists do not reach).
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    ProjectV3 projectV3_;
    std::vector<ConnectorContactsV4> contacts_;
};

// The manifest of a format-4 file.
// Its fromJson reads: The envelope as for format 3 with version 4, then writerVersion and
// the project object at "$.project".
using ProjectFileV4 = ProjectManifestOf<ProjectV4, 4>;
template <>
ProjectFileV4 ProjectFileV4::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV4 = ProjectFileBundle<ProjectFileV4>;
using DecodedProjectFileV4 = DecodedProjectFileOf<4, ProjectFileV4>;

}  // namespace veltrion
