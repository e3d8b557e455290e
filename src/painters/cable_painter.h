#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/individual_wire_shield.h"
#include "models/jacket_window.h"
#include "models/shield_termination.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "painters/cable_diagram_layout.h"
#include "painters/placement_board.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/prepared_connector_assembly.h"
#include "rendering/production_drawing_painter.h"
#include "painters/wire_painter.h"
#include "rendering/scene_raster_cache.h"
#include "utils/length_display_formatter.h"
#include "utils/wire_label_display.h"

#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace veltrion {

// What the cable drawing shows of one cable end.
struct CablePainterEnd {
    // One entry per wire end, in wire order.
    std::vector<std::shared_ptr<WireTermination>> terminations;
    std::vector<double> terminationLengths;
    std::vector<PreparedConductorPreparation> conductorPreparations;
    std::vector<HeatShrink> heatShrinks;
    std::vector<CableEndIdentification> identifications;
    std::vector<CableEndMarker> markers;
    // Never null in a painter; a missing exposure counts as a disabled one.
    std::shared_ptr<JacketExposure> jacketExposure;
    std::vector<ShieldTermination> shieldTerminations;
    std::optional<Connector> connector;
};

// The model values the cable drawing depends on. The painter copies the
// mutable model objects with their own copy operations, so later edits of
// the project never reach a painter.
struct CablePainterValues {
    QString cableRunId;
    int wireCount = 0;
    std::vector<WireColor> wireColors;
    WireColor jacketColor = basicWireColor(u"Black");
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    ShieldMode shieldMode = ShieldMode::none;
    OverallShieldType overallShieldType = OverallShieldType::none;
    std::shared_ptr<InnerJacket> innerJacket;
    std::vector<std::shared_ptr<CableInternalElement>> internalElements;
    std::vector<std::shared_ptr<CableJacketMarking>> jacketMarkings;
    std::vector<HarnessCovering> harnessCoverings;
    std::vector<JacketWindow> jacketWindows;
    std::vector<std::optional<IndividualWireShield>> individualWireShields;
    double cableLength = 0;
    double jacketBodyLength = 0;
    QString cableId;
    bool showCableIdOnDrawing = false;
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::shared_ptr<WireGroup>> wireGroups;
    double shieldLeftLength = 0;
    double shieldRightLength = 0;
    CablePainterEnd sideA;
    CablePainterEnd sideB;
    std::vector<ElectricalSplice> electricalSplices;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    // False when the project drawing draws the cable-end connectors itself.
    bool drawConnectors = true;
    // What a layer drawn over the cable paints inside its area (the routes
    // of single wires into the cable-end connectors), as outlines in the
    // cable's logical units: the cable's texts and dimensions are placed
    // clear of them, as of its own parts.
    std::vector<QRectF> laterLayerObstacles;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    DrawingTextCatalog drawingTexts;
};

class IndexedRecording;

// The scene of a cable painter, recorded once in logical units as pieces of
// operations that replay on any device and on several threads at once (see
// IndexedRecording). The wire strokes, most of a large drawing, are kept
// as paths between a recording of what lies under them and the recordings
// of what lies over them: replayed directly, and a view skips those it does
// not show. Over the strokes lie first what the wire painter draws
// (`overWires`), then the rest of the scene (`rest`, with the group labels
// recorded apart): the strokes and the wire painter's recording can so be
// handed to a successor whose wires did not change. Where the painter's
// state at a split would not carry over to a new recording, the recording
// goes on in the previous piece.
//
// Every piece is immutable once recorded: copies of the scene, successors
// and threads painting at once share them and only read them.
struct PreparedCableScene {
    std::shared_ptr<const IndexedRecording> picture;
    std::shared_ptr<const WireStrokes> wires;
    std::shared_ptr<const IndexedRecording> overWires;
    std::shared_ptr<const IndexedRecording> rest;
    // The wire groups' labels, kept with the groups' geometry, and what
    // follows them.
    std::shared_ptr<const IndexedRecording> groupLabels;
    std::shared_ptr<const IndexedRecording> afterGroupLabels;
    QRectF visualBounds;
    // What the scene's placements entered as they laid it out: what a
    // layer drawn over the cable asks to keep its own drawing clear of.
    std::shared_ptr<const PlacementBoard> board;
};

// The longitudinal production drawing of one cable run: body, wires,
// connectors, splices, sleeves, markers and dimensions. Made from a value
// snapshot of the model that never changes; the scene is laid out and
// recorded at the first paint or bounds query and replayed afterwards, and
// what that works out lives in the painter's `State` (see there for what is
// shared between threads and how). A painter may be painted on several
// threads at once. When the recording fails the painter keeps the
// failure: it draws nothing from then on and reports the error through
// recordingError(); nothing escapes a paint and nothing is retried.
// Repaints of the unchanged scene onto a raster device at the same
// transform blit the previous replay's pixels; vector devices always get
// the recorded paths.
class CablePainter : public ProductionDrawingPainter {
public:
    explicit CablePainter(CablePainterValues values);
    // Values whose model objects are copies that nobody writes any more
    // (those of a captured project, see captureProjectDrawingInputs): the
    // painter shares them instead of copying them again.
    struct UnwrittenModelCopies {};
    CablePainter(CablePainterValues values, UnwrittenModelCopies);
    // What the painter recorded and kept is released on a thread of its
    // own (see deferred_release.h): whoever lets go of an old painter does
    // not wait for its scene to be freed.
    ~CablePainter() override;

    const CablePainterValues& values() const { return values_; }

    // Built at the first call from the snapshot, then kept.
    CableDiagramLayout drawingLayout() const;
    // The raw cable in logical units: the jacket body with the stripped
    // stretches at both ends.
    QRectF rawCableProductionBounds() const;
    // The assemblies of side A, then side B, of the ends with a connector.
    // Kept for the last layouts asked for (taken over from a predecessor
    // whose connectors and wires are the same).
    std::vector<PreparedConnectorAssembly> prepareConnectorAssembliesForLayout(const CableDiagramLayout& layout) const;
    // The same assemblies, shared instead of copied: immutable, they may
    // outlive the painter.
    std::shared_ptr<const std::vector<PreparedConnectorAssembly>> connectorAssembliesForLayout(
        const CableDiagramLayout& layout) const;

    void paint(QPainter& canvas, QSizeF size) const override;
    // True whenever anything the scene reads differs.
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;
    QRectF productionVisualBounds() const override;
    QSizeF productionLogicalSize() const override;

    // Draws the recorded scene in logical units, without a transform of
    // its own; nothing when the recording failed.
    void paintLogical(QPainter& canvas, const CableDiagramLayout& layout) const;
    QRectF productionVisualBoundsForLayout(const CableDiagramLayout& layout) const;

    // The message of the failure that ended the recording, if any. Records
    // the scene when it was not recorded yet.
    std::optional<QString> recordingError() const;

    // Lets this painter's recording reuse what `previous` (a painter of the
    // same run made before it) prepared: its whole scene when the two
    // snapshots are equal, else the parts whose inputs are equal. Call it
    // before this painter records; it never waits for a recording of
    // `previous` still running (nothing is taken from it then but what
    // `previous` itself took over).
    void reusePreparedPartsOf(const CablePainter& previous) const;
    // Whether the last recording reused the wire painter's run of a
    // predecessor (tests).
    bool reusedWireRun() const;
    // Whether the raster kept of the scene was made from a predecessor's
    // raster, repainted only where the scenes differ (tests).
    bool derivedRaster() const;

    // What the wire painter prepared and drew for one set of inputs (see
    // cable_painter.cpp).
    struct KeptWireRun;
    // Where the body's dimensions were placed, with what they were placed
    // against (see cable_painter.cpp).
    struct KeptAnnotations;
    // A scene being recorded for keeps, in pieces a successor may take
    // over (see cable_painter.cpp).
    struct SceneRecording;

    // Lays the scene out and draws it; returns its visual bounds. With a
    // recording, what a predecessor kept is taken over and what a successor
    // may take over is kept; without one, everything is prepared and drawn.
    // Errors of the steps propagate (to the recording, which keeps them).
    virtual QRectF paintLogicalUncached(QPainter& canvas, const CableDiagramLayout& layout,
                                        SceneRecording* recording) const;
    QRectF paintLogicalUncached(QPainter& canvas, const CableDiagramLayout& layout) const {
        return paintLogicalUncached(canvas, layout, nullptr);
    }
    // The scene laid out afresh, not recorded, with everything it placed
    // and drew on its placement board (checks and developer tools).
    PlacementBoard laidOutBoard() const;
    // The board of the recorded scene (see PreparedCableScene::board); null
    // when the recording failed. Records the scene when it was not yet.
    std::shared_ptr<const PlacementBoard> sceneBoard() const;

private:
    // Lays the scene out and draws it, entering on `board` what it places
    // and draws.
    QRectF composeScene(QPainter& canvas, const CableDiagramLayout& layout, SceneRecording* recording,
                        PlacementBoard& board) const;
    // The recorded scene with the layout it was recorded for, or the
    // failure that ended the recording (of the layout or of the scene).
    struct SceneOutcome {
        std::optional<CableDiagramLayout> layout;
        std::optional<PreparedCableScene> scene;
        std::optional<QString> error;
        // The pixels of the last replay onto a raster device; an equal
        // successor that takes over the scene takes them over too.
        SceneRasterCache raster;
    };
    // Every caller's layout is the painter's own, which depends on the
    // snapshot alone: one scene per painter.
    const SceneOutcome& sceneOutcome() const;
    // Replays the recorded scene in the canvas's current coordinates; a
    // raster device repainting the unchanged scene at the same place gets
    // the pixels of the previous replay.
    void replayScene(QPainter& canvas, const SceneOutcome& outcome, QSizeF targetSize) const;
    bool sameSnapshot(const CablePainter& other) const;

    // The assemblies prepared for one layout's size and lanes.
    struct KeptAssemblies {
        QSizeF size;
        std::vector<double> laneYs;
        std::vector<PreparedConnectorAssembly> assemblies;

        bool keptFor(QSizeF otherSize, const std::vector<double>& otherLaneYs) const;
    };
    // The assemblies for the layout: kept ones when kept for its size and
    // lanes, else prepared (taking over a predecessor's sides whose inputs
    // are the same) and kept.
    std::shared_ptr<const KeptAssemblies> keptConnectorAssemblies(const CableDiagramLayout& layout) const;
    // `inherited`: a predecessor's assemblies for the same size and lanes,
    // whose sides `reusable` (A, B) may be taken over.
    std::vector<PreparedConnectorAssembly> prepareConnectorAssemblies(const CableDiagramLayout& layout,
                                                                      const KeptAssemblies* inherited,
                                                                      std::array<bool, 2> reusable) const;

    CablePainterValues values_;

    // Everything the painter works out after it is made, and what it keeps
    // for a successor. The snapshot (`values_`) never changes; this does:
    // the const methods fill it in at the first paint or bounds query, on
    // whichever thread asks first, each group under its own mutex. What a
    // successor or a copy of the scene takes from here is shared and
    // immutable (`shared_ptr<const>`), never the groups themselves. Held in
    // one place so that the painter hands it over whole to the release
    // thread when it goes: anything heavy a painter holds belongs here.
    struct State {
        // The recorded scene (or the failure that ended the recording).
        std::mutex sceneMutex;
        std::shared_ptr<const SceneOutcome> outcome;

        // Guards the parts below up to reusedWireRun; never held while
        // recording.
        std::mutex partsMutex;
        // Taken over from a predecessor, used by the next recording.
        std::shared_ptr<const KeptWireRun> inheritedWireRun;
        // Made (or reused) by this painter's recording, and the recorded
        // scene once it is complete (a copy of outcome that a successor may
        // read without waiting for a recording).
        std::shared_ptr<const KeptWireRun> keptWireRun;
        std::shared_ptr<const SceneOutcome> finishedOutcome;
        // A predecessor's finished scene, whose raster the first raster of
        // this painter's scene is made from; let go once that is made.
        std::shared_ptr<const SceneOutcome> earlierOutcome;
        bool reusedWireRun = false;
        // The body's dimensions a predecessor placed, used by the next
        // recording; and those this painter's recording placed (or reused).
        std::shared_ptr<const KeptAnnotations> inheritedAnnotations;
        std::shared_ptr<const KeptAnnotations> keptAnnotations;

        // Guards the layout and the assemblies kept.
        std::mutex layoutMutex;
        std::optional<CableDiagramLayout> layout;
        std::vector<std::shared_ptr<const KeptAssemblies>> keptAssemblies;
        // A predecessor's assemblies of which only some sides were prepared
        // from the same inputs, and which sides (A, B).
        std::vector<std::shared_ptr<const KeptAssemblies>> inheritedAssemblies;
        std::array<bool, 2> inheritedAssemblySides{};
    };
    // Never null while the painter lives.
    std::unique_ptr<State> state_;
};

}  // namespace veltrion
