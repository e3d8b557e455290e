#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "painters/cable_painter.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/prepared_single_wire.h"
#include "rendering/production_drawing_painter.h"
#include "painters/single_wire_painter.h"
#include "painters/single_wire_routes.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace veltrion {

class IndexedRecording;

// A prepared single wire and where the drawing places it. Shared by pointer
// and compared by identity.
struct PlacedSingleWire {
    PreparedSingleWire wire;
    QPointF offset;

    QPointF endpointAnchor(CableSide side) const;
    QRectF visualBounds() const { return wire.bounds.translated(offset); }
};

// A curve from a connected single-wire end to its connector cavity.
struct PreparedSharedConnectorRoute {
    ConductorEndpointReference endpoint;
    QPainterPath path;
};

// Never null. Immutable and shared: a cable-end connector's assembly is the
// one the cable layer prepared (and may have taken over), not a copy.
struct PreparedProjectConnectorVisual {
    std::shared_ptr<const PreparedConnectorAssembly> assembly;
};

// The route id of a conductor endpoint: member kind, member id, conductor
// id and side joined by "|" ("singleWire|w1|w1|a").
QString endpointKey(const ConductorEndpointReference& endpoint);

// The layer that adds the project's single wires to the cable drawing:
// centred one below the other under the cable, with every connector they
// end in and a curved route from each connected end to its cavity, bent
// round the texts of the sheet (the cable's, the wires') where it would
// run over one (see single_wire_routes.h). The
// cable-end connectors are drawn here (once) when the cable layer leaves
// them out. Immutable once built.
class ProjectDrawingPainter final : public ProductionDrawingPainter {
public:
    static constexpr double kMaximumScale = 1.5;
    static constexpr double kPadding = 12;
    static constexpr double kGapBelowCable = 36;
    static constexpr double kGapBetweenWires = 28;
    static constexpr double kConnectorDistance = 64;
    static constexpr double kConnectorSpacing = 36;
    static constexpr double kAttachedEndInset = 36;
    static constexpr double kRouteBoundsGrowth = 7;

    // cablePainter may be null (a project without cable runs); wires in
    // project order.
    ProjectDrawingPainter(std::shared_ptr<const CablePainter> cablePainter, std::vector<Connector> connectors,
                          const std::vector<PreparedSingleWire>& singleWires);
    // Hands what it holds to the release thread (painters/deferred_release.h).
    ~ProjectDrawingPainter() override;
    ProjectDrawingPainter(const ProjectDrawingPainter&) = delete;
    ProjectDrawingPainter& operator=(const ProjectDrawingPainter&) = delete;

    const std::shared_ptr<const CablePainter>& cablePainter() const { return cablePainter_; }
    const std::vector<Connector>& connectors() const { return connectors_; }
    const std::vector<std::shared_ptr<const PlacedSingleWire>>& placedSingleWires() const {
        return composition().placed;
    }
    const std::vector<PreparedProjectConnectorVisual>& connectorVisuals() const {
        return composition().connectorVisuals;
    }
    const std::vector<PreparedSharedConnectorRoute>& sharedConnectorRoutes() const { return composition().routes; }
    std::set<QString> connectedSingleWireEndpoints() const;
    // What this layer paints inside the cable layer's visual bounds: the
    // routes that rise from the single wires below into the cable-end
    // connectors, cut into pieces of kRoutePieceLength, each piece's bounds
    // grown by half the route's outlined stroke and reaching down to
    // kRouteShadowDepth below the cable's bounds (where the route runs on to
    // its wire). Empty without a cable layer.
    std::vector<QRectF> coverOverCable() const;
    static constexpr double kRoutePieceLength = 8;
    static constexpr double kRouteShadowDepth = 1.0e5;

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;

    // Lets this painter's raster paints take over the layer `previous` (a
    // painter of the same project made before it) kept of its single
    // wires, routes and connectors, when both place them alike. Vector
    // devices always get the layer painted.
    void reuseLayerOf(const ProjectDrawingPainter& previous) const;
    // Raster paints keep the layer's pixels at every view they paint, not
    // only at a view asked for twice (a step of a zoom is not worth
    // keeping): for a drawing whose first edit is to be made from them.
    void keepPixelsOfEveryView() const;
    // How many routes met something on their plain way and were searched
    // for anew, not taken over from a predecessor (tests).
    std::size_t routesSearched() const { return composition().routesSearched; }
    // Whether raster paints draw the layer a predecessor kept (tests).
    bool reusedLayer() const;
    // How many of the layer's pieces (single wires, routes, connectors) its
    // raster paints recorded, not taking them over from a predecessor
    // (tests); none before the first raster paint.
    std::optional<std::size_t> piecesRecorded() const;
    // Whether its raster paints made the layer's pixels kept at a view from
    // those a predecessor kept there, painting only where the two differ
    // (tests).
    bool derivedKeptPixels() const;

    // What raster paints keep of the layer (see project_drawing_painter.cpp).
    struct KeptLayer;
    struct LayerOperations;
    struct LayerState;
    struct EarlierLayer;
    // The routes a layer searched for round what lay on their way (see
    // project_drawing_painter.cpp).
    struct KeptRoute;
    struct KeptRoutes;
    QRectF productionVisualBounds() const override { return composition().bounds; }
    QSizeF productionLogicalSize() const override { return composition().bounds.size(); }

private:
    // The single wires placed below the cable with their connectors and
    // routes. Placing needs the cable's bounds, which records the cable
    // drawing: it is done once, at the first query or paint (from any
    // thread), so that making the painter stays cheap.
    struct Composition {
        std::vector<std::shared_ptr<const PlacedSingleWire>> placed;
        std::vector<PreparedProjectConnectorVisual> connectorVisuals;
        std::vector<PreparedSharedConnectorRoute> routes;
        std::set<QString> routeKeys;
        QRectF bounds;
        // For each placed wire, whether a route leaves its end at side A
        // and at side B.
        std::vector<std::array<bool, 2>> routedEnds;
        // For each route, the placed wire it is drawn as (none when no wire
        // of its id is placed); points into `placed`.
        std::vector<const PreparedSingleWire*> routeWires;
        // The routes searched for, with those carried on from the
        // predecessors, for a successor.
        std::shared_ptr<const KeptRoutes> keptRoutes;
        // How many routes were searched for here, not taken over.
        std::size_t routesSearched = 0;
    };
    const Composition& composition() const;
    void paintLayer(QPainter& canvas, const Composition& composition) const;
    // One piece of the layer: the placed wires, the routes and the
    // connector visuals numbered one after the other, in painting order.
    void paintPiece(QPainter& canvas, const Composition& composition, std::size_t piece) const;
    // Draws the layer from kept operations; false when it is to be painted.
    bool paintKeptLayer(QPainter& canvas) const;
    // The layer's pieces recorded at `state`, those `earlier` recorded
    // alike at the same state taken over. With `earlier`, `changed` is set
    // to where the pieces recorded anew and the earlier pieces not taken
    // over paint, a rectangle each (device coordinates of the recording;
    // none when one may paint anywhere).
    std::shared_ptr<const LayerOperations> recordPieces(const Composition& composition, const LayerState& state,
                                                        const EarlierLayer* earlier,
                                                        std::optional<std::vector<QRectF>>* changed) const;
    // Onto an image, copies the layer's pixels where the canvas shows the
    // plain background they were kept over, and where it shows other
    // drawing the layer reaches, paints the layer there or copies what
    // painting it gave over the same pixels at the last paint at the same
    // view; false when it does not.
    static bool paintOverBackground(QPainter& canvas, KeptLayer& layer,
                                    const std::shared_ptr<const LayerOperations>& recording, bool keepEveryView);
    void place(Composition& composition) const;
    void prepareSharedConnectorComposition(Composition& composition,
                                           const std::array<std::shared_ptr<const KeptRoutes>, 2>& inherited) const;
    // A connected end a route leaves for its cavity, in drawing order.
    struct RoutedEnd {
        ConductorEndpointReference endpoint;
        const PlacedSingleWire* wire;
        ConnectorRouteEnds ends;
        BoardOwner connector;
    };
    // The routes of `routed`, clear of what the sheet draws where they can
    // be, taking over what `inherited` (the predecessors' routes) found.
    void routeConnectedEnds(Composition& composition, const std::vector<RoutedEnd>& routed, std::size_t placedHere,
                            const std::array<std::shared_ptr<const KeptRoutes>, 2>& inherited) const;
    // What the layer draws that its routes keep clear of: the texts of the
    // placed wires and the connectors placed here (from the connector
    // visual `placedHere` on).
    PlacementBoard layerBoard(const Composition& composition, std::size_t placedHere) const;

    std::shared_ptr<const CablePainter> cablePainter_;
    std::vector<Connector> connectors_;
    std::vector<PreparedSingleWire> singleWires_;
    SingleWirePainter singleWirePainter_;

    // Everything the painter works out after it is made, and what it keeps
    // for a successor: filled in at the first query or paint, on whichever
    // thread asks first. What a successor takes from here is shared
    // (`KeptLayer`), never the state itself. Held in one place so that the
    // painter hands it over whole to the release thread when it goes.
    struct State {
        std::once_flag compositionOnce;
        std::shared_ptr<const Composition> composition;
        // Guards the rest.
        std::mutex layerMutex;
        // What raster paints keep of the layer, and what a predecessor kept
        // that the first raster paint takes over (or is made from).
        std::shared_ptr<KeptLayer> layer;
        std::shared_ptr<KeptLayer> inheritedLayer;
        bool reusedLayer = false;
        // The routes this layer searched for, once composed, and until then
        // those its predecessors did (the latest first).
        std::shared_ptr<const KeptRoutes> keptRoutes;
        std::array<std::shared_ptr<const KeptRoutes>, 2> inheritedRoutes;
        // Keep the pixels of every view painted (keepPixelsOfEveryView).
        bool keepEveryView = false;
    };
    // Never null while the painter lives.
    std::unique_ptr<State> state_;
};

}  // namespace veltrion
