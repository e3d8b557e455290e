/*
 * Reads and writes the format-1 manifest, from its header down to the members of the project
 * object. Reading starts with the header checks, then takes writerVersion and hands the project
 * member to the class that mirrors it, which calls the readers of its lists and closing objects.
 * Each level passes its JSON path down, so that a failure can name the place it came from. Where a
 * document has several faults, the order of the statements decides which one is reported. Writing
 * goes through the same classes and puts the members out in reading order.
 */
#include "project_io/v1/project_file_v1.h"

#include "project_io/enum_persistence_keys.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"

#include <cstdint>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// Takes the value by copy and moves it into the exception, so the exception owns the offending
// JSON and outlives the document. A nullptr argument becomes JSON null, which stands for a missing
// member.
[[noreturn]] void malformedSchema(const QString& message, const QString& path, ordered_json value) {
    throw ProjectFileException(ProjectFileErrorKind::malformedSchema, message,
                               {.path = path, .value = std::move(value)});
}

// The unsigned branch must come first: is_number_integer also holds for unsigned numbers, and
// 18446744073709551615 read as std::int64_t would turn into -1. A floating-point 1.0 or a string
// "1" is in neither branch and gives false.
bool isPositiveInteger(const ordered_json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() > 0;
    return value.is_number_integer() && value.get<std::int64_t>() > 0;
}

}  // namespace

// ---- Manifest header ----

void requireBaseManifestHeader(const ordered_json& object, int formatVersion,
                               const BaseManifestHeaderOptions& options) {
    const QString root = jsonRootPath();
    const QString formatPath = jsonMemberPath(root, "format");
    if (options.missingHeaderMessages && !object.contains("format"))
        malformedSchema(QStringLiteral("Missing required format signature."), formatPath, nullptr);
    const ordered_json& format = memberOrNull(object, "format");
    // The comparison covers the JSON kind as well as the text, so null, a number or another string
    // all fail here, and the value found goes into the exception.
    if (format != projectFormatSignature)
        malformedSchema(QStringLiteral("Invalid project format signature."), formatPath, format);

    const QString versionPath = jsonMemberPath(root, "formatVersion");
    if (options.missingHeaderMessages && !object.contains("formatVersion"))
        malformedSchema(QStringLiteral("Missing required formatVersion."), versionPath, nullptr);
    const ordered_json& version = memberOrNull(object, "formatVersion");
    // This check has to precede the comparison below, because nlohmann compares numbers by value
    // across kinds: 1.0 would equal 1 and pass as version 1. The values 0, -1 and 1.5 end here as
    // malformedSchema.
    if (!isPositiveInteger(version))
        malformedSchema(QStringLiteral("formatVersion must be a positive integer."), versionPath, version);
    // A well-formed version that is merely a different one gets its own error kind, so callers can
    // tell it from a broken file. With formatVersion 1, a stored 7 gives "Unsupported project
    // format version 7."
    if (version != formatVersion)
        throw ProjectFileException(ProjectFileErrorKind::unsupportedFormatVersion,
                                   QStringLiteral("Unsupported project format version ") +
                                       QString::fromStdString(version.dump()) + u'.',
                                   {.path = versionPath, .value = version});

    // Checked after the version, so a file of another version is reported as unsupported even if
    // its application differs too. A missing application has no message of its own under either
    // option; it fails as an invalid identifier with null.
    const ordered_json& application = memberOrNull(object, "application");
    if (application != projectApplicationIdentifier)
        malformedSchema(QStringLiteral("Invalid application identifier."),
                        jsonMemberPath(root, "application"), application);
}

// ---- DrawingPresentationV1 ----

DrawingPresentationV1::DrawingPresentationV1(WireLabelMode wireLabelMode, bool showDimensionLabels,
                                             bool showStripTinningLengths)
    : wireLabelMode_(wireLabelMode),
      showDimensionLabels_(showDimensionLabels),
      showStripTinningLengths_(showStripTinningLengths) {}

// Reads into locals, one statement per member, because C++ leaves the evaluation order of function
// arguments open; reading inside the constructor call would make the first reported failure
// unpredictable.
DrawingPresentationV1 DrawingPresentationV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const WireLabelMode wireLabelMode = wireLabelModeCodecV1().decode(
        memberOrNull(object, "wireLabelMode"), jsonMemberPath(path, "wireLabelMode"));
    const bool showDimensionLabels = requireBool(object, "showDimensionLabels", path);
    // The && skips requireBool when the member is absent, which yields false. A member written as
    // null counts as present and so still goes through requireBool.
    const bool showStripTinningLengths =
        object.contains("showStripTinningLengths") && requireBool(object, "showStripTinningLengths", path);
    return DrawingPresentationV1(wireLabelMode, showDimensionLabels, showStripTinningLengths);
}

ordered_json DrawingPresentationV1::toJson() const { return buildProjectJson(*this); }

void DrawingPresentationV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    // Uses the codec that fromJson decodes with, so the written key can be read back.
    out.member("wireLabelMode", wireLabelModeCodecV1().encode(wireLabelMode_));
    out.member("showDimensionLabels", showDimensionLabels_);
    out.member("showStripTinningLengths", showStripTinningLengths_);
    out.endObject();
}

// ---- ProjectNotesAndDocumentV1 ----

ProjectNotesAndDocumentV1::ProjectNotesAndDocumentV1(QString generalNotes, QString manufacturingNotes,
                                                     QString testSpecification, DocumentSettingsV1 document,
                                                     DrawingPresentationV1 drawingPresentation)
    : generalNotes_(std::move(generalNotes)),
      manufacturingNotes_(std::move(manufacturingNotes)),
      testSpecification_(std::move(testSpecification)),
      document_(std::move(document)),
      drawingPresentation_(std::move(drawingPresentation)) {}

// Expects an object that the caller has already checked; ProjectV1::fromJson does so with
// requireObject. The two nested objects are fetched with memberOrNull, so a missing
// drawingPresentation arrives as null and is rejected by that class's own requireObject, under the
// member's path.
ProjectNotesAndDocumentV1 ProjectNotesAndDocumentV1::fromJson(const ordered_json& object, const QString& path) {
    QString generalNotes = requireString(object, "generalNotes", path);
    QString manufacturingNotes = requireString(object, "manufacturingNotes", path);
    QString testSpecification = requireString(object, "testSpecification", path);
    DocumentSettingsV1 document =
        DocumentSettingsV1::fromJson(memberOrNull(object, "document"), jsonMemberPath(path, "document"));
    DrawingPresentationV1 drawingPresentation = DrawingPresentationV1::fromJson(
        memberOrNull(object, "drawingPresentation"), jsonMemberPath(path, "drawingPresentation"));
    return ProjectNotesAndDocumentV1(std::move(generalNotes), std::move(manufacturingNotes),
                                     std::move(testSpecification), std::move(document),
                                     std::move(drawingPresentation));
}

// Neither opens nor closes an object: ProjectV1::writeJson calls it between its own beginObject
// and endObject, which puts these members beside the lists instead of nesting them.
void ProjectNotesAndDocumentV1::writeMembers(ProjectJsonOutput& out) const {
    out.member("generalNotes", generalNotes_);
    out.member("manufacturingNotes", manufacturingNotes_);
    out.member("testSpecification", testSpecification_);
    out.modelMember("document", document_);
    out.modelMember("drawingPresentation", drawingPresentation_);
}

// ---- ProjectV1 ----

ProjectV1::ProjectV1(std::vector<CableRunV1> cableRuns, std::vector<SingleWireV1> singleWires,
                     std::vector<ElectricalSpliceV1> electricalSplices,
                     std::vector<PurchasedPartAssociationV1> purchasedPartAssociations,
                     QString generalNotes, QString manufacturingNotes, QString testSpecification,
                     DocumentSettingsV1 document, DrawingPresentationV1 drawingPresentation)
    : ProjectV1(std::move(cableRuns), std::move(singleWires), std::move(electricalSplices),
                std::move(purchasedPartAssociations),
                ProjectNotesAndDocumentV1(std::move(generalNotes), std::move(manufacturingNotes),
                                          std::move(testSpecification), std::move(document),
                                          std::move(drawingPresentation))) {}

// The base class is initialised first, from closing; the lists follow in the order of their
// declaration. The other constructor packs its five loose values into a ProjectNotesAndDocumentV1
// and delegates here.
ProjectV1::ProjectV1(std::vector<CableRunV1> cableRuns, std::vector<SingleWireV1> singleWires,
                     std::vector<ElectricalSpliceV1> electricalSplices,
                     std::vector<PurchasedPartAssociationV1> purchasedPartAssociations,
                     ProjectNotesAndDocumentV1 closing)
    : ProjectNotesAndDocumentV1(std::move(closing)),
      cableRuns_(std::move(cableRuns)),
      singleWires_(std::move(singleWires)),
      electricalSplices_(std::move(electricalSplices)),
      purchasedPartAssociations_(std::move(purchasedPartAssociations)) {}

ProjectV1 ProjectV1::fromJson(const ordered_json& json) {
    const QString path = jsonMemberPath(jsonRootPath(), "project");
    const ordered_json& object = requireObject(json, path);
    std::vector<CableRunV1> cableRuns = readListMember<CableRunV1>(object, "cableRuns", path);
    std::vector<SingleWireV1> singleWires = readListMember<SingleWireV1>(object, "singleWires", path);
    std::vector<ElectricalSpliceV1> electricalSplices =
        readListMember<ElectricalSpliceV1>(object, "electricalSplices", path);
    std::vector<PurchasedPartAssociationV1> associations =
        readListMember<PurchasedPartAssociationV1>(object, "purchasedPartAssociations", path);
    // Passes the same object and path on, since the closing members lie directly in the project
    // object and not in one of their own.
    ProjectNotesAndDocumentV1 closing = ProjectNotesAndDocumentV1::fromJson(object, path);
    return ProjectV1(std::move(cableRuns), std::move(singleWires), std::move(electricalSplices),
                     std::move(associations), std::move(closing));
}

ordered_json ProjectV1::toJson() const { return buildProjectJson(*this); }

// Lists first, then the closing members from the base class, matching the order in which fromJson
// takes them.
void ProjectV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.listMember("cableRuns", cableRuns_);
    out.listMember("singleWires", singleWires_);
    out.listMember("electricalSplices", electricalSplices_);
    out.listMember("purchasedPartAssociations", purchasedPartAssociations_);
    writeMembers(out);
    out.endObject();
}

// ---- ProjectFileV1 ----

template <>
ProjectFileV1 ProjectFileV1::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);

    // Runs before any other member is read, so a file of another version ends with the version
    // error and not with a complaint about project members that this format does not know.
    requireBaseManifestHeader(object, 1, {.missingHeaderMessages = true});
    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    // A missing project member is passed on as null, and the requireObject in ProjectV1::fromJson
    // then reports it at the project path.
    ProjectV1 project = ProjectV1::fromJson(memberOrNull(object, "project"));
    return ProjectFileV1(std::move(project), {.writerVersion = std::move(writerVersion)});
}

}  // namespace veltrion
