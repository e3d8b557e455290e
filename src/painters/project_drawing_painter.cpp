#include "painters/project_drawing_painter.h"

#include "painters/production_viewport_transform.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/enum_info.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
    : cablePainter_(std::move(cablePainter)), connectors_(std::move(connectors)), singleWires_(singleWires) {}

const ProjectDrawingPainter::Composition& ProjectDrawingPainter::composition() const {
    std::call_once(compositionOnce_, [this] {
        Composition composition;
        place(composition);
        prepareSharedConnectorComposition(composition);

        std::optional<QRectF> bounds;
        if (cablePainter_) bounds = cablePainter_->productionVisualBounds();
        for (const auto& placed : composition.placed)
            bounds = bounds ? rectUnion(*bounds, placed->visualBounds()) : placed->visualBounds();
        for (const auto& route : composition.routes) {
            const QRectF grown = inflatedRect(route.path.boundingRect(), kRouteBoundsGrowth);
            bounds = bounds ? rectUnion(*bounds, grown) : grown;
        }
        for (const auto& visual : composition.connectorVisuals)
            bounds = bounds ? rectUnion(*bounds, visual.assembly.bounds) : visual.assembly.bounds;
        composition.bounds = bounds.value_or(QRectF());
        composition_ = std::move(composition);
    });
    return *composition_;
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

void ProjectDrawingPainter::prepareSharedConnectorComposition(Composition& composition) const {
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
        for (auto& assembly : cablePainter_->prepareConnectorAssembliesForLayout(cablePainter_->drawingLayout())) {
            const QString id = assembly.housing.connectorId;
            if (!connectorIndex.contains(id) || visualByConnector.contains(id)) continue;
            visualByConnector.insert(id, composition.connectorVisuals.size());
            composition.connectorVisuals.push_back({std::move(assembly)});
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
            PreparedConnectorAssembly assembly = prepareConnectorAssembly(connector, housing);
            if (side == CableSide::b)
                rightX = assembly.bounds.right() + kConnectorSpacing;
            else
                leftX = assembly.bounds.left() - kConnectorSpacing;
            visualByConnector.insert(connector.id(), composition.connectorVisuals.size());
            composition.connectorVisuals.push_back({std::move(assembly)});
        }

        const PreparedConnector& housing = composition.connectorVisuals[visualByConnector.value(connector.id())].assembly.housing;
        const double f = housing.direction.x() >= 0 ? -1 : 1;
        for (const Entry& entry : entries) {
            const QPointF* cavityAnchor = housing.cavityAnchorsById.find(entry.cavity->id());
            if (!cavityAnchor) continue;
            const QPointF s = entry.wire->endpointAnchor(entry.endpoint.side);
            const QPointF d(entry.endpoint.side == CableSide::a ? s.x() + kAttachedEndInset
                                                                : s.x() - kAttachedEndInset,
                            s.y());
            const QPointF t = *cavityAnchor;
            const double e = std::max(std::abs(t.x() - d.x()) * 0.45, 24.0);
            QPainterPath path(d);
            path.cubicTo(QPointF(t.x() >= d.x() ? d.x() + e : d.x() - e, d.y()),
                         QPointF(t.x() + f * std::min(e, 36.0), t.y()), t);
            composition.routeKeys.insert(endpointKey(entry.endpoint));
            composition.routes.push_back({entry.endpoint, std::move(path)});
        }
    }
}

std::set<QString> ProjectDrawingPainter::connectedSingleWireEndpoints() const { return composition().routeKeys; }

bool ProjectDrawingPainter::hasRoute(const QString& wireId, CableSide side) const {
    return composition().routeKeys.contains(endpointKey(ConductorEndpointReference::singleWire(wireId, side)));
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
    QHash<QString, const PreparedSingleWire*> wiresById;
    for (const auto& placed : composition.placed) {
        {
            const PainterStateScope state(canvas);
            canvas.translate(placed->offset);
            singleWirePainter_.paint(canvas, placed->wire, hasRoute(placed->wire.id, CableSide::a),
                                     hasRoute(placed->wire.id, CableSide::b));
        }
        if (!wiresById.contains(placed->wire.id)) wiresById.insert(placed->wire.id, &placed->wire);
    }
    for (const auto& route : composition.routes)
        if (const PreparedSingleWire* wire = wiresById.value(route.endpoint.memberId, nullptr))
            singleWirePainter_.paintConnectorRoute(canvas, *wire, route.path);
    for (const auto& visual : composition.connectorVisuals) drawPreparedConnectorAssembly(canvas, visual.assembly);
}

}  // namespace veltrion
