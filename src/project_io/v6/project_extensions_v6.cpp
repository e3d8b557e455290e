/*
 * Reads, checks and writes the shields of individual wires, the jacket windows and the drawing
 * notes of a format-6 project. ProjectExtensionsV6 splits its object into three lists, and each
 * element is read by its own class, a shield handing its two ends to a further one. Every reader
 * first tests for an object, then refuses unknown members, then reads the known ones, extending
 * the path as it goes down. The checks look at one object by itself; whether an ID names a cable
 * run or wire of the project is not decided here.
 */
#include "project_io/v6/project_extensions_v6.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <cmath>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;
using layered_json::rejectUnknownMembers;
using layered_json::requireEnumName;

// ---- IndividualWireShieldEndV6 ----

IndividualWireShieldEndV6::IndividualWireShieldEndV6(IndividualWireShieldMode mode, std::optional<double> lengthMm)
    : mode_(mode), lengthMm_(lengthMm) {
    // Repeats the range rule of fromJson, so that an end built in code cannot hold a length the
    // reader would refuse. No path is known here, hence an ArgumentError. No length and 0 both
    // pass.
    if (lengthMm && !(std::isfinite(*lengthMm) && *lengthMm >= 0))
        throw ArgumentError(QStringLiteral("lengthMm"), QStringLiteral("Must be finite and nonnegative."), *lengthMm);
}

IndividualWireShieldEndV6 IndividualWireShieldEndV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"mode", "lengthMm"}, layered_json::unsupportedProjectDataFields(6), path);
    const auto mode = requireEnumName<IndividualWireShieldMode>(object, "mode", path);

    // Unlike the optional members of other objects, the length must be
    // written out even when the end has none.
    const QString lengthPath = jsonMemberPath(path, "lengthMm");
    // Tested before the access because `at` would raise the JSON library's own exception for a
    // missing key, without the project path.
    if (!object.contains("lengthMm"))
        layered_json::malformedSchema(QStringLiteral("Missing nullable individual shield length."), lengthPath);
    const ordered_json& stored = object.at("lengthMm");
    std::optional<double> lengthMm;
    if (!stored.is_null()) {
        // The type test must come first: get<double> throws on a string, and the short circuit
        // keeps it from being called. So null gives no length, 0 gives 0, while -1 and "5" are
        // refused with the value as it was written.
        if (!stored.is_number() || !(std::isfinite(stored.get<double>()) && stored.get<double>() >= 0))
            invalidValue(QStringLiteral("Individual shield length must be null or finite and nonnegative."),
                         lengthPath, {.value = stored});
        lengthMm = stored.get<double>();
    }
    return IndividualWireShieldEndV6(mode, lengthMm);
}

ordered_json IndividualWireShieldEndV6::toJson() const { return buildProjectJson(*this); }

void IndividualWireShieldEndV6::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.enumMember("mode", mode_);
    // Written without asking whether a length is set, since fromJson insists on the member even
    // for an end that has none.
    out.member("lengthMm", lengthMm_);
    out.endObject();
}

// Passes mode and length on as a pair; whether they suit each other is not examined in this class.
IndividualWireShieldEnd IndividualWireShieldEndV6::toDomain() const { return IndividualWireShieldEnd(mode_, lengthMm_); }

// ---- IndividualWireShieldV6 ----

IndividualWireShieldV6::IndividualWireShieldV6(QString cableRunId, QString wireId,
                                               IndividualWireShieldMaterial material,
                                               IndividualWireShieldEndV6 sideA, IndividualWireShieldEndV6 sideB)
    : cableRunId_(std::move(cableRunId)),
      wireId_(std::move(wireId)),
      material_(material),
      sideA_(std::move(sideA)),
      sideB_(std::move(sideB)) {}

// Reads one shield, which is tied to a wire by the cable run ID and the wire ID together. Both IDs
// are read before either is tested for blanks, so a missing wireId is reported ahead of a blank
// cableRunId.
IndividualWireShieldV6 IndividualWireShieldV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"cableRunId", "wireId", "material", "sideA", "sideB"}, layered_json::unsupportedProjectDataFields(6), path);
    QString cableRunId = requireString(object, "cableRunId", path);
    QString wireId = requireString(object, "wireId", path);
    // One test covers both IDs, so the error gives the path and content of the whole object and
    // not of a single member.
    if (isBlank(cableRunId) || isBlank(wireId))
        invalidValue(QStringLiteral("CableRun and Wire IDs must not be blank."), path, {.value = object});
    const auto material = requireEnumName<IndividualWireShieldMaterial>(object, "material", path);
    // Both ends are required: a missing side is handed on as null and fails the object test of the
    // end's reader, at the path of that side.
    IndividualWireShieldEndV6 sideA =
        IndividualWireShieldEndV6::fromJson(memberOrNull(object, "sideA"), jsonMemberPath(path, "sideA"));
    IndividualWireShieldEndV6 sideB =
        IndividualWireShieldEndV6::fromJson(memberOrNull(object, "sideB"), jsonMemberPath(path, "sideB"));
    return IndividualWireShieldV6(std::move(cableRunId), std::move(wireId), material, std::move(sideA),
                                  std::move(sideB));
}

ordered_json IndividualWireShieldV6::toJson() const { return buildProjectJson(*this); }

void IndividualWireShieldV6::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("cableRunId", cableRunId_);
    out.member("wireId", wireId_);
    out.enumMember("material", material_);
    out.modelMember("sideA", sideA_);
    out.modelMember("sideB", sideB_);
    out.endObject();
}

// ---- JacketWindowV6 ----

JacketWindowV6::JacketWindowV6(QString cableRunId, QString id, double startOffsetMm, double lengthMm)
    : cableRunId_(std::move(cableRunId)), id_(std::move(id)), startOffsetMm_(startOffsetMm), lengthMm_(lengthMm) {}

// Reads one window and checks its ranges. They are checked here and not in the constructor, which
// takes its arguments as given. Whether the window still lies within its cable run is not tested,
// as the run is not known at this point.
JacketWindowV6 JacketWindowV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"cableRunId", "id", "startOffsetMm", "lengthMm"}, layered_json::unsupportedProjectDataFields(6), path);
    QString cableRunId = requireString(object, "cableRunId", path);
    QString id = requireString(object, "id", path);
    if (isBlank(cableRunId) || isBlank(id))
        invalidValue(QStringLiteral("CableRun and jacket-window IDs must not be blank."), path, {.value = object});
    const double startOffsetMm = requireFiniteDouble(object, "startOffsetMm", path);
    const double lengthMm = requireFiniteDouble(object, "lengthMm", path);
    // Both numbers have been read as finite by now, so only their ranges remain. Start 0 with
    // length 10 is accepted, a window at the very beginning; start -1 is refused, and so is length
    // 0, which would leave a window without extent.
    if (startOffsetMm < 0)
        invalidValue(QStringLiteral("Jacket-window start offset must be nonnegative."),
                     jsonMemberPath(path, "startOffsetMm"), {.value = object.at("startOffsetMm")});
    if (!(lengthMm > 0))
        invalidValue(QStringLiteral("Jacket-window length must be greater than zero."), jsonMemberPath(path, "lengthMm"),
                     {.value = object.at("lengthMm")});
    return JacketWindowV6(std::move(cableRunId), std::move(id), startOffsetMm, lengthMm);
}

ordered_json JacketWindowV6::toJson() const { return buildProjectJson(*this); }

void JacketWindowV6::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("cableRunId", cableRunId_);
    out.member("id", id_);
    out.member("startOffsetMm", startOffsetMm_);
    out.member("lengthMm", lengthMm_);
    out.endObject();
}

// ---- DrawingNoteV6 ----

DrawingNoteV6::DrawingNoteV6(QString id, QString cableRunId, QString text, double anchorPositionMm,
                             double anchorTransverseOffsetMm, double textBoxOffsetXMm, double textBoxOffsetYMm)
    : id_(std::move(id)),
      cableRunId_(std::move(cableRunId)),
      text_(std::move(text)),
      anchorPositionMm_(anchorPositionMm),
      anchorTransverseOffsetMm_(anchorTransverseOffsetMm),
      textBoxOffsetXMm_(textBoxOffsetXMm),
      textBoxOffsetYMm_(textBoxOffsetYMm) {}

// Reads one note. The four numbers need only be finite: unlike the start of a jacket window, each
// of them may be negative, so an anchor position of -5 is accepted.
DrawingNoteV6 DrawingNoteV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object,
                         {"id", "cableRunId", "text", "anchorPositionMm", "anchorTransverseOffsetMm",
                          "textBoxOffsetXMm", "textBoxOffsetYMm"},
                         layered_json::unsupportedProjectDataFields(6), path);
    QString id = requireString(object, "id", path);
    QString cableRunId = requireString(object, "cableRunId", path);
    QString text = requireString(object, "text", path);
    // The text falls under the same rule as the IDs, so a note of nothing but spaces is refused.
    if (isBlank(id) || isBlank(cableRunId) || isBlank(text))
        invalidValue(QStringLiteral("Drawing-note IDs and text must not be blank."), path, {.value = object});
    const double anchorPositionMm = requireFiniteDouble(object, "anchorPositionMm", path);
    const double anchorTransverseOffsetMm = requireFiniteDouble(object, "anchorTransverseOffsetMm", path);
    const double textBoxOffsetXMm = requireFiniteDouble(object, "textBoxOffsetXMm", path);
    const double textBoxOffsetYMm = requireFiniteDouble(object, "textBoxOffsetYMm", path);
    return DrawingNoteV6(std::move(id), std::move(cableRunId), std::move(text), anchorPositionMm,
                         anchorTransverseOffsetMm, textBoxOffsetXMm, textBoxOffsetYMm);
}

ordered_json DrawingNoteV6::toJson() const { return buildProjectJson(*this); }

void DrawingNoteV6::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.member("cableRunId", cableRunId_);
    out.member("text", text_);
    out.member("anchorPositionMm", anchorPositionMm_);
    out.member("anchorTransverseOffsetMm", anchorTransverseOffsetMm_);
    out.member("textBoxOffsetXMm", textBoxOffsetXMm_);
    out.member("textBoxOffsetYMm", textBoxOffsetYMm_);
    out.endObject();
}

// ---- ProjectExtensionsV6 ----

ProjectExtensionsV6::ProjectExtensionsV6(std::vector<IndividualWireShieldV6> individualWireShields,
                                         std::vector<JacketWindowV6> jacketWindows,
                                         std::vector<DrawingNoteV6> drawingNotes)
    : individualWireShields_(std::move(individualWireShields)),
      jacketWindows_(std::move(jacketWindows)),
      drawingNotes_(std::move(drawingNotes)) {}

// Each list may be absent, which matches writeJson leaving out empty ones. The lists are read in a
// fixed order, so a bad shield is reported before a bad window or note. Elements are not compared
// with each other in this step.
ProjectExtensionsV6 ProjectExtensionsV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"individualWireShields", "jacketWindows", "drawingNotes"}, layered_json::unsupportedProjectDataFields(6),
                         path);
    std::vector<IndividualWireShieldV6> shields = layered_json::optionalList<IndividualWireShieldV6>(
        object, "individualWireShields", path, IndividualWireShieldV6::fromJson);
    std::vector<JacketWindowV6> windows =
        layered_json::optionalList<JacketWindowV6>(object, "jacketWindows", path, JacketWindowV6::fromJson);
    std::vector<DrawingNoteV6> notes =
        layered_json::optionalList<DrawingNoteV6>(object, "drawingNotes", path, DrawingNoteV6::fromJson);
    return ProjectExtensionsV6(std::move(shields), std::move(windows), std::move(notes));
}

ordered_json ProjectExtensionsV6::toJson() const { return buildProjectJson(*this); }

void ProjectExtensionsV6::writeJson(ProjectJsonOutput& out) const {
    // With all three lists empty this gives {}, which fromJson turns back into three empty lists.
    // The object itself is written in any case.
    out.beginObject();
    if (!individualWireShields_.empty()) out.listMember("individualWireShields", individualWireShields_);
    if (!jacketWindows_.empty()) out.listMember("jacketWindows", jacketWindows_);
    if (!drawingNotes_.empty()) out.listMember("drawingNotes", drawingNotes_);
    out.endObject();
}

}  // namespace veltrion
