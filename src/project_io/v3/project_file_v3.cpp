/*
 * Reads and writes the format-3 manifest and its project object. Reading starts in
 * `ProjectFileV3::fromJson`, which has the envelope checked before it looks at anything else and
 * then hands the project member to `ProjectV3::fromJson`. Writing a project goes through
 * `writeJson`, which keeps the member order of the reader. The envelope check takes the version as
 * a parameter and `writeJson` takes a hook for cavities, so later formats can use both without
 * copying them.
 */
#include "project_io/v3/project_file_v3.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <optional>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The stored version as the message shows it: a text as it stands, any
// other JSON value in its JSON form.
QString versionText(const ordered_json& version) {
    // The text "3" and the number 3 thus look the same in the message; the error's value, which
    // keeps the JSON type, tells them apart.
    if (version.is_string()) return QString::fromStdString(version.get_ref<const std::string&>());
    return QString::fromStdString(version.dump());
}

}  // namespace

// ---- Envelope ----

const ordered_json& requireManifestEnvelopeV3(const ordered_json& json, int formatVersion) {
    const QString root = jsonRootPath();
    // The returned reference points into `json`, so the caller must keep `json` alive while
    // reading from it.
    const ordered_json& object = requireObject(json, root);
    // Signature first and as one test: a file of another application is
    // refused whatever version it claims.
    if (memberOrNull(object, "format") != projectFormatSignature ||
        memberOrNull(object, "application") != projectApplicationIdentifier)
        throw ProjectFileException(ProjectFileErrorKind::malformedSchema,
                                   QStringLiteral("Invalid project format signature."), {.path = root});
    const ordered_json& version = memberOrNull(object, "formatVersion");
    // Compared as a number only: the container has already required an
    // integer version before it chose this reader.
    if (!version.is_number() || version != formatVersion)
        throw ProjectFileException(ProjectFileErrorKind::unsupportedFormatVersion,
                                   QStringLiteral("Unsupported project format version ") + versionText(version) +
                                       u'.',
                                   {.path = jsonMemberPath(root, "formatVersion"), .value = version});
    return object;
}

// ---- ProjectV3 ----

ProjectV3::ProjectV3(std::vector<CableRunV3> cableRuns, std::vector<SingleWireV1> singleWires,
                     std::vector<ConnectorV3> connectors, std::vector<ElectricalSpliceV1> electricalSplices,
                     std::vector<PurchasedPartAssociationV3> purchasedPartAssociations, QString generalNotes,
                     QString manufacturingNotes, QString testSpecification, DocumentSettingsV1 document,
                     DrawingPresentationV1 drawingPresentation)
    : ProjectV3(std::move(cableRuns), std::move(singleWires), std::move(connectors), std::move(electricalSplices),
                std::move(purchasedPartAssociations),
                ProjectNotesAndDocumentV1(std::move(generalNotes), std::move(manufacturingNotes),
                                          std::move(testSpecification), std::move(document),
                                          std::move(drawingPresentation))) {}

// The other constructor packs its texts and settings into `closing` and delegates here, so the
// members are set in one place. Nothing is checked: a cable end may name a connector that is not
// in the list.
ProjectV3::ProjectV3(std::vector<CableRunV3> cableRuns, std::vector<SingleWireV1> singleWires,
                     std::vector<ConnectorV3> connectors, std::vector<ElectricalSpliceV1> electricalSplices,
                     std::vector<PurchasedPartAssociationV3> purchasedPartAssociations,
                     ProjectNotesAndDocumentV1 closing)
    : ProjectNotesAndDocumentV1(std::move(closing)),
      cableRuns_(std::move(cableRuns)),
      singleWires_(std::move(singleWires)),
      connectors_(std::move(connectors)),
      electricalSplices_(std::move(electricalSplices)),
      purchasedPartAssociations_(std::move(purchasedPartAssociations)) {}

ProjectV3 ProjectV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Each list is read into a local first, which fixes the order and with it the error reported
    // for a file with several faults. Inside the constructor call the order of evaluation would be
    // open.
    std::vector<CableRunV3> cableRuns = readListMember<CableRunV3>(object, "cableRuns", path);
    std::vector<SingleWireV1> singleWires = readListMember<SingleWireV1>(object, "singleWires", path);
    std::vector<ConnectorV3> connectors = readListMember<ConnectorV3>(object, "connectors", path);
    std::vector<ElectricalSpliceV1> electricalSplices =
        readListMember<ElectricalSpliceV1>(object, "electricalSplices", path);
    std::vector<PurchasedPartAssociationV3> associations =
        readListMember<PurchasedPartAssociationV3>(object, "purchasedPartAssociations", path);
    // Read from the same object as the lists, since these members sit beside them and not in an
    // object of their own.
    ProjectNotesAndDocumentV1 closing = ProjectNotesAndDocumentV1::fromJson(object, path);
    return ProjectV3(std::move(cableRuns), std::move(singleWires), std::move(connectors),
                     std::move(electricalSplices), std::move(associations), std::move(closing));
}

ordered_json ProjectV3::toJson() const { return buildProjectJson(*this); }

// The order of the calls below is the order of the members in the file, so moving one changes the
// output.
void ProjectV3::writeJson(ProjectJsonOutput& out, const ExtraCavityMembers& extraCavityMembers) const {
    out.beginObject();
    out.listMember("cableRuns", cableRuns_);
    out.listMember("singleWires", singleWires_);
    // Written by hand instead of with `listMember`, because the hook needs to know the index of
    // the connector.
    out.key("connectors");
    out.beginArray();
    for (std::size_t i = 0; i < connectors_.size(); ++i) {
        // Calling an empty `std::function` throws, so the hook is passed on only when there is
        // one. It adds the connector index to the cavity index: the third cavity of the second
        // connector calls it with 1 and 2.
        if (extraCavityMembers)
            connectors_[i].writeJson(
                out, [&](ProjectJsonOutput& cavityOut, std::size_t j) { extraCavityMembers(cavityOut, i, j); });
        else
            connectors_[i].writeJson(out);
    }
    out.endArray();
    out.listMember("electricalSplices", electricalSplices_);
    out.listMember("purchasedPartAssociations", purchasedPartAssociations_);
    // Adds the inherited notes, document settings and presentation to the object that is still
    // open, hence before `endObject`.
    writeMembers(out);
    out.endObject();
}

// ---- ProjectFileV3 ----

template <>
ProjectFileV3 ProjectFileV3::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    // The number must match the version in the `ProjectFileV3` alias, as nothing here ties the two
    // together.
    const ordered_json& object = requireManifestEnvelopeV3(json, 3);
    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    // The path is handed down so that errors inside the project name their full place, such as
    // "$.project.connectors" for that list.
    ProjectV3 project = ProjectV3::fromJson(memberOrNull(object, "project"), jsonMemberPath(root, "project"));
    return ProjectFileV3(std::move(project), {.writerVersion = std::move(writerVersion)});
}

}  // namespace veltrion
