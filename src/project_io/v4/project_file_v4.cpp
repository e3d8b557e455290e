/*
 * Splits the format-4 project object in two when reading: the contacts are lifted out of the
 * connector cavities into lists of their own, and the JSON left over goes to the format-3 reader.
 * Writing joins the halves again, with the format-3 writer calling back at each cavity. Contacts
 * and format-3 cavities are tied together by position alone, so connector i and cavity j must mean
 * the same place on both sides. The readers pass the JSON path down with each value, so that a
 * failure names the spot in the file.
 */
#include "project_io/v4/project_file_v4.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <cstddef>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// Absent or null: none; any JSON number: its value as a real.
std::optional<double> optionalCrossSection(const ordered_json& object, std::string_view key, const QString& path) {
    const ordered_json& value = memberOrNull(object, key);
    if (value.is_null()) return std::nullopt;
    // Integers pass as well: a stored 1 becomes 1.0. Sign and range are not looked at here; they
    // are left to the model's checks, which fromJson runs on the finished specification.
    if (!value.is_number())
        invalidValue(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())) +
                         QStringLiteral(" must be a number or null."),
                     jsonMemberPath(path, key), {.value = value});
    return value.get<double>();
}

}  // namespace

// ---- ContactSpecificationV4 ----

ContactSpecificationV4::ContactSpecificationV4(QString technicalDescription, ContactTechnology technology,
                                               ContactInterfaceForm interfaceForm,
                                               ContactSpecificationV4Options options)
    : technicalDescription_(std::move(technicalDescription)),
      technology_(technology),
      interfaceForm_(interfaceForm),
      minimumCrossSectionMm2_(options.minimumCrossSectionMm2),
      maximumCrossSectionMm2_(options.maximumCrossSectionMm2) {}

ContactSpecificationV4 ContactSpecificationV4::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Both texts are fetched before either name is looked up, so an interfaceForm that is not a
    // text is reported ahead of an unknown technology.
    const QString technologyText = requireString(object, "technology", path);
    const QString interfaceFormText = requireString(object, "interfaceForm", path);
    const std::optional<ContactTechnology> technology = enumFromName<ContactTechnology>(technologyText);
    const std::optional<ContactInterfaceForm> interfaceForm = enumFromName<ContactInterfaceForm>(interfaceFormText);
    // The dereferences of both optionals further down rely on invalidValue leaving by exception.
    if (!technology)
        invalidValue(QStringLiteral("Unknown Contact technology."), jsonMemberPath(path, "technology"),
                     {.value = utf8(technologyText)});
    if (!interfaceForm)
        invalidValue(QStringLiteral("Unknown Contact interface form."), jsonMemberPath(path, "interfaceForm"),
                     {.value = utf8(interfaceFormText)});
    const std::optional<double> minimum = optionalCrossSection(object, "minimumCrossSectionMm2", path);
    const std::optional<double> maximum = optionalCrossSection(object, "maximumCrossSectionMm2", path);
    QString technicalDescription = requireString(object, "technicalDescription", path);
    // The constructor stores the values unchecked, so nothing has yet tested them together.
    ContactSpecificationV4 read(std::move(technicalDescription), *technology, *interfaceForm,
                                {.minimumCrossSectionMm2 = minimum, .maximumCrossSectionMm2 = maximum});
    // Built only for its checks, so that a file never holds a specification
    // that the model would refuse.
    try {
        (void)read.toDomain();
    } catch (const ArgumentError& error) {
        // Only ArgumentError is turned into a file error; any other exception leaves as it is. The
        // error is tied to the whole specification, since the model's message may concern more
        // than one member.
        invalidValue(QStringLiteral("Invalid Contact specification: ") + error.message(), path, {.value = object});
    }
    return read;
}

// Runs no checks, because a ContactSpecification has already passed those of its own constructor.
ContactSpecificationV4 ContactSpecificationV4::fromDomain(const ContactSpecification& specification) {
    return ContactSpecificationV4(specification.technicalDescription(), specification.technology(),
                                  specification.interfaceForm(),
                                  {.minimumCrossSectionMm2 = specification.minimumCrossSectionMm2(),
                                   .maximumCrossSectionMm2 = specification.maximumCrossSectionMm2()});
}

ordered_json ContactSpecificationV4::toJson() const { return buildProjectJson(*this); }

void ContactSpecificationV4::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("technicalDescription", technicalDescription_);
    out.enumMember("technology", technology_);
    out.enumMember("interfaceForm", interfaceForm_);
    // Both optionals are handed over untested, so their keys are written even without a value. A
    // minimum of 0.5 and no maximum give 0.5 and null, and optionalCrossSection reads that null
    // back as none.
    out.member("minimumCrossSectionMm2", minimumCrossSectionMm2_);
    out.member("maximumCrossSectionMm2", maximumCrossSectionMm2_);
    out.endObject();
}

// Builds a new model value at each call. A specification that came from fromJson has passed the
// model's checks once; one built directly may still throw ArgumentError here.
ContactSpecification ContactSpecificationV4::toDomain() const {
    return ContactSpecification({.technicalDescription = technicalDescription_,
                                 .technology = technology_,
                                 .interfaceForm = interfaceForm_,
                                 .minimumCrossSectionMm2 = minimumCrossSectionMm2_,
                                 .maximumCrossSectionMm2 = maximumCrossSectionMm2_});
}

// ---- ConnectorContactV4 ----

ConnectorContactV4::ConnectorContactV4(QString id, ContactSpecificationV4 specification)
    : id_(std::move(id)), specification_(std::move(specification)) {}

ConnectorContactV4 ConnectorContactV4::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    // The ID is tested but not trimmed, so spaces around it are kept. Each contact is read alone,
    // so whether its ID is unique in the project is not known here.
    if (isBlank(id))
        invalidValue(QStringLiteral("Contact ID must not be blank."), jsonMemberPath(path, "id"), {.value = utf8(id)});
    // A missing specification arrives as null and is refused by the object test of the
    // specification's reader, at the path of the member.
    ContactSpecificationV4 specification = ContactSpecificationV4::fromJson(
        memberOrNull(object, "specification"), jsonMemberPath(path, "specification"));
    return ConnectorContactV4(std::move(id), std::move(specification));
}

ConnectorContactV4 ConnectorContactV4::fromDomain(const ConnectorContact& contact) {
    return ConnectorContactV4(contact.id(), ContactSpecificationV4::fromDomain(contact.specification()));
}

ordered_json ConnectorContactV4::toJson() const { return buildProjectJson(*this); }

void ConnectorContactV4::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.modelMember("specification", specification_);
    out.endObject();
}

// ---- ProjectV4 ----

ProjectV4::ProjectV4(ProjectV3 projectV3, std::vector<ConnectorContactsV4> contacts)
    : projectV3_(std::move(projectV3)), contacts_(std::move(contacts)) {}

// Fills two results in one walk: the contact lists and a copy of the JSON without contacts. Two
// connectors with the cavity contacts [A, null] and [null] give the lists {A, none} and {none}.
// The input itself is not changed.
ProjectV4 ProjectV4::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const QString connectorsPath = jsonMemberPath(path, "connectors");
    const ordered_json& connectors = requireList(memberOrNull(object, "connectors"), connectorsPath);

    std::vector<ConnectorContactsV4> contacts;
    contacts.reserve(connectors.size());
    ordered_json strippedConnectors = ordered_json::array();
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        const QString connectorPath = jsonIndexPath(connectorsPath, i);
        const ordered_json& connector = requireObject(connectors[i], connectorPath);
        const QString cavitiesPath = jsonMemberPath(connectorPath, "cavities");
        const ordered_json& cavities = requireList(memberOrNull(connector, "cavities"), cavitiesPath);

        ConnectorContactsV4 connectorContacts;
        connectorContacts.reserve(cavities.size());
        ordered_json strippedCavities = ordered_json::array();
        for (std::size_t j = 0; j < cavities.size(); ++j) {
            const QString cavityPath = jsonIndexPath(cavitiesPath, j);
            const ordered_json& cavity = requireObject(cavities[j], cavityPath);
            std::optional<ConnectorContactV4> contact;
            if (const ordered_json& raw = memberOrNull(cavity, "contact"); !raw.is_null())
                contact = ConnectorContactV4::fromJson(raw, jsonMemberPath(cavityPath, "contact"));
            // An entry is added for an empty cavity too, which keeps index j equal to the cavity's
            // place. If only real contacts were added, one from the second cavity would move to
            // the first when that is empty.
            connectorContacts.push_back(std::move(contact));
            ordered_json strippedCavity = cavity;
            // Erasing a key that is not there does nothing, so cavities without the member need no
            // test.
            strippedCavity.erase("contact");
            strippedCavities.push_back(std::move(strippedCavity));
        }
        contacts.push_back(std::move(connectorContacts));
        ordered_json strippedConnector = connector;
        // The key exists, since requireList accepted its value above; the assignment therefore
        // replaces the list in place and keeps the member order.
        strippedConnector["cavities"] = std::move(strippedCavities);
        strippedConnectors.push_back(std::move(strippedConnector));
    }

    ordered_json stripped = object;
    stripped["connectors"] = std::move(strippedConnectors);
    // The stripped lists have the same lengths and order as the stored ones, so paths with indexes
    // in format-3 errors still fit the original JSON.
    ProjectV3 projectV3 = ProjectV3::fromJson(stripped, path);
    return ProjectV4(std::move(projectV3), std::move(contacts));
}

ordered_json ProjectV4::toJson() const { return buildProjectJson(*this); }

void ProjectV4::writeJson(ProjectJsonOutput& out) const {
    // The format-3 project with a "contact" member closing every cavity of
    // every project connector.
    projectV3_.writeJson(out, [this](ProjectJsonOutput& cavityOut, std::size_t i, std::size_t j) {
        // The constructor does not compare the list sizes with the format-3 connectors, so both
        // indexes are tested, i before it is used to reach j's list. A null pointer and an entry
        // without contact end in the same output.
        const std::optional<ConnectorContactV4>* entry =
            i < contacts_.size() && j < contacts_[i].size() ? &contacts_[i][j] : nullptr;
        // The key must be followed by exactly one value, which is why the branch without a contact
        // writes null instead of nothing.
        cavityOut.key("contact");
        if (entry && entry->has_value())
            (*entry)->writeJson(cavityOut);
        else
            cavityOut.null();
    });
}

// ---- ProjectFileV4 ----

template <>
ProjectFileV4 ProjectFileV4::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    // The signature and version are checked before any content, so a file of another format fails
    // here and not on some project member.
    const ordered_json& object = requireManifestEnvelopeV3(json, 4);
    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    // A manifest without a project hands null to the project reader, whose object test then fails
    // at "$.project".
    ProjectV4 project = ProjectV4::fromJson(memberOrNull(object, "project"), jsonMemberPath(root, "project"));
    return ProjectFileV4(std::move(project), {.writerVersion = std::move(writerVersion)});
}

}  // namespace veltrion
