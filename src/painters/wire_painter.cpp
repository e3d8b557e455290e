#include "painters/wire_painter.h"

#include "rendering/drawing_part.h"

#include "painters/dimension_placement.h"
#include "painters/prepared_electrical_splice_routes.h"
#include "painters/prepared_splice_reference_label.h"
#include "painters/wire_heat_shrinks.h"
#include "painters/wire_paths.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/path_metrics.h"
#include "utils/parallel_for.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace veltrion {

namespace {

constexpr double missingTerminationLength = 15;
constexpr double individualShieldDimensionDistance = 22;

const WireTermination& bareTermination() {
    static const WireTermination termination;
    return termination;
}

bool isNonEmpty(const QRectF& rect) { return rect.left() < rect.right() && rect.top() < rect.bottom(); }

template <typename T>
void append(std::vector<T>& target, const std::vector<T>& source) {
    target.insert(target.end(), source.begin(), source.end());
}

bool isStrippedOrTinned(TerminationType type) {
    return type == TerminationType::stripped || type == TerminationType::tinned;
}

// What a dimension of one wire end is compared by: two wires whose ends
// measure, look and terminate alike share one dimension. The y is left out.
struct WireDimensionSignature {
    double value = 0;
    double startX = 0;
    double endX = 0;
    double breakoutLengthMm = 0;
    double coreLengthMm = 0;
    TerminationType terminationType = TerminationType::none;
    bool insulated = false;
    double terminationLengthMm = 0;
    std::optional<double> stripLengthMm{};
    std::optional<double> tinningLengthMm{};
    std::optional<double> drawnStripLength{};
    std::optional<double> drawnTinningLength{};
    bool stripLengthUnknown = false;
    bool connected = false;
    bool consumed = false;

    // Reals compare numerically, so a NaN equals nothing.
    friend bool operator==(const WireDimensionSignature&, const WireDimensionSignature&) = default;
};

struct WireDimensionCandidate {
    int wireIndex = 0;
    CableSide side = CableSide::a;
    WireDimensionKind kind = WireDimensionKind::breakout;
    WireDimensionSignature signature;
};

constexpr std::array<WireDimensionKind, 5> allKinds{WireDimensionKind::breakout, WireDimensionKind::core,
                                                   WireDimensionKind::strip, WireDimensionKind::tinned,
                                                   WireDimensionKind::tin};

std::size_t sideIndex(CableSide side) { return side == CableSide::a ? 0 : 1; }

// The fallback for a wire index beyond the wire list.
constexpr double fallbackBreakout = 80;
constexpr double fallbackCore = 15;
constexpr double fallbackCrossSectionMm2 = 1;

QString fallbackWireId(int index) { return QStringLiteral("fallback-wire-%1").arg(index); }

// What the painter reads of one wire.
struct WireView {
    QString id;
    double left = 0;
    double right = 0;
    double coreLeft = 0;
    double coreRight = 0;
    double strokeWidth = 0;
    QString label;
};

}  // namespace

QPen wireStrokePen(const WireColor& color, double width, double startX, double endX, double y) {
    const std::vector<ArgbColor>& colors = color.colors();
    if (colors.size() >= 2) {
        const std::size_t n = colors.size();
        std::vector<GradientStop> stops;
        stops.reserve(12 * n);
        const double last = static_cast<double>(12 * n - 1);
        for (std::size_t j = 0; j < 12; ++j) {
            for (std::size_t k = 0; k < n; ++k) {
                stops.push_back({static_cast<double>(n * j + k) / last, argbColor(colors[k])});
            }
        }
        const QLinearGradient gradient =
            linearGradient(QPointF(startX, y), QPointF(endX, y), stops, GradientTileMode::repeat);
        return strokePen(QBrush(gradient), StrokeStyle{width, Qt::RoundCap});
    }
    const QColor plain = colors.empty() ? QColor(Qt::black) : argbColor(colors.front());
    return strokePen(plain, width, Qt::RoundCap);
}

std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const QPainterPath& path, const std::vector<const PreparedGroupWireRouting*>& routings) {
    const std::optional<PathContour> contour = firstPathContour(path);
    return normalPathStretchesOutsideRoutings(contour ? &*contour : nullptr, routings, &path);
}

std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const PathContour* contour, const std::vector<const PreparedGroupWireRouting*>& routings,
    const QPainterPath* path) {
    std::vector<QPainterPath> stretches;
    if (!contour) return std::nullopt;
    const double length = contour->length();
    std::vector<std::pair<double, double>> intervals;
    for (const PreparedGroupWireRouting* routing : routings) {
        const double start = std::clamp(routing->replacedStartDistance, 0.0, length);
        const double end = std::clamp(routing->replacedEndDistance, 0.0, length);
        if (end > start) intervals.emplace_back(start, end);
    }
    std::sort(intervals.begin(), intervals.end(),
              [](const auto& lhs, const auto& rhs) { return lhs.first < rhs.first; });
    double cursor = 0;
    for (const auto& [start, end] : intervals) {
        if (start > cursor) stretches.push_back(contour->extract(cursor, start));
        cursor = std::max(cursor, end);
    }
    if (cursor < length) {
        const bool whole = cursor == 0 && path != nullptr && contour->isWholeOf(*path);
        stretches.push_back(whole ? *path : contour->extract(cursor, length));
    }
    return stretches;
}

namespace {

void drawStretches(QPainter& canvas, const std::optional<std::vector<QPainterPath>>& stretches, const QPen& pen) {
    if (!stretches) return;
    const PainterStateScope state(canvas);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    for (const QPainterPath& stretch : *stretches) canvas.drawPath(stretch);
}

}  // namespace

void drawNormalPathOutsideRoutings(QPainter& canvas, const QPainterPath& path, const QPen& pen,
                                   const std::vector<const PreparedGroupWireRouting*>& routings) {
    drawStretches(canvas, normalPathStretchesOutsideRoutings(path, routings), pen);
}

WirePainter::WirePainter(WirePainterInputs inputs) : inputs_(std::move(inputs)) {}

double WirePainter::wireEndX(CableSide side) const {
    return side == CableSide::a ? inputs_.jacketLeft - wireEndOffset : inputs_.jacketRight + wireEndOffset;
}

std::vector<GroupHeatShrinkBundleGeometry> WirePainter::groupHeatShrinkBundleGeometries(CableSide side) const {
    return veltrion::groupHeatShrinkBundleGeometries(inputs_.wireGroups, inputs_.twistedReplacements, side);
}

std::vector<GroupHeatShrinkShieldGeometry> WirePainter::groupHeatShrinkShieldGeometries(CableSide side) const {
    return veltrion::groupHeatShrinkShieldGeometries(inputs_.wireGroups, inputs_.groupShields, side);
}

std::vector<PreparedGroupHeatShrink> WirePainter::paint(QPainter& canvas, QSizeF size,
                                                        const std::vector<double>& wireYPositions) {
    const WirePainterInputs& in = inputs_;
    const int wireCount = std::max(0, in.wireCount);
    const double centreY = size.height() / 2;
    const double drawingWidth = size.width();
    const std::array<CableSide, 2> sides{CableSide::a, CableSide::b};

    // 1. Outputs cleared; each side's connector.
    placedDimensions.clear();
    wireObstacleBounds.clear();
    heatShrinkBounds.clear();
    wirePieceObstacles = {};
    preparedSplices.clear();
    spliceRouteObstacles.clear();
    spliceConnectionAnchors.clear();
    wirePathsBySide.clear();
    freeWireIdsBySide.clear();
    preparedShieldTerminations.clear();
    preparedIndividualShields.clear();

    std::array<const PreparedConnector*, 2> connectorOf{nullptr, nullptr};
    for (const CableSide side : sides) {
        for (const PreparedConnector& connector : in.connectors) {
            if (connector.side == side) {
                connectorOf[sideIndex(side)] = &connector;
                break;
            }
        }
    }

    // Per-wire inputs with their defaults. A wire beyond the list is drawn
    // as a stand-in with default lengths; it is no model wire and takes no
    // id from the wires' id allocator.
    auto colorAt = [&](int i) -> const WireColor& {
        static const WireColor none(QString(), {});
        if (in.wireColors.empty()) return none;
        return in.wireColors[std::min<std::size_t>(static_cast<std::size_t>(i), in.wireColors.size() - 1)];
    };
    std::vector<WireView> wireAt;
    wireAt.reserve(static_cast<std::size_t>(wireCount));
    std::vector<std::shared_ptr<Wire>> wireList;
    for (int i = 0; i < wireCount; ++i) {
        if (static_cast<std::size_t>(i) < in.wires.size() && in.wires[i]) {
            const Wire& wire = *in.wires[i];
            wireAt.push_back({wire.id(), wire.left, wire.right, wire.coreLeft, wire.coreRight,
                              wireInsulationStrokeWidth(wire), effectiveWireLabel(i, wire, in.labelMode)});
            wireList.push_back(in.wires[i]);
        } else {
            wireAt.push_back({fallbackWireId(i), fallbackBreakout, fallbackBreakout, fallbackCore, fallbackCore,
                              wireInsulationStrokeWidthForArea(fallbackCrossSectionMm2),
                              effectiveWireLabelFromValue(i, u"", in.labelMode)});
        }
    }
    auto terminationAt = [&](CableSide side, int i) -> const WireTermination& {
        const auto& list = side == CableSide::a ? in.terminationsA : in.terminationsB;
        if (static_cast<std::size_t>(i) < list.size() && list[i]) return *list[i];
        return bareTermination();
    };
    auto terminationLengthAt = [&](CableSide side, int i) {
        const auto& list = side == CableSide::a ? in.terminationLengthsA : in.terminationLengthsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : missingTerminationLength;
    };
    auto preparationAt = [&](CableSide side, int i) -> std::optional<PreparedConductorPreparation> {
        const auto& list = side == CableSide::a ? in.preparationsA : in.preparationsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : std::nullopt;
    };
    auto yAt = [&](int i) {
        return static_cast<std::size_t>(i) < wireYPositions.size() ? wireYPositions[i] : centreY;
    };
    auto holdsInCavity = [&](CableSide side, const QString& wireId) {
        const PreparedConnector* connector = connectorOf[sideIndex(side)];
        return connector != nullptr && connector->cavityAnchorsByRouteId.contains(wireId);
    };

    // 2. Wire label rectangles of both sides.
    std::array<std::vector<QRectF>, 2> labelRects;
    for (const CableSide side : sides) {
        const double direction = side == CableSide::a ? -1 : 1;
        std::vector<QRectF>& rects = labelRects[sideIndex(side)];
        rects.reserve(static_cast<std::size_t>(wireCount));
        for (int i = 0; i < wireCount; ++i) {
            const WireView& wire = wireAt[i];
            if (holdsInCavity(side, wire.id)) {
                rects.emplace_back(0, 0, 0, 0);
                continue;
            }
            const WireTermination& termination = terminationAt(side, i);
            const double length = terminationLengthAt(side, i);
            const std::optional<PreparedConductorPreparation> preparation = preparationAt(side, i);
            const bool prepared = preparation.has_value() && !terminationHasBarrel(termination.type());
            double coreLength = 0;
            if (prepared) {
                coreLength = preparation->drawnStripLength > 0 ? preparation->drawnStripLength
                             : preparation->stripLengthUnknown ? 10
                                                               : 0;
            } else {
                coreLength = isStrippedOrTinned(termination.type()) ? length
                             : side == CableSide::a                 ? wire.coreLeft
                                                                    : wire.coreRight;
            }
            const WireTermination strippedTermination(WireTerminationOptions{TerminationType::stripped, false});
            const WireTermination& labelTermination =
                prepared && termination.type() == TerminationType::none ? strippedTermination : termination;
            rects.push_back(wirePositionLabelBounds(wire.label, in.labelMode,
                                                    labelTermination, coreLength, direction, drawingWidth,
                                                    wireEndX(side), yAt(i)));
        }
    }
    for (const CableSide side : sides) {
        for (const QRectF& rect : labelRects[sideIndex(side)]) {
            if (isNonEmpty(rect)) wireObstacleBounds.push_back(rect);
        }
    }

    // 3. + 4. Base paths, paints, lane y and stroke widths.
    WirePathMap pathsA;
    WirePathMap pathsB;
    QHash<QString, QPen> pens;
    WireValueMap laneYs;
    WireValueMap strokeWidths;
    QHash<QString, double> strokeWidthHash;
    for (int i = 0; i < wireCount; ++i) {
        const WireView& wire = wireAt[i];
        const double y = yAt(i);
        const double width = wire.strokeWidth;
        pens.insert(wire.id, wireStrokePen(colorAt(i), width, wireEndX(CableSide::a), wireEndX(CableSide::b), y));
        pathsA.insert(wire.id, wirePathForSide(CableSide::a, centreY, in.jacketLeft, wireEndX(CableSide::a), y));
        pathsB.insert(wire.id, wirePathForSide(CableSide::b, centreY, in.jacketRight, wireEndX(CableSide::b), y));
        laneYs.insert(wire.id, y);
        strokeWidths.insert(wire.id, width);
        strokeWidthHash.insert(wire.id, width);
    }

    // 5. Twisted replacements.
    for (const auto& [id, path] : in.twistedReplacements.pathsByWireIdA) pathsA.insert(id, path);
    for (const auto& [id, path] : in.twistedReplacements.pathsByWireIdB) pathsB.insert(id, path);

    // 6. Lead-ins into connector cavities.
    // How far the drawn assembly (backshell, boot) reaches towards the cable
    // from the housing's inner end: a wire seated in no cavity stops before it.
    auto frontReach = [&](const PreparedConnector& housing) {
        for (const PreparedConnectorAssembly& assembly : in.connectorAssemblies) {
            if (assembly.housing.side != housing.side) continue;
            return housing.side == CableSide::a ? assembly.bounds.right() - housing.anchor.x()
                                                : housing.anchor.x() - assembly.bounds.left();
        }
        return 0.0;
    };
    // A wire joined in a splice keeps its own path here: the splice is placed
    // on it and reroutes it.
    auto withSplicedKept = [&](CableSide side, const WirePathMap& before, WirePathMap after) {
        for (const ElectricalSplice& splice : in.splices) {
            for (const SpliceConnection& connection : splice.connections()) {
                if (connection.side() != side || connectorOf[sideIndex(side)]->cavityAnchorsByRouteId.contains(
                                                     connection.wireId())) {
                    continue;
                }
                if (const QPainterPath* path = before.find(connection.wireId())) after.insert(connection.wireId(), *path);
            }
        }
        return after;
    };
    if (connectorOf[0] != nullptr) {
        pathsA = withSplicedKept(CableSide::a, pathsA,
                                 connectorEntryPaths(*connectorOf[0], pathsA, frontReach(*connectorOf[0])));
    }
    if (connectorOf[1] != nullptr) {
        pathsB = withSplicedKept(CableSide::b, pathsB,
                                 connectorEntryPaths(*connectorOf[1], pathsB, frontReach(*connectorOf[1])));
    }

    // 7. Splices.
    auto occupiedIds = [&](CableSide side) {
        QSet<QString> ids;
        if (const PreparedConnector* connector = connectorOf[sideIndex(side)]) {
            for (const auto& entry : connector->cavityAnchorsByRouteId) ids.insert(entry.first);
        }
        return ids;
    };
    const QRectF bodySpan(QPointF(in.jacketLeft, 0), QPointF(in.jacketRight, size.height()));
    const WirePathsBySide basePaths{{CableSide::a, pathsA}, {CableSide::b, pathsB}};
    for (const ElectricalSplicePreparationResult& result :
         prepareElectricalSplices(bodySpan, basePaths, occupiedIds(CableSide::a), occupiedIds(CableSide::b),
                                  in.splices, wireList)) {
        if (result.prepared()) preparedSplices.push_back(*result.prepared());
    }

    // 8. Splice routes: the final paths.
    QSet<QString> twistedIds;
    for (const auto& group : in.wireGroups) {
        if (group && group->hasTwistedConstruction()) {
            for (const QString& id : group->wireIds) twistedIds.insert(id);
        }
    }
    QHash<QString, QPointF> seamA;
    QHash<QString, QPointF> seamB;
    for (const auto& [id, y] : laneYs) {
        seamA.insert(id, QPointF(in.jacketLeft, y));
        seamB.insert(id, QPointF(in.jacketRight, y));
    }
    const PreparedElectricalSpliceRoutes routesA =
        applyPreparedElectricalSpliceRoutes(twistedIds, seamA, CableSide::a, pathsA, preparedSplices);
    const PreparedElectricalSpliceRoutes routesB =
        applyPreparedElectricalSpliceRoutes(twistedIds, seamB, CableSide::b, pathsB, preparedSplices);
    spliceRouteObstacles = routesA.obstacleRects;
    append(spliceRouteObstacles, routesB.obstacleRects);
    for (const auto& [connection, anchor] : routesA.anchorsByConnection) spliceConnectionAnchors.insert(connection, anchor);
    for (const auto& [connection, anchor] : routesB.anchorsByConnection) spliceConnectionAnchors.insert(connection, anchor);
    wirePathsBySide.insert(CableSide::a, routesA.pathsByWireId);
    wirePathsBySide.insert(CableSide::b, routesB.pathsByWireId);
    const WirePathMap& finalA = *wirePathsBySide.find(CableSide::a);
    const WirePathMap& finalB = *wirePathsBySide.find(CableSide::b);
    auto finalPaths = [&](CableSide side) -> const WirePathMap& { return side == CableSide::a ? finalA : finalB; };
    // Every final path measured once, side by side, for the group sleeves,
    // the strokes and the pieces that labels and dimensions keep clear of.
    finalPieces_.reset(new const std::array<WirePathPieces, 2>{WirePathPieces(finalA), WirePathPieces(finalB)});
    const std::array<WirePathPieces, 2>& finalPieces = *finalPieces_;
    for (const WirePathPieces& pieces : finalPieces) pieces.measureAll();

    // 9. Individual wire shields.
    for (int i = 0; i < wireCount; ++i) {
        if (static_cast<std::size_t>(i) >= in.individualShieldSpecs.size() || !in.individualShieldSpecs[i]) continue;
        const WireView& wire = wireAt[i];
        for (const CableSide side : sides) {
            const QPainterPath* path = finalPaths(side).find(wire.id);
            if (path == nullptr) continue;
            std::optional<PreparedIndividualWireShield> shield = prepareIndividualWireShield(
                *in.individualShieldSpecs[i], side, wire.id, *path, wire.strokeWidth);
            if (shield) preparedIndividualShields.push_back(std::move(*shield));
        }
    }

    // 10. Shield terminations.
    {
        std::vector<PreparedShieldTermination> sideA = prepareShieldTerminations(
            in.connectorAssemblies, finalA, in.groupShields, in.overallShield, CableSide::a, in.shieldTerminationsA);
        const std::vector<PreparedShieldTermination> sideB = prepareShieldTerminations(
            in.connectorAssemblies, finalB, in.groupShields, in.overallShield, CableSide::b, in.shieldTerminationsB);
        append(sideA, sideB);
        preparedShieldTerminations = std::move(sideA);
    }

    // 11. Wires consumed by a splice on each side.
    std::array<QSet<QString>, 2> consumedIds;
    for (const PreparedElectricalSplice& splice : preparedSplices) {
        for (const auto& entry : splice.anchorsByConnection()) {
            consumedIds[sideIndex(splice.side())].insert(entry.first.wireId());
        }
    }

    // 12. Group heat shrinks.
    std::vector<PreparedGroupHeatShrink> groupHeatShrinks;
    for (const CableSide side : sides) {
        std::vector<GroupHeatShrinkWireGeometry> geometries;
        geometries.reserve(static_cast<std::size_t>(wireCount));
        for (int i = 0; i < wireCount; ++i) {
            const WireView& wire = wireAt[i];
            const QPainterPath* path = finalPaths(side).find(wire.id);
            geometries.push_back({wire.id, path != nullptr ? *path : QPainterPath(),
                                  side == CableSide::a ? wire.left : wire.right, wire.strokeWidth,
                                  path != nullptr ? finalPieces[sideIndex(side)].firstContourOf(wire.id) : nullptr});
        }
        append(groupHeatShrinks,
               prepareGroupHeatShrinks(groupHeatShrinkBundleGeometries(side),
                                       side == CableSide::a ? in.heatShrinksA : in.heatShrinksB,
                                       groupHeatShrinkShieldGeometries(side), side, geometries));
    }

    // 13. Heat-shrink bounds.
    std::unordered_map<QString, const WireView*> wireById;
    for (int i = 0; i < wireCount; ++i) wireById.emplace(wireAt[i].id, &wireAt[i]);
    heatShrinkBounds = in.cableHeatShrinkBounds;
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) heatShrinkBounds.push_back(sleeve.sleeveBounds);
    for (const CableSide side : sides) {
        const std::vector<HeatShrink>& heatShrinks = side == CableSide::a ? in.heatShrinksA : in.heatShrinksB;
        if (heatShrinks.empty()) continue;
        for (const auto& [id, path] : finalPaths(side)) {
            const auto found = wireById.find(id);
            if (found == wireById.end()) continue;
            const double length = side == CableSide::a ? found->second->left : found->second->right;
            for (const PreparedWireHeatShrink& sleeve : prepareWireHeatShrinksForWire(heatShrinks, id, path, length)) {
                heatShrinkBounds.push_back(sleeve.bounds);
            }
        }
    }


    // 14. Splice reference labels.
    {
        std::vector<QRectF> obstacles;
        for (const CableSide side : sides) {
            for (const QRectF& rect : labelRects[sideIndex(side)]) {
                if (isNonEmpty(rect)) obstacles.push_back(rect);
            }
        }
        append(obstacles, heatShrinkBounds);
        for (const PreparedConnectorAssembly& assembly : in.connectorAssemblies) append(obstacles, assembly.obstacles);
        preparedSplices = prepareElectricalSpliceReferenceLabels(
            bodySpan, {&finalPieces[0], &finalPieces[1]}, obstacles, preparedSplices, strokeWidthHash);
    }

    // 15. + 16. Obstacles of connectors, splices and shield terminations.
    // At each connector: the assembly's obstacles, and the pieces of the
    // wires entering it, worked out where a dimension looks.
    std::array<std::vector<QRectF>, 2> connectorObstacles;
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> connectorWirePieces;
    // The same of a side without a connector, only for the texts placed
    // after the wires.
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> looseWirePieces;
    std::array<std::vector<QRectF>, 2> spliceObstacles;
    std::array<std::vector<QRectF>, 2> shieldTerminationObstacles;
    // Each side reads only its own pieces: both at once.
    parallelFor(
        2,
        [&](std::size_t s) {
            const CableSide side = sides[s];
            const PreparedConnector* connector = connectorOf[s];
            if (!connector) {
                looseWirePieces[s] = std::make_shared<ConnectorWirePieceObstacles>(finalPieces[s], strokeWidths);
                return;
            }
            std::optional<std::vector<QRectF>> assemblyObstacles;
            for (const PreparedConnectorAssembly& assembly : in.connectorAssemblies) {
                if (assembly.housing.side == side) {
                    assemblyObstacles = assembly.obstacles;
                    break;
                }
            }
            connectorObstacles[s] = assemblyObstacles ? *assemblyObstacles : std::vector<QRectF>{connector->bounds};
            connectorWirePieces[s] = std::make_shared<ConnectorWirePieceObstacles>(finalPieces[s], strokeWidths);
        },
        1);
    for (std::size_t s = 0; s < 2; ++s) {
        wirePieceObstacles[s] = connectorWirePieces[s] ? connectorWirePieces[s] : looseWirePieces[s];
    }
    for (const CableSide side : sides) {
        const std::size_t s = sideIndex(side);
        for (const PreparedElectricalSplice& splice : preparedSplices) {
            if (splice.side() == side) append(spliceObstacles[s], splice.obstacleRects());
        }
        for (const PreparedShieldTermination& termination : preparedShieldTerminations) {
            if (termination.side == side) append(shieldTerminationObstacles[s], termination.obstacleRects);
        }
    }

    // 17. Bounds of the hardware at free wire ends.
    std::array<std::vector<QRectF>, 2> freeHardwareBounds;
    for (const CableSide side : sides) {
        const std::size_t s = sideIndex(side);
        const auto& terminations = side == CableSide::a ? in.terminationsA : in.terminationsB;
        for (int i = 0; i < wireCount; ++i) {
            if (static_cast<std::size_t>(i) >= wireYPositions.size() ||
                static_cast<std::size_t>(i) >= terminations.size()) {
                continue;
            }
            const WireView& wire = wireAt[i];
            const WireTermination& termination = terminationAt(side, i);
            const TerminationType type = termination.type();
            if (type == TerminationType::none || isStrippedOrTinned(type)) continue;
            if (consumedIds[s].contains(wire.id) || holdsInCavity(side, wire.id)) continue;
            const double direction = side == CableSide::a ? -1 : 1;
            freeHardwareBounds[s].push_back(
                terminationVisualBounds(termination, side == CableSide::a ? wire.coreLeft : wire.coreRight, direction)
                    .translated(wireEndX(side), wireYPositions[i]));
        }
    }

    // 18. Splice obstacles join the wire obstacles.
    append(wireObstacleBounds, spliceObstacles[0]);
    append(wireObstacleBounds, spliceObstacles[1]);

    // 19. Wires, outside the stretches their group sleeves route.
    std::array<std::unordered_map<QString, std::vector<const PreparedGroupWireRouting*>>, 2> routingsByWire;
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            routingsByWire[sideIndex(sleeve.side)][routing.wireId].push_back(&routing);
        }
    }
    const std::vector<const PreparedGroupWireRouting*> noRoutings;
    auto routingsOf = [&](CableSide side, const QString& id) -> const std::vector<const PreparedGroupWireRouting*>& {
        const auto& map = routingsByWire[sideIndex(side)];
        const auto found = map.find(id);
        return found == map.end() ? noRoutings : found->second;
    };
    {
        // The stretches cut out first (on this thread: it is mostly writing
        // memory never touched before, which several threads would contend
        // for), then drawn in order.
        struct DrawnWire {
            const QString* id;
            QPen pen;
            const QPainterPath* pathA;
            const QPainterPath* pathB;
            std::optional<std::vector<QPainterPath>> stretchesA;
            std::optional<std::vector<QPainterPath>> stretchesB;
        };
        std::vector<DrawnWire> drawn;
        for (const auto& [id, path] : finalA) {
            const auto pen = pens.constFind(id);
            if (pen == pens.constEnd()) continue;
            drawn.push_back({&id, *pen, &path, finalB.find(id), std::nullopt, std::nullopt});
        }
        for (DrawnWire& wire : drawn) {
            wire.stretchesA = normalPathStretchesOutsideRoutings(
                finalPieces[0].firstContourOf(*wire.id), routingsOf(CableSide::a, *wire.id), wire.pathA);
            if (wire.pathB) {
                wire.stretchesB = normalPathStretchesOutsideRoutings(
                    finalPieces[1].firstContourOf(*wire.id), routingsOf(CableSide::b, *wire.id), wire.pathB);
            }
        }
        if (WireStrokes* kept = in.keepWireStrokesApart ? in.keepWireStrokesApart(canvas) : nullptr) {
            const auto keep = [&](std::optional<std::vector<QPainterPath>>& stretches, const QPen& pen,
                                  const QString& id) {
                if (!stretches) return;
                // Joins reach out to the miter limit times half the width.
                const double reach = pen.widthF() / 2 * std::max(1.0, pen.miterLimit()) + 1;
                for (QPainterPath& stretch : *stretches) {
                    const QRectF bounds = stretch.controlPointRect().adjusted(-reach, -reach, reach, reach);
                    kept->strokes.push_back({std::move(stretch), pen, bounds, id});
                }
            };
            for (DrawnWire& wire : drawn) {
                keep(wire.stretchesA, wire.pen, *wire.id);
                keep(wire.stretchesB, wire.pen, *wire.id);
            }
        } else {
            for (const DrawnWire& wire : drawn) {
                const DrawingPartScope part(canvas, DrawingPartKind::wire, *wire.id);
                drawStretches(canvas, wire.stretchesA, wire.pen);
                drawStretches(canvas, wire.stretchesB, wire.pen);
            }
        }
    }

    // 20. Individual wire shields.
    for (const PreparedIndividualWireShield& shield : preparedIndividualShields) drawIndividualWireShield(canvas, shield);

    // 21. The routed stretches, then the group sleeves over them.
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            const auto pen = pens.constFind(routing.wireId);
            if (pen == pens.constEnd()) continue;
            const DrawingPartScope part(canvas, DrawingPartKind::wire, routing.wireId);
            const PainterStateScope state(canvas);
            canvas.setPen(*pen);
            canvas.setBrush(Qt::NoBrush);
            canvas.drawPath(routing.path);
        }
    }
    drawGroupHeatShrinks(canvas, groupHeatShrinks);

    // 22. Wire-end dimension candidates and the groups of equal ones.
    std::array<std::vector<std::optional<WireEndDimensionLayout>>, 2> endLayouts;
    endLayouts[0].assign(static_cast<std::size_t>(wireCount), std::nullopt);
    endLayouts[1].assign(static_cast<std::size_t>(wireCount), std::nullopt);
    std::vector<WireDimensionCandidate> candidates;
    auto stripKind = [](const std::optional<PreparedConductorPreparation>& preparation,
                        const WireTermination& termination) {
        return (preparation && preparation->validStripLengthMm) || termination.type() == TerminationType::stripped
                   ? WireDimensionKind::strip
                   : WireDimensionKind::tinned;
    };
    if (in.showDimensionLabels) {
        for (int i = 0; i < wireCount; ++i) {
            const WireView& wire = wireAt[i];
            for (const CableSide side : sides) {
                const std::size_t s = sideIndex(side);
                const WireTermination& termination = terminationAt(side, i);
                const double terminationLength = terminationLengthAt(side, i);
                const std::optional<PreparedConductorPreparation> preparation = preparationAt(side, i);
                const bool connected = holdsInCavity(side, wire.id);
                const bool consumed = consumedIds[s].contains(wire.id);
                const double breakoutLength = side == CableSide::a ? wire.left : wire.right;
                const double coreLength = side == CableSide::a ? wire.coreLeft : wire.coreRight;
                const WireEndDimensionLayout layout = wireEndDimensionLayout(WireEndDimensionRequest{
                    .drawingTexts = in.drawingTexts,
                    .lengthSystem = in.lengthSystem,
                    .preparation = preparation,
                    .showStripTinningLengths = in.showStripTinningLengths,
                    .side = side,
                    .termination = &termination,
                    .jacketEdgeX = side == CableSide::a ? in.jacketCutLeft : in.jacketCutRight,
                    .coreLengthMm = coreLength,
                    .terminationLengthMm = terminationLength,
                    .wireEndX = wireEndX(side),
                    .breakoutLengthMm = breakoutLength,
                    .wireY = yAt(i),
                    .wireLabelRect = labelRects[s][i],
                    .sideLabelRects = labelRects[s],
                });
                endLayouts[s][i] = layout;
                auto add = [&](WireDimensionKind kind, const std::optional<LinearDimensionLayout>& dimension) {
                    if (!dimension) return;
                    WireDimensionSignature signature{
                        .value = dimension->value,
                        .startX = dimension->start.x(),
                        .endX = dimension->end.x(),
                        .breakoutLengthMm = kind == WireDimensionKind::breakout ? breakoutLength : 0,
                        .coreLengthMm = kind == WireDimensionKind::core ? coreLength : 0,
                        .terminationType = termination.type(),
                        .insulated = termination.insulated(),
                        .terminationLengthMm = kind == WireDimensionKind::breakout ? 0 : terminationLength,
                        .connected = connected,
                        .consumed = consumed,
                    };
                    const bool stripRow = kind == WireDimensionKind::strip || kind == WireDimensionKind::tinned ||
                                          kind == WireDimensionKind::tin;
                    if (stripRow && preparation) {
                        signature.stripLengthMm = preparation->validStripLengthMm;
                        signature.tinningLengthMm = preparation->validTinningLengthMm;
                        signature.drawnStripLength = preparation->drawnStripLength;
                        signature.drawnTinningLength = preparation->drawnTinningLength;
                        signature.stripLengthUnknown = preparation->stripLengthUnknown;
                    }
                    candidates.push_back({i, side, kind, signature});
                };
                if (!consumed) add(WireDimensionKind::breakout, layout.breakout);
                if (connected || consumed) continue;
                add(WireDimensionKind::core, layout.core);
                add(stripKind(preparation, termination), layout.strip);
                add(WireDimensionKind::tin, layout.tin);
            }
        }
    }
    std::array<std::array<std::optional<HomogeneousWireDimensionGroup>, 5>, 2> groups;
    for (const CableSide side : sides) {
        for (const WireDimensionKind kind : allKinds) {
            std::vector<const WireDimensionCandidate*> matching;
            for (const WireDimensionCandidate& candidate : candidates) {
                if (candidate.side == side && candidate.kind == kind) matching.push_back(&candidate);
            }
            if (matching.size() < 2) continue;
            const bool equal = std::all_of(matching.begin(), matching.end(), [&](const WireDimensionCandidate* c) {
                return c->signature == matching.front()->signature;
            });
            if (!equal) continue;
            const int count = static_cast<int>(matching.size());
            groups[sideIndex(side)][static_cast<std::size_t>(kind)] =
                HomogeneousWireDimensionGroup{matching[static_cast<std::size_t>(count / 2)]->wireIndex, count};
        }
    }

    // Placement against everything placed so far; the group-shield
    // dimensions count as placed from the start.
    PlacedDimensions placed(in.groupDimensions);
    // The wire pieces at each connector are many and shared by every wire of
    // that side: prepared for placement once.
    std::array<std::optional<SharedDimensionObstacles>, 2> sharedSlots;
    // The labels placed before the wires are shared the same way: many
    // wire ends, few labels near each.
    for (std::size_t s = 0; s < 2; ++s) {
        std::vector<QRectF> shared = connectorObstacles[s];
        append(shared, in.labelBounds);
        sharedSlots[s].emplace(shared, connectorWirePieces[s]);
    }
    const std::array<const SharedDimensionObstacles*, 2> sharedConnectorObstacles{&*sharedSlots[0], &*sharedSlots[1]};
    // A breakout dimension shared by several wires stands for the whole fan
    // of its side, and its text is wide: at a side without a connector the
    // wires' pieces are obstacles to it too (as at a connector), so it is
    // moved lane by lane beyond the fan instead of lying on it.
    std::array<std::optional<SharedDimensionObstacles>, 2> fanSlots;
    for (std::size_t s = 0; s < 2; ++s) {
        if (connectorWirePieces[s] || !groups[s][static_cast<std::size_t>(WireDimensionKind::breakout)]) continue;
        fanSlots[s].emplace(in.labelBounds,
                            std::make_shared<ConnectorWirePieceObstacles>(finalPieces[s], strokeWidths));
    }
    const SharedDimensionObstacles noSharedObstacles;
    auto place = [&](const LinearDimensionLayout& layout, const std::vector<QRectF>& occupied, double direction,
                     const SharedDimensionObstacles& shared) {
        const LinearDimensionLayout result =
            placeDimensionClearOfHeatShrinks(layout, shared, occupied, placed, heatShrinkBounds, direction);
        placed.add(result);
        placedDimensions.push_back(result);
        return result;
    };
    auto placeGroup = [&](const std::vector<LinearDimensionLayout>& dimensions,
                          const std::vector<std::vector<QRectF>>& occupied, double targetY) {
        std::vector<LinearDimensionLayout> result;
        if (dimensions.empty()) return result;
        if (dimensions.size() == 1) {
            result.push_back(place(dimensions.front(), occupied.front(), 1, noSharedObstacles));
            return result;
        }
        result = placeWireEndDimensionGroup(dimensions, occupied, placed, heatShrinkBounds,
                                            QRectF(QPointF(0, 0), size), targetY);
        placed.add(result);
        append(placedDimensions, result);
        return result;
    };

    // 23. Per wire: sleeves, terminations, label, dimensions.
    const QString coreCaption = in.drawingTexts.text(u"core", QStringLiteral("Core")) + u' ';
    const QString stripCaption = in.drawingTexts.text(u"strip", QStringLiteral("Strip")) + u' ';
    const QString tinnedCaption = in.drawingTexts.text(u"tinned", QStringLiteral("Tinned")) + u' ';
    const QString tinCaption = in.drawingTexts.text(u"tin", QStringLiteral("Tin")) + u' ';
    const QString shieldCaption = in.drawingTexts.text(u"shield", QStringLiteral("Shield"));
    const WireTermination noTermination;
    for (int i = 0; i < wireCount; ++i) {
        const WireView& wire = wireAt[i];
        const DrawingPartScope part(canvas, DrawingPartKind::wire, wire.id);
        const double y = yAt(i);
        std::array<const WireTermination*, 2> terminations{&terminationAt(CableSide::a, i),
                                                          &terminationAt(CableSide::b, i)};
        std::array<std::optional<PreparedConductorPreparation>, 2> preparations{preparationAt(CableSide::a, i),
                                                                                preparationAt(CableSide::b, i)};
        std::array<double, 2> coreLengths{};
        std::array<bool, 2> connected{};
        std::array<bool, 2> consumed{};
        std::array<bool, 2> free{};
        for (const CableSide side : sides) {
            const std::size_t s = sideIndex(side);
            const TerminationType type = terminations[s]->type();
            if (preparations[s] && !terminationHasBarrel(type)) {
                coreLengths[s] = preparations[s]->drawnStripLength;
            } else if (isStrippedOrTinned(type)) {
                coreLengths[s] = terminationLengthAt(side, i);
            } else {
                coreLengths[s] = side == CableSide::a ? wire.coreLeft : wire.coreRight;
            }
            connected[s] = holdsInCavity(side, wire.id);
            consumed[s] = consumedIds[s].contains(wire.id);
            free[s] = !connected[s] && !consumed[s];
            if (free[s]) {
                QSet<QString>* ids = freeWireIdsBySide.find(side);
                if (ids == nullptr) {
                    freeWireIdsBySide.insert(side, QSet<QString>{wire.id});
                } else {
                    ids->insert(wire.id);
                }
            }
        }
        const QString label = wire.label;

        if (const QPainterPath* path = finalA.find(wire.id)) {
            drawWireHeatShrinks(canvas, in.heatShrinksA, wire.id, *path, wire.left);
        }
        if (const QPainterPath* path = finalB.find(wire.id)) {
            drawWireHeatShrinks(canvas, in.heatShrinksB, wire.id, *path, wire.right);
        }

        // A free end on a side with a connector lies under its housing (the
        // wire, seated in no cavity, stops short of it): its hardware and
        // label would only stick out of the housing's edges, so neither is
        // drawn there.
        const std::array<bool, 2> drawn{free[0] && connectorOf[0] == nullptr, free[1] && connectorOf[1] == nullptr};
        const WireTermination& drawnA = drawn[0] ? *terminations[0] : noTermination;
        const WireTermination& drawnB = drawn[1] ? *terminations[1] : noTermination;
        drawWireTerminations(canvas, drawnA, drawnB, drawn[0] ? preparations[0] : std::nullopt,
                             drawn[1] ? preparations[1] : std::nullopt, y, wireEndX(CableSide::a),
                             wireEndX(CableSide::b), drawn[0] ? coreLengths[0] : 0, drawn[1] ? coreLengths[1] : 0);
        if (drawn[0] || drawn[1]) {
            drawWireLabel(canvas, label, in.labelMode, drawnA, drawnB, drawn[0], y, wireEndX(CableSide::a),
                          wireEndX(CableSide::b), drawingWidth, drawn[0] ? coreLengths[0] : 0,
                          drawn[1] ? coreLengths[1] : 0, drawn[1]);
        }

        if (!in.showDimensionLabels) continue;

        auto selected = [&](CableSide side, WireDimensionKind kind,
                            const std::optional<LinearDimensionLayout>& layout) -> std::optional<LinearDimensionLayout> {
            if (!layout) return std::nullopt;
            const auto& group = groups[sideIndex(side)][static_cast<std::size_t>(kind)];
            if (!group) return layout;
            if (group->representativeWireIndex != i) return std::nullopt;
            return withWireDimensionMultiplicity(group->count, *layout, in.drawingTexts, kind, in.lengthSystem);
        };
        auto firstWithPrefix = [](const std::vector<LinearDimensionLayout>& layouts,
                                  const QString& prefix) -> std::optional<LinearDimensionLayout> {
            for (const LinearDimensionLayout& layout : layouts) {
                if (layout.text.startsWith(prefix)) return layout;
            }
            return std::nullopt;
        };

        std::vector<std::optional<LinearDimensionLayout>> toDraw;
        for (const CableSide side : sides) {
            const std::size_t s = sideIndex(side);
            const std::optional<WireEndDimensionLayout>& layout = endLayouts[s][i];
            if (!layout) {
                toDraw.insert(toDraw.end(), 4, std::nullopt);
                continue;
            }
            std::optional<LinearDimensionLayout> breakout = selected(side, WireDimensionKind::breakout, layout->breakout);
            if (!consumed[s] && breakout) {
                std::vector<QRectF> occupied = spliceObstacles[s];
                append(occupied, shieldTerminationObstacles[s]);
                const bool shared = groups[s][static_cast<std::size_t>(WireDimensionKind::breakout)].has_value();
                breakout = place(*breakout, occupied, 1,
                                 shared && fanSlots[s] ? *fanSlots[s] : *sharedConnectorObstacles[s]);
            } else {
                breakout.reset();
            }
            std::vector<LinearDimensionLayout> placedGroup;
            if (free[s]) {
                std::vector<LinearDimensionLayout> dimensions;
                for (const std::optional<LinearDimensionLayout>& dimension :
                     {selected(side, WireDimensionKind::core, layout->core),
                      selected(side, stripKind(preparations[s], *terminations[s]), layout->strip),
                      selected(side, WireDimensionKind::tin, layout->tin)}) {
                    if (dimension) dimensions.push_back(*dimension);
                }
                std::vector<QRectF> occupied = shieldTerminationObstacles[s];
                append(occupied, freeHardwareBounds[s]);
                append(occupied, in.labelBounds);
                // The free end of a side with a connector lies under it.
                append(occupied, connectorObstacles[s]);
                placedGroup = placeGroup(dimensions, std::vector<std::vector<QRectF>>(dimensions.size(), occupied), y);
            }
            std::optional<LinearDimensionLayout> strip = firstWithPrefix(placedGroup, stripCaption);
            if (!strip) strip = firstWithPrefix(placedGroup, tinnedCaption);
            toDraw.push_back(breakout);
            toDraw.push_back(firstWithPrefix(placedGroup, coreCaption));
            toDraw.push_back(strip);
            toDraw.push_back(firstWithPrefix(placedGroup, tinCaption));
        }

        for (const PreparedIndividualWireShield& shield : preparedIndividualShields) {
            if (shield.wireId != wire.id) continue;
            const double k = (y > centreY || std::isnan(y)) ? 1 : -1;
            const double lineY = y + individualShieldDimensionDistance * k;
            const LinearDimensionLayout layout{
                .start = QPointF(shield.startPoint.x(), lineY),
                .end = QPointF(shield.endPoint.x(), lineY),
                .text = shieldCaption + u' ' + formatLengthDisplay(in.lengthSystem, shield.lengthMm),
                .value = shield.lengthMm,
                .labelOffset = 0,
                .labelCenterX = std::nullopt,
                .startExtensionOrigin = shield.startPoint,
                .endExtensionOrigin = shield.endPoint,
            };
            std::vector<QRectF> occupied = wireObstacleBounds;
            for (const PreparedIndividualWireShield& other : preparedIndividualShields) occupied.push_back(other.bounds);
            const std::size_t s = sideIndex(shield.side);
            append(occupied, spliceObstacles[s]);
            append(occupied, shieldTerminationObstacles[s]);
            toDraw.push_back(place(layout, occupied, k, *sharedConnectorObstacles[s]));
        }

        for (const std::optional<LinearDimensionLayout>& dimension : toDraw) {
            if (dimension) drawLinearDimension(canvas, *dimension);
        }
    }

    // 24. Splice circles; their reference labels come later in the scene.
    for (const PreparedElectricalSplice& splice : preparedSplices) drawPreparedElectricalSplice(canvas, splice);

    return groupHeatShrinks;
}

}  // namespace veltrion
