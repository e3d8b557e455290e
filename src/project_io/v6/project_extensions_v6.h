#pragma once

#include "models/individual_wire_shield.h"
#include "project_io/project_json_output.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// The data that format 6 adds to a project file: individual shields around
// wires of a cable, jacket windows and drawing notes. Each object is checked
// by itself while it is read (member names, kinds, blank IDs, value names,
// ranges); whether IDs are unique, runs and wires exist and the geometry
// fits the cable is checked when the project is built from them.
// Enumerations are written as their value names. Every object refuses
// members it does not know with "V6 project data contains unsupported
// fields.".

// How an individual shield ends at one cable end.
class IndividualWireShieldEndV6 {
public:
    // A length that is set must be finite and not negative, else an
    // ArgumentError on lengthMm ("Must be finite and nonnegative.").
    IndividualWireShieldEndV6(IndividualWireShieldMode mode, std::optional<double> lengthMm);

    // "mode" by value name; "lengthMm" must be present (null: no length).
    static IndividualWireShieldEndV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    IndividualWireShieldMode mode() const { return mode_; }
    const std::optional<double>& lengthMm() const { return lengthMm_; }

    // {mode, lengthMm}; lengthMm is null when there is no length.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    // The model's shield end with the same mode and length.
    IndividualWireShieldEnd toDomain() const;

    friend bool operator==(const IndividualWireShieldEndV6&, const IndividualWireShieldEndV6&) = default;

private:
    IndividualWireShieldMode mode_;
    std::optional<double> lengthMm_;
};

// The individual shield of one wire, named by its cable run and wire IDs.
class IndividualWireShieldV6 {
public:
    IndividualWireShieldV6(QString cableRunId, QString wireId, IndividualWireShieldMaterial material,
                           IndividualWireShieldEndV6 sideA, IndividualWireShieldEndV6 sideB);

    // cableRunId and wireId (neither blank), material, sideA, sideB.
    static IndividualWireShieldV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& cableRunId() const { return cableRunId_; }
    const QString& wireId() const { return wireId_; }
    IndividualWireShieldMaterial material() const { return material_; }
    const IndividualWireShieldEndV6& sideA() const { return sideA_; }
    const IndividualWireShieldEndV6& sideB() const { return sideB_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const IndividualWireShieldV6&, const IndividualWireShieldV6&) = default;

private:
    QString cableRunId_;
    QString wireId_;
    IndividualWireShieldMaterial material_;
    IndividualWireShieldEndV6 sideA_;
    IndividualWireShieldEndV6 sideB_;
};

// An opening in the jacket of a cable run, in millimetres along the jacket.
class JacketWindowV6 {
public:
    JacketWindowV6(QString cableRunId, QString id, double startOffsetMm, double lengthMm);

    // cableRunId and id (neither blank), then startOffsetMm (finite, at
    // least 0) and lengthMm (finite, greater than 0); both numbers are read
    // before either range is tested.
    static JacketWindowV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& cableRunId() const { return cableRunId_; }
    const QString& id() const { return id_; }
    double startOffsetMm() const { return startOffsetMm_; }
    double lengthMm() const { return lengthMm_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const JacketWindowV6&, const JacketWindowV6&) = default;

private:
    QString cableRunId_;
    QString id_;
    double startOffsetMm_;
    double lengthMm_;
};

// A note placed on the drawing of a cable run.
class DrawingNoteV6 {
public:
    DrawingNoteV6(QString id, QString cableRunId, QString text, double anchorPositionMm,
                  double anchorTransverseOffsetMm, double textBoxOffsetXMm, double textBoxOffsetYMm);

    // id, cableRunId and text (none blank), then the four finite numbers.
    static DrawingNoteV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const QString& cableRunId() const { return cableRunId_; }
    const QString& text() const { return text_; }
    double anchorPositionMm() const { return anchorPositionMm_; }
    double anchorTransverseOffsetMm() const { return anchorTransverseOffsetMm_; }
    double textBoxOffsetXMm() const { return textBoxOffsetXMm_; }
    double textBoxOffsetYMm() const { return textBoxOffsetYMm_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const DrawingNoteV6&, const DrawingNoteV6&) = default;

private:
    QString id_;
    QString cableRunId_;
    QString text_;
    double anchorPositionMm_;
    double anchorTransverseOffsetMm_;
    double textBoxOffsetXMm_;
    double textBoxOffsetYMm_;
};

// The "extensions" object of a format-6 project.
class ProjectExtensionsV6 {
public:
    ProjectExtensionsV6(std::vector<IndividualWireShieldV6> individualWireShields,
                        std::vector<JacketWindowV6> jacketWindows, std::vector<DrawingNoteV6> drawingNotes);

    // individualWireShields, jacketWindows, drawingNotes in this order;
    // each list may be absent or null.
    static ProjectExtensionsV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::vector<IndividualWireShieldV6>& individualWireShields() const { return individualWireShields_; }
    const std::vector<JacketWindowV6>& jacketWindows() const { return jacketWindows_; }
    const std::vector<DrawingNoteV6>& drawingNotes() const { return drawingNotes_; }

    // Each list only when it is not empty, so no data gives {}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ProjectExtensionsV6&, const ProjectExtensionsV6&) = default;

private:
    std::vector<IndividualWireShieldV6> individualWireShields_;
    std::vector<JacketWindowV6> jacketWindows_;
    std::vector<DrawingNoteV6> drawingNotes_;
};

}  // namespace veltrion
