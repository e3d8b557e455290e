#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/company_identity.h"
#include "models/connector.h"
#include "models/document_metadata.h"
#include "models/drawing_note.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "models/electrical_splice.h"
#include "models/jacket_window.h"
#include "painters/cable_cross_section_painter.h"
#include "painters/cable_painter.h"
#include "painters/drawing_note_painter.h"
#include "painters/drawing_succession.h"
#include "rendering/production_drawing_painter.h"
#include "utils/length_display_formatter.h"
#include "utils/wire_gauge_display_formatter.h"
#include "utils/wire_label_display.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class CableProject;
class ProjectDrawingPainter;
class SingleWire;
struct CableCrossSectionProjection;

// What the cable drawing of one run is built from, besides the run's own
// cable and ends.
struct CablePainterRequest {
    const Cable& cable;
    QString cableRunId;
    DrawingTextCatalog catalog;
    std::vector<ElectricalSplice> electricalSplices;
    // As the run gives them: sorted by start offset, then id.
    std::vector<JacketWindow> jacketWindows;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // False when the project drawing draws the cable-end connectors.
    bool drawsCableEndConnectors = true;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    const CableEnd& sideA;
    std::optional<Connector> sideAConnector;
    const CableEnd& sideB;
    std::optional<Connector> sideBConnector;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
};

// The cable drawing of one run, a snapshot of the values read now.
std::shared_ptr<CablePainter> createCablePainter(const CablePainterRequest& request);

// What the drawing of a project is built from besides the project.
struct ProjectDrawingRequest {
    DrawingTextCatalog catalog = DrawingTextCatalog::none();
    bool includeUnitsNote = false;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    // The notes shown while one is dragged; also the note layer's repaint
    // notifier.
    std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview = {};
    // Drawings made before of the same project: each new layer takes over
    // what they prepared of the parts whose inputs are equal as soon as it
    // is made, before anything of it is laid out (drawing_succession.h).
    DrawingPredecessors predecessors = {};
};

// What the drawing of a project is made from, copied out of the project
// with the model's own copy operations: later edits of the project never
// reach it, so painters are made from it on any thread while the project
// changes.
struct ProjectDrawingInputs {
    struct PrimaryRun {
        QString id;
        // The cable layer's model values; the display options are the
        // request's, and the connectors at the ends those at these places
        // of `connectors`, set when the painter is made. Its model objects
        // are copies nobody writes: the painters made from it share them.
        CablePainterValues cable;
        std::optional<std::size_t> sideAConnector;
        std::optional<std::size_t> sideBConnector;
        std::optional<double> rawCableCutLengthMm;
        // Whether a single wire's end sits in a cavity of a connector at an
        // end of the run (its route rises into the cable's drawing).
        bool singleWireRoutedIntoCableEnd = false;
    };
    struct SingleWireInput {
        std::shared_ptr<const SingleWire> wire;
        // Whether each end sits in a connector's cavity.
        bool attachedA = false;
        bool attachedB = false;
    };
    std::optional<PrimaryRun> primaryRun;
    std::vector<SingleWireInput> singleWires;
    std::vector<Connector> connectors;
    // Sorted by ID.
    std::vector<DrawingNote> drawingNotes;
    bool showTitleBlock = false;
    ProfessionalSheetFormat professionalSheetFormat = ProfessionalSheetFormat::a3Landscape;
    DocumentMetadata documentMetadata;
    TitleBlockSize titleBlockSize = TitleBlockSize::medium;
    CompanyIdentity companyIdentity = CompanyIdentity(QString());
};

// Copies what the project's drawing is made from.
ProjectDrawingInputs captureProjectDrawingInputs(const CableProject& project);

// The drawing of a project as a new stack of layers: the first run's cable
// drawing, the single wires with their connectors, the run's notes and,
// with dimension labels shown and asked for, the units note. The layers
// hold copies, so later edits of the project do not reach the stack.
std::shared_ptr<const ProductionDrawingPainter> createProjectDrawingPainter(const CableProject& project,
                                                                            const ProjectDrawingRequest& request);
std::shared_ptr<const ProductionDrawingPainter> createProjectDrawingPainter(const ProjectDrawingInputs& inputs,
                                                                            const ProjectDrawingRequest& request);

// The drawing on screen: the project drawing without units note (whatever
// the request asks) and, when the project shows its title block, the sheet
// with the title block fitted to a view of `viewportSize`. The logo image
// may be null.
std::shared_ptr<const ProductionDrawingPainter> createDrawingCompositionPainter(
    const CableProject& project, const ProjectDrawingRequest& request, std::shared_ptr<const QImage> logoImage,
    QSizeF viewportSize);
std::shared_ptr<const ProductionDrawingPainter> createDrawingCompositionPainter(
    const ProjectDrawingInputs& inputs, const ProjectDrawingRequest& request, std::shared_ptr<const QImage> logoImage,
    QSizeF viewportSize);

// The cross-section drawing of the run with `cableRunId`, or none when the
// project has no such run.
std::shared_ptr<const CableCrossSectionPainter> createCableCrossSectionPainter(const QString& cableRunId,
                                                                               const DrawingTextCatalog& catalog,
                                                                               const CableProject& project);
// The cross-section drawing of a run's projection; the layout is made here.
std::shared_ptr<const CableCrossSectionPainter> createCableCrossSectionPainter(
    const CableCrossSectionProjection& projection, const DrawingTextCatalog& catalog);
// The projection of the run with `cableRunId`, or none when the project
// has no such run: a snapshot, the cross-section is made from on any thread.
std::shared_ptr<const CableCrossSectionProjection> cableCrossSectionProjectionOf(const QString& cableRunId,
                                                                                const DrawingTextCatalog& catalog,
                                                                                const CableProject& project);

// The cable layer inside a stack (the layer itself when it is one), or none.
std::shared_ptr<const CablePainter> primaryCablePainterOf(const std::shared_ptr<const ProductionDrawingPainter>& painter);

// The project drawing layer (single wires and connectors) inside a stack,
// or none.
std::shared_ptr<const ProjectDrawingPainter> projectDrawingPainterOf(
    const std::shared_ptr<const ProductionDrawingPainter>& painter);

// The note layer inside a stack, or none; the project drawing layer, the
// cable layer and the cross-section hold no notes.
std::shared_ptr<const DrawingNotePainter> drawingNotePainterOf(
    const std::shared_ptr<const ProductionDrawingPainter>& painter);

// The cable drawing of the project's first run, or none without a run: the
// connectors bound to its ends, the project's splices, and the connectors
// drawn by the cable drawing itself when the project has no single wires.
std::shared_ptr<CablePainter> createProjectCablePainter(const CableProject& project, const DrawingTextCatalog& catalog,
                                                        LengthDisplaySystem lengthDisplaySystem);

}  // namespace veltrion
