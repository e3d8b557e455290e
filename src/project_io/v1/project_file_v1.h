#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/cable_run_file_models_v1.h"
#include "project_io/v1/document_settings_v1.h"
#include "project_io/v1/purchased_part_association_v1.h"
#include "utils/wire_label_display.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// The base project document: the project object of format 1, which format 2
// carries unchanged and later formats reuse in parts. These classes mirror
// the JSON one class per object and check member presence, JSON kinds,
// ranges and enum keys while reading; what concerns several objects at once
// (IDs, references, the members of identified values) is checked when the
// project is built from them. Members that no reader names are ignored.

class DrawingPresentationV1 {
public:
    DrawingPresentationV1(WireLabelMode wireLabelMode, bool showDimensionLabels,
                          bool showStripTinningLengths);

    // wireLabelMode key, showDimensionLabels, then showStripTinningLengths,
    // which older files lack (false) but which must be a boolean when present.
    static DrawingPresentationV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    WireLabelMode wireLabelMode() const { return wireLabelMode_; }
    bool showDimensionLabels() const { return showDimensionLabels_; }
    bool showStripTinningLengths() const { return showStripTinningLengths_; }

    // All three members, always.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const DrawingPresentationV1&, const DrawingPresentationV1&) = default;

private:
    WireLabelMode wireLabelMode_;
    bool showDimensionLabels_;
    bool showStripTinningLengths_;
};

// The members that close the project object of formats 1 to 3, after its
// lists: the three texts, the document settings and the drawing
// presentation.
class ProjectNotesAndDocumentV1 {
public:
    ProjectNotesAndDocumentV1(QString generalNotes, QString manufacturingNotes, QString testSpecification,
                              DocumentSettingsV1 document, DrawingPresentationV1 drawingPresentation);

    // generalNotes, manufacturingNotes, testSpecification, document and
    // drawingPresentation of the project object at path, in this order.
    static ProjectNotesAndDocumentV1 fromJson(const nlohmann::ordered_json& object, const QString& path);

    const QString& generalNotes() const { return generalNotes_; }
    const QString& manufacturingNotes() const { return manufacturingNotes_; }
    const QString& testSpecification() const { return testSpecification_; }
    const DocumentSettingsV1& document() const { return document_; }
    const DrawingPresentationV1& drawingPresentation() const { return drawingPresentation_; }

    // The five members in reading order, into the open project object.
    void writeMembers(ProjectJsonOutput& out) const;

private:
    QString generalNotes_;
    QString manufacturingNotes_;
    QString testSpecification_;
    DocumentSettingsV1 document_;
    DrawingPresentationV1 drawingPresentation_;
};

// The project object. Empty lists are accepted here; whether a project may
// lack cable runs and single wires is decided when the model is built.
class ProjectV1 : public ProjectNotesAndDocumentV1 {
public:
    ProjectV1(std::vector<CableRunV1> cableRuns, std::vector<SingleWireV1> singleWires,
              std::vector<ElectricalSpliceV1> electricalSplices,
              std::vector<PurchasedPartAssociationV1> purchasedPartAssociations, QString generalNotes,
              QString manufacturingNotes, QString testSpecification, DocumentSettingsV1 document,
              DrawingPresentationV1 drawingPresentation);
    ProjectV1(std::vector<CableRunV1> cableRuns, std::vector<SingleWireV1> singleWires,
              std::vector<ElectricalSpliceV1> electricalSplices,
              std::vector<PurchasedPartAssociationV1> purchasedPartAssociations, ProjectNotesAndDocumentV1 closing);

    // Reads the project object, always at "$.project": the four lists in
    // written order, each completely, then the three texts, the document
    // settings and the drawing presentation.
    static ProjectV1 fromJson(const nlohmann::ordered_json& json);

    const std::vector<CableRunV1>& cableRuns() const { return cableRuns_; }
    const std::vector<SingleWireV1>& singleWires() const { return singleWires_; }
    const std::vector<ElectricalSpliceV1>& electricalSplices() const { return electricalSplices_; }
    const std::vector<PurchasedPartAssociationV1>& purchasedPartAssociations() const {
        return purchasedPartAssociations_;
    }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    std::vector<CableRunV1> cableRuns_;
    std::vector<SingleWireV1> singleWires_;
    std::vector<ElectricalSpliceV1> electricalSplices_;
    std::vector<PurchasedPartAssociationV1> purchasedPartAssociations_;
};

// The manifest of a format-1 file. fromJson reads the envelope in this
// order: format signature, formatVersion (a positive integer, then exactly
// 1), application, writerVersion, and the project object.
using ProjectFileV1 = ProjectManifestOf<ProjectV1, 1>;
template <>
ProjectFileV1 ProjectFileV1::fromJson(const nlohmann::ordered_json& json);

struct BaseManifestHeaderOptions {
    // Format 1 reports a missing signature or version with messages of its
    // own ("Missing required format signature.", "Missing required
    // formatVersion."); format 2 lets them fail the checks below with a
    // null value.
    bool missingHeaderMessages = false;
};

// The header checks of the manifest object of formats 1 and 2, in this
// order: format signature, formatVersion (a positive integer, then exactly
// formatVersion), application. Raises the first failure.
void requireBaseManifestHeader(const nlohmann::ordered_json& object, int formatVersion,
                               const BaseManifestHeaderOptions& options = {});

using ProjectFileBundleV1 = ProjectFileBundle<ProjectFileV1>;
using DecodedProjectFileV1 = DecodedProjectFileOf<1, ProjectFileV1>;

}  // namespace veltrion
