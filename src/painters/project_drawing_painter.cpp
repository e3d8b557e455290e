#include "painters/project_drawing_painter.h"

#include "painters/board_entries.h"
#include "painters/deferred_release.h"
#include "painters/single_wire_routes.h"
#include "rendering/raster_device.h"
#include "painters/part_geometry.h"
#include "painters/production_viewport_transform.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/recycled_images.h"
#include "rendering/recording_paint_device.h"
#include "rendering/region_repaint.h"
#include "rendering/scene_raster_cache.h"
#include "utils/enum_info.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <vector>
#include <utility>

namespace veltrion {

QPointF PlacedSingleWire::endpointAnchor(CableSide side) const {
    return (side == CableSide::a ? wire.start : wire.end) + offset;
}

QString endpointKey(const ConductorEndpointReference& endpoint) {
    return QStringList{enumName(endpoint.memberKind), endpoint.memberId, endpoint.conductorId,
                       enumName(endpoint.side)}
        .join(u'|');
}

ProjectDrawingPainter::ProjectDrawingPainter(std::shared_ptr<const CablePainter> cablePainter,
                                             std::vector<Connector> connectors,
                                             const std::vector<PreparedSingleWire>& singleWires)
    : cablePainter_(std::move(cablePainter)),
      connectors_(std::move(connectors)),
      singleWires_(singleWires),
      state_(std::make_unique<State>()) {}

ProjectDrawingPainter::~ProjectDrawingPainter() {
    // Nobody else can reach the painter now; what a successor shares (the
    // kept layer) lives on with it.
    struct Released {
        std::shared_ptr<const CablePainter> cable;
        std::vector<Connector> connectors;
        std::vector<PreparedSingleWire> singleWires;
        std::unique_ptr<State> state;
    };
    releaseLater(std::make_shared<const Released>(
        Released{std::move(cablePainter_), std::move(connectors_), std::move(singleWires_), std::move(state_)}));
}

const ProjectDrawingPainter::Composition& ProjectDrawingPainter::composition() const {
    std::call_once(state_->compositionOnce, [this] {
        Composition composition;
        place(composition);
        std::array<std::shared_ptr<const KeptRoutes>, 2> inherited;
        {
            std::lock_guard lock(state_->layerMutex);
            inherited = std::exchange(state_->inheritedRoutes, {});
        }
        prepareSharedConnectorComposition(composition, inherited);
        {
            std::lock_guard lock(state_->layerMutex);
            state_->keptRoutes = composition.keptRoutes;
        }
        // What painting a wire or a route reads besides its own values: the
        // ends of the wire that routes leave, the wire a route is drawn as
        // (the first placed one of its id).
        QHash<QString, const PreparedSingleWire*> firstPlaced;
        for (const auto& placed : composition.placed) {
            const QString& id = placed->wire.id;
            composition.routedEnds.push_back(
                {composition.routeKeys.contains(endpointKey(ConductorEndpointReference::singleWire(id, CableSide::a))),
                 composition.routeKeys.contains(endpointKey(ConductorEndpointReference::singleWire(id, CableSide::b)))});
            if (!firstPlaced.contains(id)) firstPlaced.insert(id, &placed->wire);
        }
        for (const auto& route : composition.routes)
            composition.routeWires.push_back(firstPlaced.value(route.endpoint.memberId, nullptr));

        std::optional<QRectF> bounds;
        if (cablePainter_) bounds = cablePainter_->productionVisualBounds();
        for (const auto& placed : composition.placed)
            bounds = bounds ? rectUnion(*bounds, placed->visualBounds()) : placed->visualBounds();
        for (const auto& route : composition.routes) {
            const QRectF grown = inflatedRect(route.path.boundingRect(), kRouteBoundsGrowth);
            bounds = bounds ? rectUnion(*bounds, grown) : grown;
        }
        for (const auto& visual : composition.connectorVisuals)
            bounds = bounds ? rectUnion(*bounds, visual.assembly->bounds) : visual.assembly->bounds;
        composition.bounds = bounds.value_or(QRectF());
        state_->composition = std::make_shared<const Composition>(std::move(composition));
    });
    return *state_->composition;
}

void ProjectDrawingPainter::place(Composition& composition) const {
    if (singleWires_.empty()) return;
    std::optional<QRectF> cableBounds;
    if (cablePainter_) cableBounds = cablePainter_->productionVisualBounds();
    double top = cableBounds ? cableBounds->bottom() + kGapBelowCable : 0;
    const double centreX = cableBounds ? cableBounds->center().x() : 0;
    for (const PreparedSingleWire& wire : singleWires_) {
        auto placed = std::make_shared<PlacedSingleWire>(PlacedSingleWire{
            .wire = wire,
            .offset = QPointF(centreX - wire.bounds.center().x(), top - wire.bounds.top()),
        });
        top = placed->visualBounds().bottom() + kGapBetweenWires;
        composition.placed.push_back(std::move(placed));
    }
}

// A route found for a connected end: its ends (relative to the end it
// leaves), where its search looked (where its plain curve runs, where
// that met something also where the bent routes run) and what lay there
// (relative to the same end), and the waypoint's cell it found. Ends
// alike elsewhere on the sheet (the single wires moved together with the
// cable's bounds) with the same things where the search looked have the
// same answer.
struct ProjectDrawingPainter::KeptRoute {
    QPointF span;
    double arrival = 0;
    double halfWidth = 0;
    QRectF region;
    std::vector<QRectF> near;
    std::optional<ConnectorRouteCell> cell;

    std::size_t endsHash() const;
    // Alike but for the rounding of a move.
    bool sameEnds(const KeptRoute& other) const {
        constexpr double same = 1e-6;
        return std::abs(span.x() - other.span.x()) <= same && std::abs(span.y() - other.span.y()) <= same &&
               arrival == other.arrival && halfWidth == other.halfWidth;
    }
};

// The routes a layer found, shared with its successors, found by their
// ends.
struct ProjectDrawingPainter::KeptRoutes {
    std::vector<KeptRoute> routes;
    std::unordered_multimap<std::size_t, std::size_t> byEnds;

    std::size_t size() const { return routes.size(); }
    void add(KeptRoute route) {
        byEnds.emplace(route.endsHash(), routes.size());
        routes.push_back(std::move(route));
    }
    template <typename Visit>
    void forEachAlike(const KeptRoute& ends, Visit&& visit) const {
        const auto [first, last] = byEnds.equal_range(ends.endsHash());
        for (auto it = first; it != last; ++it)
            if (routes[it->second].sameEnds(ends) && visit(routes[it->second])) return;
    }
};

std::size_t ProjectDrawingPainter::KeptRoute::endsHash() const {
    // Ends a rounding apart hash alike, but at the edges of the steps:
    // those are only searched for again.
    std::size_t hash = 0;
    for (const double value : {span.x(), span.y(), arrival, halfWidth})
        hash ^= std::hash<long long>{}(std::llround(value * 64)) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

namespace {

// The routes carried on for a successor beyond those a layer searched for
// itself.
constexpr std::size_t kLeastKeptRoutes = 16;

// The ends of a route between `ends`, relative to where it leaves.
ProjectDrawingPainter::KeptRoute keptRouteEnds(const ConnectorRouteEnds& ends, double halfWidth) {
    ProjectDrawingPainter::KeptRoute route;
    route.span = ends.to - ends.from;
    route.arrival = ends.arrival;
    route.halfWidth = halfWidth;
    return route;
}

// The rectangles relative to `origin`, in one order whatever order they
// were found in.
std::vector<QRectF> relativeRects(std::vector<QRectF> rects, QPointF origin) {
    for (QRectF& rect : rects) rect.translate(-origin);
    std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) {
        return std::tuple(a.x(), a.y(), a.width(), a.height()) < std::tuple(b.x(), b.y(), b.width(), b.height());
    });
    return rects;
}

// Rectangles alike but for the rounding of a move.
bool sameRects(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    constexpr double same = 1e-6;
    const auto close = [](double x, double y) { return std::abs(x - y) <= same; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!close(a[i].x(), b[i].x()) || !close(a[i].y(), b[i].y()) || !close(a[i].width(), b[i].width()) ||
            !close(a[i].height(), b[i].height()))
            return false;
    return true;
}

}  // namespace

void ProjectDrawingPainter::prepareSharedConnectorComposition(
    Composition& composition, const std::array<std::shared_ptr<const KeptRoutes>, 2>& inherited) const {
    QHash<QString, const PlacedSingleWire*> wiresById;
    for (const auto& placed : composition.placed)
        if (!wiresById.contains(placed->wire.id)) wiresById.insert(placed->wire.id, placed.get());
    QHash<QString, std::size_t> connectorIndex;
    for (std::size_t i = 0; i < connectors_.size(); ++i)
        if (!connectorIndex.contains(connectors_[i].id())) connectorIndex.insert(connectors_[i].id(), i);

    // Connectors the cable drawing places at its ends keep their place;
    // the first assembly of a connector id wins.
    QHash<QString, std::size_t> visualByConnector;
    if (cablePainter_) {
        const std::shared_ptr<const std::vector<PreparedConnectorAssembly>> assemblies =
            cablePainter_->connectorAssembliesForLayout(cablePainter_->drawingLayout());
        for (const PreparedConnectorAssembly& assembly : *assemblies) {
            const QString& id = assembly.housing.connectorId;
            if (!connectorIndex.contains(id) || visualByConnector.contains(id)) continue;
            visualByConnector.insert(id, composition.connectorVisuals.size());
            // Lives as long as the cable layer's assemblies it is one of.
            composition.connectorVisuals.push_back({{assemblies, &assembly}});
        }
    }

    double leftX = 0;
    double rightX = 0;
    bool first = true;
    for (const auto& placed : composition.placed) {
        const double a = placed->endpointAnchor(CableSide::a).x();
        const double b = placed->endpointAnchor(CableSide::b).x();
        leftX = first ? a : std::min(leftX, a);
        rightX = first ? b : std::max(rightX, b);
        first = false;
    }

    const auto placedWireOf = [&](const std::optional<ConductorEndpointReference>& endpoint)
        -> const PlacedSingleWire* {
        if (!endpoint || endpoint->memberKind != ProjectMemberKind::singleWire ||
            endpoint->memberId != endpoint->conductorId)
            return nullptr;
        return wiresById.value(endpoint->memberId, nullptr);
    };

    struct Entry {
        const ConnectorCavity* cavity;
        const PlacedSingleWire* wire;
        ConductorEndpointReference endpoint;
    };
    std::vector<RoutedEnd> routed;
    // The connectors placed here rather than at the cable's ends.
    const std::size_t placedHere = composition.connectorVisuals.size();
    for (const Connector& connector : connectors_) {
        std::vector<Entry> entries;
        for (const ConnectorCavity& cavity : connector.cavities())
            if (const PlacedSingleWire* wire = placedWireOf(cavity.endpoint()))
                entries.push_back({&cavity, wire, *cavity.endpoint()});
        if (entries.empty()) continue;

        if (!visualByConnector.contains(connector.id())) {
            const bool allA = std::all_of(entries.begin(), entries.end(),
                                          [](const Entry& e) { return e.endpoint.side == CableSide::a; });
            const bool allB = std::all_of(entries.begin(), entries.end(),
                                          [](const Entry& e) { return e.endpoint.side == CableSide::b; });
            const CableSide side = allA ? CableSide::a : allB ? CableSide::b : entries.front().endpoint.side;
            std::vector<double> ys;
            std::vector<double> strokeWidths;
            double sumY = 0;
            for (const Entry& entry : entries) {
                const double y = entry.wire->endpointAnchor(entry.endpoint.side).y();
                ys.push_back(y);
                strokeWidths.push_back(entry.wire->wire.strokeWidth);
                sumY += y;
            }
            const double centreY = sumY / double(entries.size());
            const double anchorX = side == CableSide::b ? rightX + kConnectorDistance : leftX - kConnectorDistance;
            PrepareConnectorOptions options{
                .assignedRouteIdForCavity = [&](const ConnectorCavity& cavity) -> std::optional<QString> {
                    if (!placedWireOf(cavity.endpoint())) return std::nullopt;
                    return endpointKey(*cavity.endpoint());
                },
            };
            const PreparedConnector housing =
                prepareConnector(connector, side, strokeWidths, ys, centreY, anchorX, options);
            auto assembly =
                std::make_shared<const PreparedConnectorAssembly>(prepareConnectorAssembly(connector, housing));
            if (side == CableSide::b)
                rightX = assembly->bounds.right() + kConnectorSpacing;
            else
                leftX = assembly->bounds.left() - kConnectorSpacing;
            visualByConnector.insert(connector.id(), composition.connectorVisuals.size());
            composition.connectorVisuals.push_back({std::move(assembly)});
        }

        const PreparedConnector& housing =
            composition.connectorVisuals[visualByConnector.value(connector.id())].assembly->housing;
        const double arrival = housing.direction.x() >= 0 ? -1 : 1;
        for (const Entry& entry : entries) {
            const QPointF* cavityAnchor = housing.cavityAnchorsById.find(entry.cavity->id());
            if (!cavityAnchor) continue;
            const QPointF s = entry.wire->endpointAnchor(entry.endpoint.side);
            const QPointF d(entry.endpoint.side == CableSide::a ? s.x() + kAttachedEndInset
                                                                : s.x() - kAttachedEndInset,
                            s.y());
            composition.routeKeys.insert(endpointKey(entry.endpoint));
            routed.push_back({entry.endpoint, entry.wire, {.from = d, .to = *cavityAnchor, .arrival = arrival},
                              boardOwnerOf(u"connector", connector.id())});
        }
    }

    routeConnectedEnds(composition, routed, placedHere, inherited);
}

void ProjectDrawingPainter::routeConnectedEnds(Composition& composition, const std::vector<RoutedEnd>& routed,
                                               std::size_t placedHere,
                                               const std::array<std::shared_ptr<const KeptRoutes>, 2>& inherited) const {
    // Every route keeps clear of every text on the sheet and of the
    // housings of the other connectors placed here. A route found before
    // for ends alike, where the same things lie, is taken over: the one
    // question where that search looked is asked again and its answer
    // compared. Else the route asks the boards once where its plain curve
    // runs; only a route that meets something there asks once more, where
    // the bent routes it may take run, and searches among those that alone.
    const PlacementBoard board = layerBoard(composition, placedHere);
    const std::shared_ptr<const PlacementBoard> cableBoard = cablePainter_ ? cablePainter_->sceneBoard() : nullptr;
    const BoardKinds keptClearOfHere = board_kinds::texts | BoardKind::connector;
    std::vector<const KeptRoutes*> earlier;
    for (const auto& kept : inherited)
        if (kept) earlier.push_back(kept.get());
    auto keptNow = std::make_shared<KeptRoutes>();
    for (const RoutedEnd& end : routed) {
        const ConnectorRouteSearch search{.halfWidth = end.wire->wire.strokeWidth / 2 + 1};
        const auto near = [&](const QRectF& region) {
            std::vector<QRectF> rects;
            const auto keep = [&](const QRectF& rect, BoardKind) {
                if (rect.intersects(region)) rects.push_back(rect);
            };
            board.forEachNear(region, keptClearOfHere, 0, keep, end.connector);
            if (cableBoard) cableBoard->forEachNear(region, board_kinds::texts, 0, keep);
            return rects;
        };
        KeptRoute kept = keptRouteEnds(end.ends, search.halfWidth);
        const KeptRoute* found = nullptr;
        const auto takeAlike = [&](const KeptRoute& alike) {
            if (sameRects(relativeRects(near(alike.region.translated(end.ends.from)), end.ends.from), alike.near))
                found = &alike;
            return found != nullptr;
        };
        keptNow->forEachAlike(kept, takeAlike);
        const bool keptHere = found != nullptr;
        for (std::size_t i = 0; !found && i < earlier.size(); ++i) earlier[i]->forEachAlike(kept, takeAlike);
        if (found) {
            if (!keptHere) keptNow->add(*found);
            composition.routes.push_back({end.endpoint, connectorRouteFound(end.ends, search, found->cell)});
            continue;
        }
        const QRectF plainRegion = plainConnectorRouteRegion(end.ends, search.halfWidth);
        std::vector<QRectF> onTheWay = near(plainRegion);
        QPainterPath plain = plainConnectorRoute(end.ends);
        if (!connectorRouteMeets(plain, search.halfWidth, RouteObstacles(onTheWay))) {
            kept.region = plainRegion.translated(-end.ends.from);
            kept.near = relativeRects(std::move(onTheWay), end.ends.from);
            keptNow->add(std::move(kept));
            composition.routes.push_back({end.endpoint, std::move(plain)});
            continue;
        }
        ++composition.routesSearched;
        const ConnectorRouteCandidates candidates = connectorRouteCandidates(end.ends, search);
        std::vector<QRectF> searched = near(candidates.region);
        ClearConnectorRoute route = clearConnectorRoute(end.ends, candidates, RouteObstacles(searched), search.halfWidth);
        if (route.waypoint)
            kept.cell = connectorRouteCellOf(end.ends, search, candidates.waypoints[*route.waypoint]);
        kept.region = candidates.region.translated(-end.ends.from);
        kept.near = relativeRects(std::move(searched), end.ends.from);
        keptNow->add(std::move(kept));
        composition.routes.push_back({end.endpoint, std::move(route.path)});
    }
    // What the earlier layers found and this one did not ask again, for a
    // successor that asks it again (an edit undone, a value toggled back),
    // up to as many again as this layer kept.
    const std::size_t most = 2 * keptNow->size() + kLeastKeptRoutes;
    for (const KeptRoutes* kept : earlier)
        for (const KeptRoute& route : kept->routes) {
            if (keptNow->size() >= most) break;
            bool there = false;
            keptNow->forEachAlike(route, [&](const KeptRoute& alike) {
                there = alike.region == route.region && sameRects(alike.near, route.near);
                return there;
            });
            if (!there) keptNow->add(route);
        }
    composition.keptRoutes = std::move(keptNow);
}

PlacementBoard ProjectDrawingPainter::layerBoard(const Composition& composition, std::size_t placedHere) const {
    PlacementBoard board;
    for (const auto& placed : composition.placed) {
        const QString& id = placed->wire.id;
        const bool attachedA =
            composition.routeKeys.contains(endpointKey(ConductorEndpointReference::singleWire(id, CableSide::a)));
        const bool attachedB =
            composition.routeKeys.contains(endpointKey(ConductorEndpointReference::singleWire(id, CableSide::b)));
        for (const QRectF& rect : singleWireTextRects(placed->wire, attachedA, attachedB))
            board.enter(BoardKind::text, rect.translated(placed->offset), SceneLayer::over,
                        boardOwnerOf(u"single wire", id));
    }
    for (std::size_t i = placedHere; i < composition.connectorVisuals.size(); ++i) {
        const PreparedConnectorAssembly& assembly = *composition.connectorVisuals[i].assembly;
        enterRects(board, connectorAssemblyOutlineRects(assembly), BoardKind::connector, SceneLayer::over,
                   boardOwnerOf(u"connector", assembly.housing.connectorId));
    }
    return board;
}

std::set<QString> ProjectDrawingPainter::connectedSingleWireEndpoints() const { return composition().routeKeys; }

std::vector<QRectF> ProjectDrawingPainter::coverOverCable() const {
    std::vector<QRectF> cover;
    if (!cablePainter_) return cover;
    const QRectF cableBounds = cablePainter_->productionVisualBounds();
    const Composition& composition = this->composition();
    QHash<QString, double> strokeWidths;
    for (const auto& placed : composition.placed)
        if (!strokeWidths.contains(placed->wire.id)) strokeWidths.insert(placed->wire.id, placed->wire.strokeWidth);
    for (const PreparedSharedConnectorRoute& route : composition.routes) {
        if (!route.path.boundingRect().intersects(cableBounds)) continue;
        // The route is outlined one unit beyond its stroke on each side.
        const double half = strokeWidths.value(route.endpoint.memberId, 2) / 2 + 1;
        const double length = route.path.length();
        if (!(length > 0) || !std::isfinite(length)) continue;
        const int pieces = std::max(1, int(std::ceil(length / kRoutePieceLength)));
        // Each piece is held by its end points and its middle: a piece of a
        // gentle curve bulges little beyond the chord.
        QPointF from = route.path.pointAtPercent(0);
        for (int i = 1; i <= pieces; ++i) {
            const double end = std::min(length, i * kRoutePieceLength);
            const double middle = ((i - 1) * kRoutePieceLength + end) / 2;
            const QPointF to = route.path.pointAtPercent(route.path.percentAtLength(end));
            const QPointF mid = route.path.pointAtPercent(route.path.percentAtLength(middle));
            const double left = std::min({from.x(), to.x(), mid.x()});
            const double right = std::max({from.x(), to.x(), mid.x()});
            const double top = std::min({from.y(), to.y(), mid.y()});
            const double bottom = std::max({from.y(), to.y(), mid.y()});
            // Below the piece down to the wires: a cable laid out anew
            // moves the wires and with them the route's lower part, which
            // stays within the shadow of its upper part. The curve's control
            // points keep their x while the wire moves down; every point of
            // the curve then keeps its x and moves down with a share of the
            // wire's move, so each place a lower wire gives the route lies
            // straight below where it runs now (while the cable's bounds
            // keep their middle, and with it the wire's x).
            const QRectF piece(QPointF(left - half, top - half), QPointF(right + half, bottom + half));
            if (piece.intersects(cableBounds))
                cover.push_back(QRectF(piece.topLeft(), QPointF(piece.right(), cableBounds.bottom() + kRouteShadowDepth)));
            from = to;
        }
    }
    return cover;
}

void ProjectDrawingPainter::paint(QPainter& canvas, QSizeF size) const {
    paintFittedProduction(*this, canvas, size, productionVisualBounds(), kMaximumScale, kPadding);
}

bool ProjectDrawingPainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    const auto* old = dynamic_cast<const ProjectDrawingPainter*>(&previous);
    return !old || old->cablePainter_ != cablePainter_ || old->placedSingleWires() != placedSingleWires() || old->connectors_ != connectors_;
}

void ProjectDrawingPainter::paintProductionLogical(QPainter& canvas) const {
    if (cablePainter_) cablePainter_->paintProductionLogical(canvas);
    const Composition& composition = this->composition();
    if (paintKeptLayer(canvas)) return;
    // The layer's prepared paths are shared with the painters placing them
    // alike, and a raster engine caches on the paths it draws: one layer is
    // painted directly at a time, whichever threads paint.
    static std::mutex paintingDirectly;
    const std::lock_guard painting(paintingDirectly);
    paintLayer(canvas, composition);
}

// The layer is painted piece by piece, each piece from the painter state
// it starts with: the placed single wires, then the routes, then the
// connectors.
void ProjectDrawingPainter::paintLayer(QPainter& canvas, const Composition& composition) const {
    const std::size_t wires = composition.placed.size();
    const std::size_t routes = composition.routes.size();
    const std::size_t count = wires + routes + composition.connectorVisuals.size();
    // Each piece from the state the layer starts with, as when the pieces
    // are recorded one by one.
    for (std::size_t piece = 0; piece < count; ++piece) {
        const PainterStateScope state(canvas);
        paintPiece(canvas, composition, piece);
    }
}

void ProjectDrawingPainter::paintPiece(QPainter& canvas, const Composition& composition, std::size_t piece) const {
    const std::size_t wires = composition.placed.size();
    const std::size_t routes = composition.routes.size();
    if (piece < wires) {
        const PlacedSingleWire& placed = *composition.placed[piece];
        const PainterStateScope state(canvas);
        canvas.translate(placed.offset);
        const std::array<bool, 2>& routed = composition.routedEnds[piece];
        singleWirePainter_.paint(canvas, placed.wire, routed[0], routed[1]);
    } else if (piece < wires + routes) {
        const PreparedSharedConnectorRoute& route = composition.routes[piece - wires];
        if (const PreparedSingleWire* wire = composition.routeWires[piece - wires])
            singleWirePainter_.paintConnectorRoute(canvas, *wire, route.path);
    } else {
        drawPreparedConnectorAssembly(canvas, *composition.connectorVisuals[piece - wires - routes].assembly);
    }
}

namespace {

bool samePlaced(const std::shared_ptr<const PlacedSingleWire>& a, const std::shared_ptr<const PlacedSingleWire>& b) {
    return a == b || (a && b && a->wire == b->wire && a->offset.x() == b->offset.x() && a->offset.y() == b->offset.y());
}

// A cable-end connector's assembly taken over by the cable layer is the
// same object.
bool sameAssembly(const PreparedProjectConnectorVisual& a, const PreparedProjectConnectorVisual& b) {
    return a.assembly == b.assembly || *a.assembly == *b.assembly;
}

bool sameRoute(const PreparedSharedConnectorRoute& a, const PreparedSharedConnectorRoute& b) {
    if (!(a.endpoint == b.endpoint) || a.path.elementCount() != b.path.elementCount()) return false;
    for (int i = 0; i < a.path.elementCount(); ++i) {
        const QPainterPath::Element& x = a.path.elementAt(i);
        const QPainterPath::Element& y = b.path.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

}  // namespace

// The operations of a layer, recorded piece by piece (see paintPiece), so
// that a layer placed otherwise takes over the recordings of the pieces its
// predecessor placed alike.
struct ProjectDrawingPainter::LayerOperations {
    std::vector<std::shared_ptr<const IndexedRecording>> pieces;
    // How many of the pieces were recorded for it, not taken over.
    std::size_t recorded = 0;
    // The union of the pieces' painted bounds (device coordinates).
    QRectF bounds;

    void replayAll(QPainter& painter) const {
        for (const auto& piece : pieces)
            if (!piece->operations().empty()) piece->replayAll(painter);
    }
    // The operations meeting `area` (device coordinates), in order.
    void replay(QPainter& painter, const QRectF& area) const {
        for (const auto& piece : pieces)
            if (!piece->operations().empty() && piece->bounds().intersects(area)) piece->replay(painter, area);
    }
    // Each operation meeting any of `areas` once, in order: of each piece,
    // those meeting the bounds of the areas it meets (the others among
    // them paint outside the areas).
    void replay(QPainter& painter, const std::vector<QRectF>& areas) const {
        for (const auto& piece : pieces) {
            if (piece->operations().empty()) continue;
            std::optional<QRectF> met;
            for (const QRectF& area : areas)
                if (piece->bounds().intersects(area)) met = met ? rectUnion(*met, area) : area;
            if (met) piece->replay(painter, *met);
        }
    }
    // Whether an operation meets `area`: replay(area) paints something.
    bool meet(const QRectF& area) const {
        return std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) {
            return !piece->operations().empty() && piece->bounds().intersects(area) &&
                   !piece->operationsMeeting(area).empty();
        });
    }
};

// The painter state the layer is painted from that a recording would not
// carry.
struct ProjectDrawingPainter::LayerState {
    QPen pen;
    QBrush brush;
    QFont font;
    QPainter::RenderHints hints;
    double opacity = 1;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QBrush background;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int dpi = 0;

    static LayerState of(const QPainter& canvas, int dpi) {
        return {canvas.pen(),     canvas.brush(),          canvas.font(),       canvas.renderHints(),
                canvas.opacity(), canvas.compositionMode(), canvas.backgroundMode(), canvas.background(),
                canvas.layoutDirection(), dpi};
    }
    void applyTo(QPainter& recorder) const {
        recorder.setRenderHints(hints);
        recorder.setPen(pen);
        recorder.setBrush(brush);
        recorder.setFont(font);
        recorder.setOpacity(opacity);
        recorder.setCompositionMode(mode);
        recorder.setBackgroundMode(backgroundMode);
        recorder.setBackground(background);
        recorder.setLayoutDirection(direction);
    }
    bool operator==(const LayerState& other) const {
        return pen == other.pen && brush == other.brush && font == other.font && hints == other.hints &&
               opacity == other.opacity && mode == other.mode && backgroundMode == other.backgroundMode &&
               background == other.background && direction == other.direction && dpi == other.dpi;
    }
};

// What the layer a new one took the place of recorded, until the new one
// has recorded its own: its pieces placed alike are taken over.
struct ProjectDrawingPainter::EarlierLayer {
    std::shared_ptr<const Composition> composition;
    LayerState state;
    std::shared_ptr<const LayerOperations> operations;
};

// The layer as placed by one composition, shared by the painters that
// place it alike: its operations, recorded at its first raster paint for
// the state and resolution it was painted from.
struct ProjectDrawingPainter::KeptLayer {
    using State = LayerState;

    // The layer painted over a plain background at one device transform.
    // Painting is per pixel: where a canvas still shows that background
    // when the layer comes to be painted, the layer leaves exactly these
    // pixels, so they are copied instead of painted again.
    // What the pixels were painted from and at.
    struct View {
        std::shared_ptr<const LayerOperations> operations;
        QTransform transform;
        QSize size;
        qreal pixelRatio = 1;
        QRgb background = 0;
        QPainter::RenderHints hints;
        bool operator==(const View&) const = default;
        // The same view of other operations.
        bool sameViewAs(const View& other) const {
            return transform == other.transform && size == other.size && pixelRatio == other.pixelRatio &&
                   background == other.background && hints == other.hints;
        }
    };
    struct Raster {
        View view;
        QImage pixels;
    };

    // Where the canvas showed other drawing the layer reaches at the last
    // paint at a view: a box round it in a band of rows, with the canvas's
    // pixels there before the layer was painted and after. Painting is per
    // pixel, so over the same pixels the layer leaves the same again.
    struct Overlaid {
        QRect box;
        QImage under;
        QImage over;
    };
    struct Overlay {
        View view;
        // Top to bottom.
        std::vector<Overlaid> boxes;
    };

    std::shared_ptr<const Composition> composition;
    std::mutex mutex;
    std::optional<State> state;
    std::shared_ptr<const LayerOperations> operations;
    std::optional<EarlierLayer> earlier;
    std::shared_ptr<const Raster> raster;
    std::shared_ptr<const Overlay> overlay;
    // The last view asked for without a raster: a raster is made at a view
    // asked for twice (an edit redrawn where the last one was), not at each
    // step of a zoom.
    std::optional<View> lastAsked;
    // Pixels kept by a layer before this one (the one whose pieces these
    // operations took over, or one before that), else the view that layer
    // was last asked for; and where the pieces that differ from those it
    // kept pixels of paint (device coordinates of the recording; none when
    // they may paint anywhere). Outside there its pixels are these
    // operations' pixels.
    std::shared_ptr<const Raster> earlierRaster;
    std::optional<View> earlierAsked;
    std::optional<std::vector<QRectF>> changed;
    // Whether `raster` was ever made from `earlierRaster`.
    bool derived = false;

    // The layer a painter keeps after what its predecessor kept: that very
    // layer when both place their pieces alike, else a new one that records
    // only the pieces that differ and makes its pixels from the earlier
    // ones where it can.
    static std::shared_ptr<KeptLayer> succeeding(const std::shared_ptr<KeptLayer>& inherited,
                                                 const std::shared_ptr<const Composition>& composition);

    bool placesAlike(const Composition& other) const {
        const Composition& own = *composition;
        return &own == &other ||
               (std::equal(own.placed.begin(), own.placed.end(), other.placed.begin(), other.placed.end(), samePlaced) &&
                std::equal(own.routes.begin(), own.routes.end(), other.routes.begin(), other.routes.end(), sameRoute) &&
                own.connectorVisuals.size() == other.connectorVisuals.size() &&
                std::equal(own.connectorVisuals.begin(), own.connectorVisuals.end(), other.connectorVisuals.begin(),
                           [](const auto& a, const auto& b) { return sameAssembly(a, b); }));
    }
};

std::shared_ptr<ProjectDrawingPainter::KeptLayer> ProjectDrawingPainter::KeptLayer::succeeding(
    const std::shared_ptr<KeptLayer>& inherited, const std::shared_ptr<const Composition>& composition) {
    if (inherited && inherited->placesAlike(*composition)) return inherited;
    auto made = std::make_shared<KeptLayer>();
    made->composition = composition;
    if (!inherited) return made;
    KeptLayer& before = *inherited;
    std::lock_guard lock(before.mutex);
    if (before.operations && before.state) {
        made->earlier = EarlierLayer{before.composition, *before.state, before.operations};
        if (before.raster) {
            made->earlierRaster = before.raster;
            made->changed.emplace();
            made->earlierAsked = before.raster->view;
        } else {
            // It painted from pixels kept before it, never making its own.
            if (before.earlierRaster && before.changed) {
                made->earlierRaster = before.earlierRaster;
                made->changed = before.changed;
            }
            made->earlierAsked = before.lastAsked;
            if (!made->earlierAsked && before.earlierRaster) made->earlierAsked = before.earlierRaster->view;
        }
    } else {
        // Never painted: what it took over is handed on.
        made->earlier = before.earlier;
        made->earlierRaster = before.earlierRaster;
        made->changed = before.changed;
        made->earlierAsked = before.earlierAsked;
    }
    return made;
}

void ProjectDrawingPainter::reuseLayerOf(const ProjectDrawingPainter& previous) const {
    if (&previous == this) return;
    std::shared_ptr<KeptLayer> kept;
    {
        std::lock_guard lock(previous.state_->layerMutex);
        kept = previous.state_->layer ? previous.state_->layer : previous.state_->inheritedLayer;
    }
    std::shared_ptr<const KeptRoutes> routes;
    {
        std::lock_guard lock(previous.state_->layerMutex);
        routes = previous.state_->keptRoutes ? previous.state_->keptRoutes : previous.state_->inheritedRoutes[0];
    }
    std::lock_guard lock(state_->layerMutex);
    // The routes the predecessors searched for, the latest first, until
    // this layer searches its own.
    if (routes && !state_->keptRoutes && state_->inheritedRoutes[0] != routes) {
        state_->inheritedRoutes[1] = std::move(state_->inheritedRoutes[0]);
        state_->inheritedRoutes[0] = std::move(routes);
    }
    if (kept && !state_->layer) state_->inheritedLayer = std::move(kept);
}

void ProjectDrawingPainter::keepPixelsOfEveryView() const {
    std::lock_guard lock(state_->layerMutex);
    state_->keepEveryView = true;
}

bool ProjectDrawingPainter::reusedLayer() const {
    std::lock_guard lock(state_->layerMutex);
    return state_->reusedLayer;
}

std::optional<std::size_t> ProjectDrawingPainter::piecesRecorded() const {
    std::shared_ptr<KeptLayer> layer;
    {
        std::lock_guard lock(state_->layerMutex);
        if (state_->reusedLayer) return 0;
        layer = state_->layer;
    }
    if (!layer) return std::nullopt;
    std::lock_guard lock(layer->mutex);
    if (!layer->operations) return std::nullopt;
    return layer->operations->recorded;
}

bool ProjectDrawingPainter::derivedKeptPixels() const {
    std::shared_ptr<KeptLayer> layer;
    {
        std::lock_guard lock(state_->layerMutex);
        layer = state_->layer;
    }
    if (!layer) return false;
    std::lock_guard lock(layer->mutex);
    return layer->derived;
}

namespace {

// Whether the piece at `index` of each composition's list paints alike.
bool sameWirePiece(const auto& a, const auto& b, std::size_t index) {
    return samePlaced(a.placed[index], b.placed[index]) && a.routedEnds[index] == b.routedEnds[index];
}

bool sameRoutePiece(const auto& a, const auto& b, std::size_t index) {
    const PreparedSingleWire* x = a.routeWires[index];
    const PreparedSingleWire* y = b.routeWires[index];
    return sameRoute(a.routes[index], b.routes[index]) && (x == y || (x && y && *x == *y));
}

}  // namespace

std::shared_ptr<const ProjectDrawingPainter::LayerOperations> ProjectDrawingPainter::recordPieces(
    const Composition& composition, const LayerState& state, const EarlierLayer* earlier,
    std::optional<std::vector<QRectF>>* changed) const {
    // Taken over in their order, the earlier pieces paint every pixel
    // outside the others' bounds as they did.
    std::vector<bool> takenOver(earlier ? earlier->operations->pieces.size() : 0, false);
    // The piece an earlier layer recorded at the same place of the same
    // list, when it paints alike.
    const auto earlierPiece = [&](std::size_t piece) -> std::shared_ptr<const IndexedRecording> {
        if (!earlier) return nullptr;
        const Composition& before = *earlier->composition;
        const std::size_t wires = composition.placed.size();
        const std::size_t routes = composition.routes.size();
        const std::size_t wiresBefore = before.placed.size();
        const std::size_t routesBefore = before.routes.size();
        std::size_t at = 0;
        if (piece < wires) {
            if (piece >= wiresBefore || !sameWirePiece(composition, before, piece)) return nullptr;
            at = piece;
        } else if (piece < wires + routes) {
            const std::size_t route = piece - wires;
            if (route >= routesBefore || !sameRoutePiece(composition, before, route)) return nullptr;
            at = wiresBefore + route;
        } else {
            const std::size_t visual = piece - wires - routes;
            if (visual >= before.connectorVisuals.size() ||
                !sameAssembly(composition.connectorVisuals[visual], before.connectorVisuals[visual]))
                return nullptr;
            at = wiresBefore + routesBefore + visual;
        }
        if (at >= earlier->operations->pieces.size()) return nullptr;
        takenOver[at] = true;
        return earlier->operations->pieces[at];
    };
    std::vector<QRectF> changedBounds;
    bool changedAnywhere = false;
    const auto change = [&](const IndexedRecording& piece) {
        if (piece.operations().empty()) return;
        changedAnywhere = changedAnywhere || !piece.bounded();
        changedBounds.push_back(piece.bounds());
    };
    auto made = std::make_shared<LayerOperations>();
    const std::size_t count =
        composition.placed.size() + composition.routes.size() + composition.connectorVisuals.size();
    made->pieces.reserve(count);
    std::optional<QRectF> bounds;
    for (std::size_t piece = 0; piece < count; ++piece) {
        std::shared_ptr<const IndexedRecording> recording = earlierPiece(piece);
        if (!recording) {
            RecordingPaintDevice recorder(QSize(1, 1), state.dpi);
            {
                QPainter painter(&recorder);
                state.applyTo(painter);
                paintPiece(painter, composition, piece);
            }
            recording = std::make_shared<const IndexedRecording>(recorder.takeOperations());
            ++made->recorded;
            change(*recording);
        }
        if (!recording->operations().empty())
            bounds = bounds ? rectUnion(*bounds, recording->bounds()) : recording->bounds();
        made->pieces.push_back(std::move(recording));
    }
    made->bounds = bounds.value_or(QRectF());
    for (std::size_t at = 0; at < takenOver.size(); ++at)
        if (!takenOver[at]) change(*earlier->operations->pieces[at]);
    if (changed) *changed = changedAnywhere ? std::nullopt : std::optional(std::move(changedBounds));
    return made;
}

bool ProjectDrawingPainter::paintKeptLayer(QPainter& canvas) const {
    const QPaintDevice* device = canvas.device();
    const bool raster = paintsPixels(canvas);
    const int dpi = raster ? device->logicalDpiX() : 0;
    // Kept clips are absolute: a clipped canvas gets the layer painted.
    if (!raster || canvas.hasClipping() || dpi <= 0 || device->logicalDpiY() != dpi) return false;
    std::shared_ptr<KeptLayer> layer;
    {
        std::lock_guard lock(state_->layerMutex);
        if (!state_->layer) {
            state_->layer = KeptLayer::succeeding(state_->inheritedLayer, state_->composition);
            state_->reusedLayer = state_->layer == state_->inheritedLayer;
            state_->inheritedLayer.reset();
        }
        layer = state_->layer;
    }
    const KeptLayer::State state = KeptLayer::State::of(canvas, dpi);
    std::shared_ptr<const LayerOperations> operations;
    {
        std::lock_guard lock(layer->mutex);
        if (layer->operations && layer->state == state) {
            operations = layer->operations;
        } else {
            const EarlierLayer* earlier =
                layer->earlier && layer->earlier->state == state ? &*layer->earlier : nullptr;
            std::optional<std::vector<QRectF>> changed;
            operations = recordPieces(*layer->composition, state, earlier, &changed);
            layer->operations = operations;
            layer->state = state;
            if (!earlier) layer->earlierAsked.reset();
            if (earlier && changed && layer->earlierRaster && layer->changed) {
                // Where these differ from the earlier operations, and where
                // those differed from the ones the pixels were kept of.
                layer->changed->insert(layer->changed->end(), changed->begin(), changed->end());
                constexpr std::size_t kMostChanged = 32;
                if (layer->changed->size() > kMostChanged) {
                    QRectF bounds = layer->changed->front();
                    for (const QRectF& rect : *layer->changed) bounds = rectUnion(bounds, rect);
                    layer->changed = std::vector<QRectF>{bounds};
                }
            } else {
                layer->earlierRaster.reset();
                layer->changed.reset();
            }
            layer->earlier.reset();
            // The pixels kept of the operations before are not these.
            layer->raster.reset();
            layer->lastAsked.reset();
        }
    }
    bool keepEveryView = false;
    {
        std::lock_guard lock(state_->layerMutex);
        keepEveryView = state_->keepEveryView;
    }
    if (!paintOverBackground(canvas, *layer, operations, keepEveryView)) operations->replayAll(canvas);
    return true;
}

namespace {

// The layer's operations painted over the view's background, as large as
// the canvas and under the same transform, so that every pixel is worked
// out exactly as on the canvas.
std::optional<QImage> pixelsOf(const auto& operations, const auto& view, const QImage& canvas) {
    QImage pixels = recycledImage(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) return std::nullopt;
    pixels.fill(view.background);
    pixels.setDevicePixelRatio(view.pixelRatio);
    pixels.setDotsPerMeterX(canvas.dotsPerMeterX());
    pixels.setDotsPerMeterY(canvas.dotsPerMeterY());
    QPainter painter(&pixels);
    painter.setRenderHints(view.hints);
    painter.setTransform(view.transform);
    operations.replayAll(painter);
    return pixels;
}

// The pixels of `pixelsOf` made from an earlier layer's raster at the same
// view, whose operations are these but where `changed` (device
// coordinates of the recording) holds those that differ: elsewhere every
// pixel is painted by the same operations in the same order, so the
// earlier raster's pixels are these. Within each changed region (with
// room for antialiased edges), the background is laid, the operations
// that meet it are painted whole, in order, on an image as large as the
// canvas under the same transform (painted clipped or on a smaller image,
// strokes would cover other pixels), and the region's pixels copied over
// before the next region is painted.
std::optional<QImage> derivedPixels(const auto& earlier, const std::vector<QRectF>& changed, const auto& operations,
                                    const auto& view, const QTransform& toPixels) {
    // A copy of the earlier pixels, in a buffer at hand (the earlier ones
    // stay with the drawing on screen).
    QImage pixels = recycledImage(earlier.pixels.size(), earlier.pixels.format());
    if (pixels.isNull() || pixels.bytesPerLine() != earlier.pixels.bytesPerLine()) return std::nullopt;
    std::memcpy(pixels.bits(), earlier.pixels.constBits(), static_cast<std::size_t>(pixels.sizeInBytes()));
    pixels.setDevicePixelRatio(earlier.pixels.devicePixelRatio());
    pixels.setDotsPerMeterX(earlier.pixels.dotsPerMeterX());
    pixels.setDotsPerMeterY(earlier.pixels.dotsPerMeterY());
    const std::optional<std::vector<QRect>> regions = changedPixelRegions(changed, toPixels, pixels.rect());
    if (!regions) return std::nullopt;
    const RegionRepaint how{
        .transform = view.transform,
        .toPixels = toPixels,
        .pixelRatio = view.pixelRatio,
        .hints = view.hints,
        .layUnder =
            [&view](QImage& scratch, const QRect& region) {
                for (int y = region.top(); y <= region.bottom(); ++y) {
                    QRgb* row = reinterpret_cast<QRgb*>(scratch.scanLine(y));
                    std::fill(row + region.left(), row + region.right() + 1, view.background);
                }
            },
        .paint = [&operations](QPainter& painter, const QRectF& area) { operations.replay(painter, area); },
    };
    if (!repaintRegions(pixels, *regions, how)) return std::nullopt;
    return pixels;
}

// Rows are looked at in bands of this many: a box round the pixels showing
// other drawing in each, so that the layer is painted over those pixels
// and not over all between them.
constexpr int kBandRows = 16;

// Within `region` of `image`, a box round the pixels other than
// `background` and those of `also` (within `region`) in each band of rows
// (counted from the image's top), top to bottom, none where there are
// none.
std::vector<QRect> boxesRound(const QImage& image, const QRect& region, QRgb background, const QRect& also = {}) {
    std::vector<QRect> boxes;
    for (int band = region.top() - region.top() % kBandRows; band <= region.bottom(); band += kBandRows) {
        int left = region.right() + 1;
        int right = region.left() - 1;
        int top = -1;
        int bottom = -1;
        const int first = std::max(band, region.top());
        const int last = std::min(band + kBandRows - 1, region.bottom());
        for (int y = first; y <= last; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            int from = region.left();
            while (from <= region.right() && row[from] == background) ++from;
            if (from > region.right()) continue;
            int to = region.right();
            while (row[to] == background) --to;
            left = std::min(left, from);
            right = std::max(right, to);
            if (top < 0) top = y;
            bottom = y;
        }
        const QRect extra = also & QRect(QPoint(region.left(), first), QPoint(region.right(), last));
        QRect box = top >= 0 ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
        box |= extra;
        if (!box.isEmpty()) boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

bool ProjectDrawingPainter::paintOverBackground(QPainter& canvas, KeptLayer& layer,
                                                const std::shared_ptr<const LayerOperations>& recording,
                                                bool keepEveryView) {
    const LayerOperations& operations = *recording;
    // Only on an image, mapped from the world without a view between, and
    // blended plainly.
    QImage* image = paintedImage(canvas);
    if (image == nullptr || canvas.viewTransformEnabled() || canvas.opacity() != 1 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (image->isNull() || image->format() != QImage::Format_ARGB32_Premultiplied ||
        qint64(image->width()) * image->height() > SceneRasterCache::maximumPixels)
        return false;
    const QTransform transform = canvas.worldTransform();
    // To the image's pixels (a high-resolution image scales the world).
    const QTransform toPixels = canvas.deviceTransform();
    const QRectF bounds = toPixels.mapRect(operations.bounds);
    if (!isFiniteRect(bounds) || !toPixels.isInvertible()) return false;
    // Two pixels more on every side for antialiased edges.
    const QRect region = bounds.toAlignedRect().adjusted(-2, -2, 2, 2) & image->rect();
    if (region.isEmpty()) return false;
    // The canvas's background as its first pixel shows it (the margin round
    // a fitted drawing); another colour there only leaves fewer pixels to
    // copy.
    const auto rowOf = [](const QImage& of, int y) { return reinterpret_cast<const QRgb*>(of.constScanLine(y)); };
    const KeptLayer::View view{.operations = recording,
                               .transform = transform,
                               .size = image->size(),
                               .pixelRatio = image->devicePixelRatio(),
                               .background = rowOf(*image, 0)[0],
                               .hints = canvas.renderHints()};

    std::shared_ptr<const KeptLayer::Raster> raster;
    std::shared_ptr<const KeptLayer::Raster> earlier;
    std::optional<std::vector<QRectF>> changed;
    std::shared_ptr<const KeptLayer::Overlay> overlay;
    {
        std::lock_guard lock(layer.mutex);
        if (layer.overlay && layer.overlay->view == view) overlay = layer.overlay;
        if (layer.raster && layer.raster->view == view) {
            raster = layer.raster;
        } else if (layer.earlierRaster && layer.earlierRaster->view.sameViewAs(view)) {
            earlier = layer.earlierRaster;
            changed = layer.changed;
        } else if (!keepEveryView && layer.lastAsked != view &&
                   !(layer.earlierAsked && layer.earlierAsked->sameViewAs(view))) {
            // Neither asked for twice nor an edit redrawn where the layer
            // before it was.
            layer.lastAsked = view;
            return false;
        }
    }
    // Where the canvas shows anything but the background, the layer is
    // painted over it: the operations that meet those pixels give there what
    // painting them all would. Everywhere else its pixels are copied.
    std::vector<QRect> boxes = boxesRound(*image, region, view.background);
    QRect covered;
    for (const QRect& box : boxes) covered |= box;
    if (!raster && earlier && changed) {
        // Where the canvas shows the background, only the changed
        // regions' pixels are not the earlier ones.
        QRect changedRegion;
        for (const QRectF& rect : *changed) {
            const QRectF mapped = toPixels.mapRect(rect);
            changedRegion |= isFiniteRect(mapped) ? mapped.toAlignedRect().adjusted(-2, -2, 2, 2) & region : region;
        }
        // All within the other drawing's bounds: the earlier pixels are
        // copied but where they differ, which is painted over with the
        // other drawing, and this layer's own made when read.
        if (covered.contains(changedRegion) || changedRegion.isEmpty()) {
            raster = earlier;
            if (!changedRegion.isEmpty()) boxes = boxesRound(*image, region, view.background, changedRegion);
        }
    }
    if (!raster) {
        std::optional<QImage> pixels;
        if (earlier && changed) pixels = derivedPixels(*earlier, *changed, operations, view, toPixels);
        const bool derived = pixels.has_value();
        if (!pixels) pixels = pixelsOf(operations, view, *image);
        if (!pixels) return false;
        auto made = std::make_shared<const KeptLayer::Raster>(KeptLayer::Raster{view, std::move(*pixels)});
        std::lock_guard lock(layer.mutex);
        layer.raster = made;
        layer.lastAsked.reset();
        layer.earlierRaster.reset();
        layer.earlierAsked.reset();
        layer.changed.reset();
        layer.derived = layer.derived || derived;
        raster = std::move(made);
    }

    const QTransform toRecording = toPixels.inverted();
    // The box in the recording's coordinates, a pixel more all round.
    const auto areaOf = [&](const QRect& box) { return toRecording.mapRect(QRectF(box).adjusted(-1, -1, 1, 1)); };
    // Boxes no operation meets keep the canvas's pixels; those the last
    // paint at this view painted over the same pixels get what it gave;
    // the others are painted.
    auto made = std::make_shared<KeptLayer::Overlay>();
    made->view = view;
    std::vector<QRectF> painted;
    std::size_t reused = 0;
    const std::vector<KeptLayer::Overlaid> none;
    const std::vector<KeptLayer::Overlaid>& kept = overlay ? overlay->boxes : none;
    std::size_t before = 0;
    for (const QRect& box : boxes) {
        while (before < kept.size() && kept[before].box.top() < box.top()) ++before;
        if (before < kept.size() && kept[before].box == box && samePixelsAt(*image, box.topLeft(), kept[before].under)) {
            made->boxes.push_back(kept[before]);
            ++reused;
            continue;
        }
        const QRectF area = areaOf(box);
        if (!operations.meet(area)) continue;
        made->boxes.push_back({box, image->copy(box), QImage()});
        painted.push_back(area);
    }
    operations.replay(canvas, painted);
    for (KeptLayer::Overlaid& box : made->boxes) {
        if (box.over.isNull()) {
            box.over = image->copy(box.box);
        } else {
            copyPixelsAt(*image, box.box.topLeft(), box.over);
        }
    }
    if (reused < made->boxes.size() || !overlay) {
        std::lock_guard lock(layer.mutex);
        layer.overlay = std::move(made);
    }
    // Outside the boxes, the kept pixels.
    const auto copy = [&](int y, int from, int to) {
        if (from > to) return;
        std::memcpy(reinterpret_cast<QRgb*>(image->scanLine(y)) + from, rowOf(raster->pixels, y) + from,
                    static_cast<std::size_t>(to - from + 1) * sizeof(QRgb));
    };
    auto box = boxes.begin();
    for (int y = region.top(); y <= region.bottom(); ++y) {
        while (box != boxes.end() && box->bottom() < y) ++box;
        if (box == boxes.end() || box->top() > y) {
            copy(y, region.left(), region.right());
        } else {
            copy(y, region.left(), box->left() - 1);
            copy(y, box->right() + 1, region.right());
        }
    }
    return true;
}

}  // namespace veltrion
