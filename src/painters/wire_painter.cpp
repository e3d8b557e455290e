#include "painters/wire_painter.h"

#include "painters/wire_paint_placement.h"
#include "painters/wire_paint_run.h"

#include "painters/drawn_wire_crossings.h"

#include "painters/board_entries.h"

#include "rendering/drawing_part.h"

#include "painters/cable_heat_shrinks.h"
#include "painters/connector_entry_paths.h"
#include "painters/dimension_placement.h"
#include "painters/prepared_electrical_splice_routes.h"
#include "painters/prepared_splice_reference_label.h"
#include "painters/wire_heat_shrinks.h"
#include "painters/wire_path_pieces.h"
#include "painters/wire_paths.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "rendering/rect_grid.h"
#include "rendering/rect_index.h"
#include "rendering/recording_paint_device.h"
#include "utils/parallel_for.h"
#include "utils/same_bits.h"
#include "utils/text.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace veltrion {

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

namespace {

// The outline colour of single wires, and how far a light wire's edge
// reaches beyond its stroke on either side: half a unit, which shows on
// paper and leaves a thin wire its colour.
constexpr ArgbColor lightWireEdgeColor = 0xFF263238;
constexpr double lightWireEdgeWidth = 0.5;

// Whether a colour hardly stands out on white paper: a contrast with white
// below 1.6 (white 1, yellow 1.07, a mid green 3.4), or mostly see-through.
bool hardlyShowsOnPaper(const QColor& color) {
    if (color.alphaF() < 0.5) return true;
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
                             0.0722 * linear(color.blueF());
    return 1.05 / (luminance + 0.05) < 1.6;
}

bool hardlyShowsOnPaper(const QPen& pen) {
    const QBrush brush = pen.brush();
    if (const QGradient* gradient = brush.gradient()) {
        const QGradientStops stops = gradient->stops();
        return std::any_of(stops.begin(), stops.end(),
                           [](const QGradientStop& stop) { return hardlyShowsOnPaper(stop.second); });
    }
    return hardlyShowsOnPaper(brush.color());
}

}  // namespace

void strokeWirePath(QPainter& canvas, const QPainterPath& path, const QPen& pen) {
    if (hardlyShowsOnPaper(pen)) {
        QPen edge = pen;
        edge.setBrush(argbColor(lightWireEdgeColor));
        edge.setWidthF(pen.widthF() + 2 * lightWireEdgeWidth);
        canvas.setPen(edge);
        canvas.drawPath(path);
    }
    canvas.setPen(pen);
    canvas.drawPath(path);
}

std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const QPainterPath& path, const std::vector<const PreparedGroupWireRouting*>& routings) {
    const std::optional<PathContour> contour = firstPathContour(path);
    return normalPathStretchesOutsideRoutings(contour ? &*contour : nullptr, routings, &path);
}

namespace {

// The stretches of a contour of `length` that the routings replace (each
// routing's start to end distance, clamped), in the order of their starts.
std::vector<std::pair<double, double>> routedIntervals(double length,
                                                       const std::vector<const PreparedGroupWireRouting*>& routings) {
    std::vector<std::pair<double, double>> intervals;
    for (const PreparedGroupWireRouting* routing : routings) {
        const double start = std::clamp(routing->replacedStartDistance, 0.0, length);
        const double end = std::clamp(routing->replacedEndDistance, 0.0, length);
        if (end > start) intervals.emplace_back(start, end);
    }
    std::sort(intervals.begin(), intervals.end(),
              [](const auto& lhs, const auto& rhs) { return lhs.first < rhs.first; });
    return intervals;
}

bool sameIntervals(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return sameBits(x.first, y.first) && sameBits(x.second, y.second);
    });
}

std::vector<QPainterPath> stretchesOutside(const PathContour& contour,
                                           const std::vector<std::pair<double, double>>& intervals,
                                           const QPainterPath* path) {
    std::vector<QPainterPath> stretches;
    const double length = contour.length();
    double cursor = 0;
    for (const auto& [start, end] : intervals) {
        if (start > cursor) stretches.push_back(contour.extract(cursor, start));
        cursor = std::max(cursor, end);
    }
    if (cursor < length) {
        const bool whole = cursor == 0 && path != nullptr && contour.isWholeOf(*path);
        stretches.push_back(whole ? *path : contour.extract(cursor, length));
    }
    return stretches;
}

}  // namespace

std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const PathContour* contour, const std::vector<const PreparedGroupWireRouting*>& routings,
    const QPainterPath* path) {
    if (!contour) return std::nullopt;
    return stretchesOutside(*contour, routedIntervals(contour->length(), routings), path);
}

namespace {

void drawStretches(QPainter& canvas, const std::optional<std::vector<QPainterPath>>& stretches, const QPen& pen) {
    if (!stretches) return;
    const PainterStateScope state(canvas);
    canvas.setBrush(Qt::NoBrush);
    for (const QPainterPath& stretch : *stretches) strokeWirePath(canvas, stretch, pen);
}

}  // namespace

void drawNormalPathOutsideRoutings(QPainter& canvas, const QPainterPath& path, const QPen& pen,
                                   const std::vector<const PreparedGroupWireRouting*>& routings) {
    drawStretches(canvas, normalPathStretchesOutsideRoutings(path, routings), pen);
}

WirePainter::WirePainter(WirePainterInputs inputs) : inputs_(std::move(inputs)) {}

double WirePainter::wireEndX(CableSide side) const {
    return wire_paint::wireEndXOf(inputs_, side);
}

std::vector<GroupHeatShrinkBundleGeometry> WirePainter::groupHeatShrinkBundleGeometries(CableSide side) const {
    return veltrion::groupHeatShrinkBundleGeometries(inputs_.wireGroups, *inputs_.twistedReplacements, side);
}

std::vector<GroupHeatShrinkShieldGeometry> WirePainter::groupHeatShrinkShieldGeometries(CableSide side) const {
    return veltrion::groupHeatShrinkShieldGeometries(inputs_.wireGroups, inputs_.groupShields, side);
}

// The dimensions a paint drew into a plain recording, each with the
// operations it recorded there and the state it started from.
struct RecordedDimensions {
    struct Start {
        RecordedOperation state;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    };
    struct Recorded {
        std::size_t start = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<Start> starts;
    std::unordered_map<LinearDimensionLayout, Recorded, LinearDimensionBitsHash, SameLinearDimensionBits> byLayout;
    // The recording's resolution and the operations it held when the
    // paint ended.
    int dpi = 0;
    std::size_t operationCount = 0;
};

// Each wire's straight path on both sides with its pen, lane and width.
struct BaseWirePaths {
    WirePathMap pathsA;
    WirePathMap pathsB;
    QHash<QString, QPen> pens;
    WireValueMap laneYs;
    WireValueMap strokeWidths;
    QHash<QString, double> strokeWidthHash;
};

// What the straight paths and pens of a paint were made from: the
// jacket's edges and the drawing's centre, and each wire's id, colour,
// stroke width and lane, the reals bit for bit.
struct BaseWirePathsKey {
    struct Wire {
        QString id;
        WireColor colour;
        std::uint64_t width = 0;
        std::uint64_t y = 0;

        friend bool operator==(const Wire&, const Wire&) = default;
    };
    std::array<std::uint64_t, 3> frame{};
    std::vector<Wire> wires;

    friend bool operator==(const BaseWirePathsKey&, const BaseWirePathsKey&) = default;
};

// The straight paths and pens before the twisted groups' paths take the
// place of their wires' own, with what they were made from.
struct KeptBaseWirePaths {
    BaseWirePathsKey key;
    BaseWirePaths paths;
};

// What a text beside the wires entering a side's connector keeps clear
// of, with what it was made from: the housing's bounds and the outlines
// of the backshell and the boot (none without one), bit for bit. Cutting
// a tall backshell into bands costs more than every other part of an
// edit that leaves the connector alone; the paint after such an edit
// takes the bands over.
struct KeptAssemblyTextObstacles {
    QRectF housing;
    std::optional<QPainterPath> backshell;
    std::optional<QPainterPath> boot;
    std::vector<QRectF> rects;
};

struct WireShapes {
    // The crossing lead-ins of the connectors.
    ConnectorCrossingsList crossings;
    // Each side's lead-ins whole (none at a side without a connector).
    std::array<std::shared_ptr<const KeptConnectorEntryPaths>, 2> entrySides;
    // The stretches of one wire's final path that the paint stroked,
    // outside the distances its group sleeves route.
    struct Stroked {
        std::vector<std::pair<double, double>> routed;
        std::vector<QPainterPath> stretches;
    };
    // Of sides A and B, by wire id.
    std::array<std::unordered_map<QString, Stroked>, 2> stroked;
    std::array<WirePathPieces::Measures, 2> measures;
    RecordedDimensions dimensions;
    LaidOutWireEnds wireEnds;
    std::shared_ptr<const KeptBaseWirePaths> basePaths;
    KeptDimensionFilings dimensionFilings;
    // The wires' dimensions as placed, wire by wire.
    std::shared_ptr<const wire_paint::KeptWireDimensions> wireDimensions;
    // Of sides A and B (none at a side without an assembly).
    std::array<std::shared_ptr<const KeptAssemblyTextObstacles>, 2> assemblyTexts;
};

namespace wire_paint {
namespace {

// The fallback for a wire index beyond the wire list.
constexpr double fallbackBreakout = 80;
constexpr double fallbackCore = 15;
constexpr double fallbackCrossSectionMm2 = 1;

QString fallbackWireId(int index) { return QStringLiteral("fallback-wire-%1").arg(index); }

PaintedWireRun resolveWireRun(const WirePainterInputs& in, QSizeF size, const std::vector<double>& wireYPositions) {
    PaintedWireRun run{in, wireYPositions};
    const int wireCount = std::max(0, in.wireCount);
    run.wireCount = wireCount;
    run.centreY = size.height() / 2;
    run.drawingWidth = size.width();
    for (const CableSide side : bothSides) {
        for (const PreparedConnector& connector : in.connectors) {
            if (connector.side == side) {
                run.connectorOf[sideIndex(side)] = &connector;
                break;
            }
        }
    }
    std::vector<WireView>& wireAt = run.wireAt;
    wireAt.reserve(static_cast<std::size_t>(wireCount));
    std::vector<std::shared_ptr<Wire>>& wireList = run.wireList;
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
    for (const CableSide side : bothSides) {
        const PreparedConnector* connector = run.connectorOf[sideIndex(side)];
        std::vector<bool>& seated = run.seated[sideIndex(side)];
        seated.reserve(wireAt.size());
        for (const WireView& wire : wireAt) {
            seated.push_back(connector != nullptr && connector->cavityAnchorsByRouteId.contains(wire.id));
        }
    }
    return run;
}

// Where each wire's label goes on each side; an empty rectangle for a wire
// seated in a cavity there.
SideRects wireLabelRects(const PaintedWireRun& run) {
    const WirePainterInputs& in = run.in;
    const int wireCount = run.wireCount;
    SideRects labelRects;
    for (const CableSide side : bothSides) {
        const double direction = side == CableSide::a ? -1 : 1;
        std::vector<QRectF>& rects = labelRects[sideIndex(side)];
        rects.reserve(static_cast<std::size_t>(wireCount));
        for (int i = 0; i < wireCount; ++i) {
            const WireView& wire = run.wireAt[i];
            if (run.holdsInCavity(side, i)) {
                rects.emplace_back(0, 0, 0, 0);
                continue;
            }
            const WireTermination& termination = run.terminationAt(side, i);
            const double length = run.terminationLengthAt(side, i);
            const std::optional<PreparedConductorPreparation> preparation = run.preparationAt(side, i);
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
                                                    labelTermination, coreLength, direction, run.drawingWidth,
                                                    run.wireEndX(side), run.yAt(i)));
        }
    }
    return labelRects;
}

BaseWirePathsKey baseWirePathsKey(const PaintedWireRun& run) {
    BaseWirePathsKey key{.frame = {bitsOf(run.in.jacketLeft), bitsOf(run.in.jacketRight), bitsOf(run.centreY)},
                         .wires = {}};
    key.wires.reserve(static_cast<std::size_t>(run.wireCount));
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        key.wires.push_back({wire.id, run.colorAt(i), bitsOf(wire.strokeWidth), bitsOf(run.yAt(i))});
    }
    return key;
}

BaseWirePaths straightWirePaths(const PaintedWireRun& run) {
    const WirePainterInputs& in = run.in;
    BaseWirePaths base;
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        const double y = run.yAt(i);
        const double width = wire.strokeWidth;
        base.pens.insert(wire.id, wireStrokePen(run.colorAt(i), width, run.wireEndX(CableSide::a),
                                                run.wireEndX(CableSide::b), y));
        base.pathsA.insert(wire.id, wirePathForSide(CableSide::a, run.centreY, in.jacketLeft,
                                                    run.wireEndX(CableSide::a), y));
        base.pathsB.insert(wire.id, wirePathForSide(CableSide::b, run.centreY, in.jacketRight,
                                                    run.wireEndX(CableSide::b), y));
        base.laneYs.insert(wire.id, y);
        base.strokeWidths.insert(wire.id, width);
        base.strokeWidthHash.insert(wire.id, width);
    }
    return base;
}

// Each wire's straight path on both sides with its pen, lane and width,
// the twisted groups' paths in place of their wires'. The straight ones
// and pens are taken over from `earlier` where they were made from the
// same; `kept` gets those of this paint.
BaseWirePaths baseWirePaths(const PaintedWireRun& run, const std::shared_ptr<const KeptBaseWirePaths>& earlier,
                            std::shared_ptr<const KeptBaseWirePaths>& kept) {
    const WirePainterInputs& in = run.in;
    BaseWirePathsKey key = baseWirePathsKey(run);
    if (earlier && earlier->key == key) {
        kept = earlier;
    } else {
        kept = std::make_shared<const KeptBaseWirePaths>(KeptBaseWirePaths{std::move(key), straightWirePaths(run)});
    }
    BaseWirePaths base = kept->paths;
    // The twisted groups' paths take the place of their wires' own.
    for (const auto& [id, path] : in.twistedReplacements->pathsByWireIdA) base.pathsA.insert(id, path);
    for (const auto& [id, path] : in.twistedReplacements->pathsByWireIdB) base.pathsB.insert(id, path);
    return base;
}

// The wires of each side with a connector led into their cavities.
// Crossings that `earlier` made are shared where their entries are the
// same; `made` gets those of this paint.
void leadIntoConnectorCavities(const PaintedWireRun& run, WirePathMap& pathsA, WirePathMap& pathsB,
                               const WireShapes* earlier, WireShapes& made) {
    const ConnectorCrossingsList* earlierCrossings = earlier ? &earlier->crossings : nullptr;
    const WirePainterInputs& in = run.in;
    const std::array<const PreparedConnector*, 2>& connectorOf = run.connectorOf;
    // How far the drawn assembly (backshell, boot) reaches towards the cable
    // from the housing's inner end: a wire seated in no cavity stops before it.
    auto frontReach = [&](const PreparedConnector& housing) {
        for (const PreparedConnectorAssembly& assembly : *in.connectorAssemblies) {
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
    const auto leadIn = [&](CableSide side, WirePathMap& paths) {
        const std::size_t s = sideIndex(side);
        if (connectorOf[s] == nullptr) return;
        paths = withSplicedKept(side, paths,
                                connectorEntryPathsOfSide(*connectorOf[s], paths, frontReach(*connectorOf[s]),
                                                          earlier ? earlier->entrySides[s] : nullptr,
                                                          earlierCrossings, made.entrySides[s], &made.crossings));
    };
    leadIn(CableSide::a, pathsA);
    leadIn(CableSide::b, pathsB);
}

std::vector<PreparedElectricalSplice> prepareSplices(const PaintedWireRun& run, const QRectF& bodySpan,
                                                     const WirePathMap& pathsA, const WirePathMap& pathsB) {
    auto occupiedIds = [&](CableSide side) {
        const PreparedConnector* connector = run.connectorOf[sideIndex(side)];
        return connector ? WiresInCavities(connector->cavityAnchorsByRouteId) : WiresInCavities();
    };
    std::vector<PreparedElectricalSplice> preparedSplices;
    const WirePathsBySide basePaths{{CableSide::a, pathsA}, {CableSide::b, pathsB}};
    for (const ElectricalSplicePreparationResult& result :
         prepareElectricalSplices(bodySpan, basePaths, occupiedIds(CableSide::a), occupiedIds(CableSide::b),
                                  run.in.splices, run.wireList)) {
        if (result.prepared()) preparedSplices.push_back(*result.prepared());
    }
    return preparedSplices;
}

// Where the splices reroute the wires, the final paths of each side.
struct SplicedWireRoutes {
    std::vector<QRectF> obstacles;
    SpliceAnchorMap anchors;
    InsertionOrderedMap<CableSide, WirePathMap> pathsBySide;
};

SplicedWireRoutes routeWiresToSplices(const WirePainterInputs& in, const BaseWirePaths& base,
                                      const std::vector<PreparedElectricalSplice>& preparedSplices) {
    // The routes ask only about the wires the splices join.
    QSet<QString> joined;
    for (const PreparedElectricalSplice& splice : preparedSplices)
        for (const auto& entry : splice.anchorsByConnection()) joined.insert(entry.first.wireId());
    QSet<QString> twistedIds;
    for (const auto& group : in.wireGroups) {
        if (group && group->hasTwistedConstruction() && !joined.isEmpty()) {
            for (const QString& id : group->wireIds)
                if (joined.contains(id)) twistedIds.insert(id);
        }
    }
    QHash<QString, QPointF> seamA;
    QHash<QString, QPointF> seamB;
    for (const QString& id : joined) {
        if (const double* y = base.laneYs.find(id)) {
            seamA.insert(id, QPointF(in.jacketLeft, *y));
            seamB.insert(id, QPointF(in.jacketRight, *y));
        }
    }
    const PreparedElectricalSpliceRoutes routesA =
        applyPreparedElectricalSpliceRoutes(twistedIds, seamA, CableSide::a, base.pathsA, preparedSplices);
    const PreparedElectricalSpliceRoutes routesB =
        applyPreparedElectricalSpliceRoutes(twistedIds, seamB, CableSide::b, base.pathsB, preparedSplices);
    SplicedWireRoutes routes;
    routes.obstacles = routesA.obstacleRects;
    append(routes.obstacles, routesB.obstacleRects);
    for (const auto& [connection, anchor] : routesA.anchorsByConnection) routes.anchors.insert(connection, anchor);
    for (const auto& [connection, anchor] : routesB.anchorsByConnection) routes.anchors.insert(connection, anchor);
    routes.pathsBySide.insert(CableSide::a, routesA.pathsByWireId);
    routes.pathsBySide.insert(CableSide::b, routesB.pathsByWireId);
    return routes;
}

std::vector<PreparedIndividualWireShield> prepareIndividualShields(const PaintedWireRun& run,
                                                                   const FinalWirePaths& finals) {
    const WirePainterInputs& in = run.in;
    std::vector<PreparedIndividualWireShield> preparedIndividualShields;
    for (int i = 0; i < run.wireCount; ++i) {
        if (static_cast<std::size_t>(i) >= in.individualShieldSpecs.size() || !in.individualShieldSpecs[i]) continue;
        const WireView& wire = run.wireAt[i];
        for (const CableSide side : bothSides) {
            const QPainterPath* path = finals.of(side).find(wire.id);
            if (path == nullptr) continue;
            std::optional<PreparedIndividualWireShield> shield = prepareIndividualWireShield(
                *in.individualShieldSpecs[i], side, wire.id, *path, wire.strokeWidth);
            if (shield) preparedIndividualShields.push_back(std::move(*shield));
        }
    }
    return preparedIndividualShields;
}

std::vector<PreparedShieldTermination> prepareBothShieldTerminations(const WirePainterInputs& in,
                                                                     const FinalWirePaths& finals) {
    std::vector<PreparedShieldTermination> sideA = prepareShieldTerminations(
        *in.connectorAssemblies, finals.a, in.groupShields, in.overallShield, CableSide::a, in.shieldTerminationsA);
    const std::vector<PreparedShieldTermination> sideB = prepareShieldTerminations(
        *in.connectorAssemblies, finals.b, in.groupShields, in.overallShield, CableSide::b, in.shieldTerminationsB);
    append(sideA, sideB);
    return sideA;
}

// The wires a splice takes in on each side.
SideWireIds spliceConsumedWireIds(const std::vector<PreparedElectricalSplice>& preparedSplices) {
    SideWireIds consumedIds;
    for (const PreparedElectricalSplice& splice : preparedSplices) {
        for (const auto& entry : splice.anchorsByConnection()) {
            consumedIds[sideIndex(splice.side())].insert(entry.first.wireId());
        }
    }
    return consumedIds;
}

std::vector<PreparedGroupHeatShrink> prepareGroupSleeves(const PaintedWireRun& run, const FinalWirePaths& finals) {
    const WirePainterInputs& in = run.in;
    std::vector<PreparedGroupHeatShrink> groupHeatShrinks;
    for (const CableSide side : bothSides) {
        std::vector<GroupHeatShrinkWireGeometry> geometries;
        geometries.reserve(static_cast<std::size_t>(run.wireCount));
        for (int i = 0; i < run.wireCount; ++i) {
            const WireView& wire = run.wireAt[i];
            const QPainterPath* path = finals.of(side).find(wire.id);
            geometries.push_back({wire.id, path != nullptr ? *path : QPainterPath(),
                                  side == CableSide::a ? wire.left : wire.right, wire.strokeWidth,
                                  path != nullptr ? finals.pieces[sideIndex(side)].firstContourOf(wire.id) : nullptr});
        }
        append(groupHeatShrinks,
               prepareGroupHeatShrinks(groupHeatShrinkBundleGeometries(in.wireGroups, *in.twistedReplacements, side),
                                       side == CableSide::a ? in.heatShrinksA : in.heatShrinksB,
                                       groupHeatShrinkShieldGeometries(in.wireGroups, in.groupShields, side), side,
                                       geometries));
    }
    return groupHeatShrinks;
}

// The bounds of every sleeve: the cable's, the groups' and each wire's.
std::vector<QRectF> allHeatShrinkBounds(const PaintedWireRun& run, const FinalWirePaths& finals,
                                        const std::vector<PreparedGroupHeatShrink>& groupHeatShrinks) {
    const WirePainterInputs& in = run.in;
    std::unordered_map<QString, const WireView*> wireById;
    for (int i = 0; i < run.wireCount; ++i) wireById.emplace(run.wireAt[i].id, &run.wireAt[i]);
    std::vector<QRectF> heatShrinkBounds = in.cableHeatShrinkBounds;
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) heatShrinkBounds.push_back(sleeve.sleeveBounds);
    for (const CableSide side : bothSides) {
        const std::vector<HeatShrink>& heatShrinks = side == CableSide::a ? in.heatShrinksA : in.heatShrinksB;
        if (heatShrinks.empty()) continue;
        for (const auto& [id, path] : finals.of(side)) {
            const auto found = wireById.find(id);
            if (found == wireById.end()) continue;
            const double length = side == CableSide::a ? found->second->left : found->second->right;
            for (const PreparedWireHeatShrink& sleeve : prepareWireHeatShrinksForWire(heatShrinks, id, path, length)) {
                heatShrinkBounds.push_back(sleeve.bounds);
            }
        }
    }
    return heatShrinkBounds;
}

WireSleevesBySide prepareWireSleeves(const PaintedWireRun& run, const FinalWirePaths& finals) {
    const WirePainterInputs& in = run.in;
    WireSleevesBySide sleeves;
    for (const CableSide side : bothSides) {
        const std::vector<HeatShrink>& heatShrinks = side == CableSide::a ? in.heatShrinksA : in.heatShrinksB;
        if (heatShrinks.empty()) continue;
        for (const WireView& wire : run.wireAt) {
            const QPainterPath* path = finals.of(side).find(wire.id);
            if (path == nullptr) continue;
            std::vector<PreparedWireHeatShrink> prepared =
                prepareWireHeatShrinksForWire(heatShrinks, wire.id, *path, side == CableSide::a ? wire.left : wire.right);
            if (!prepared.empty()) sleeves[sideIndex(side)].emplace(wire.id, std::move(prepared));
        }
    }
    return sleeves;
}

bool sameOutline(const std::optional<QPainterPath>& a, const std::optional<QPainterPath>& b) {
    return a.has_value() == b.has_value() && (!a || sameElements(*a, *b));
}

// The connector assembly of a side as a text beside the wires entering it
// meets it: the housing's bounds, the backshell's and the boot's outlines
// in bands. `earlier`'s where it was made from the same.
std::shared_ptr<const KeptAssemblyTextObstacles> assemblyTextObstacles(
    const PreparedConnectorAssembly& assembly, const std::shared_ptr<const KeptAssemblyTextObstacles>& earlier) {
    const auto outlineOf = [](const auto& part) {
        return part ? std::optional<QPainterPath>(part->outline) : std::nullopt;
    };
    KeptAssemblyTextObstacles made{.housing = assembly.housing.bounds,
                                   .backshell = outlineOf(assembly.backshell),
                                   .boot = outlineOf(assembly.boot),
                                   .rects = {}};
    if (earlier && sameBits(earlier->housing, made.housing) && sameOutline(earlier->backshell, made.backshell) &&
        sameOutline(earlier->boot, made.boot)) {
        return earlier;
    }
    made.rects = connectorAssemblyOutlineRects(assembly);
    return std::make_shared<const KeptAssemblyTextObstacles>(std::move(made));
}

// The assemblies' text obstacles are taken over from `earlier` where made
// from the same; `made` gets this paint's.
WireSideObstacles wireSideObstacles(const PaintedWireRun& run, const FinalWirePaths& finals,
                                    const WireValueMap& strokeWidths,
                                    const std::vector<PreparedElectricalSplice>& preparedSplices,
                                    const std::vector<PreparedShieldTermination>& preparedShieldTerminations,
                                    const WireShapes* earlier, WireShapes& made) {
    const WirePainterInputs& in = run.in;
    WireSideObstacles obstacles;
    SideRects& connectorObstacles = obstacles.connectorObstacles;
    auto& connectorWirePieces = obstacles.connectorWirePieces;
    auto& looseWirePieces = obstacles.looseWirePieces;
    // Each side reads only its own pieces and writes only its own kept
    // obstacles: both at once.
    parallelFor(
        2,
        [&](std::size_t s) {
            const CableSide side = bothSides[s];
            const PreparedConnector* connector = run.connectorOf[s];
            if (!connector) {
                looseWirePieces[s] = std::make_shared<ConnectorWirePieceObstacles>(finals.pieces[s], strokeWidths);
                return;
            }
            std::optional<std::vector<QRectF>> assemblyObstacles;
            for (const PreparedConnectorAssembly& assembly : *in.connectorAssemblies) {
                if (assembly.housing.side == side) {
                    assemblyObstacles = assembly.obstacles;
                    made.assemblyTexts[s] =
                        assemblyTextObstacles(assembly, earlier ? earlier->assemblyTexts[s] : nullptr);
                    obstacles.connectorTextObstacles[s] = made.assemblyTexts[s]->rects;
                    break;
                }
            }
            connectorObstacles[s] = assemblyObstacles ? *assemblyObstacles : std::vector<QRectF>{connector->bounds};
            if (!assemblyObstacles) obstacles.connectorTextObstacles[s] = {connector->bounds};
            connectorWirePieces[s] = std::make_shared<ConnectorWirePieceObstacles>(finals.pieces[s], strokeWidths);
        },
        1);
    for (const CableSide side : bothSides) {
        const std::size_t s = sideIndex(side);
        for (const PreparedElectricalSplice& splice : preparedSplices) {
            if (splice.side() == side) append(obstacles.spliceObstacles[s], splice.obstacleRects());
        }
        for (const PreparedShieldTermination& termination : preparedShieldTerminations) {
            if (termination.side == side) append(obstacles.shieldTerminationObstacles[s], termination.obstacleRects);
        }
    }
    return obstacles;
}

// The bounds of the hardware at the free wire ends of each side.
SideRects freeEndHardwareBounds(const PaintedWireRun& run, const SideWireIds& consumedIds) {
    const WirePainterInputs& in = run.in;
    SideRects freeHardwareBounds;
    for (const CableSide side : bothSides) {
        const std::size_t s = sideIndex(side);
        const auto& terminations = side == CableSide::a ? in.terminationsA : in.terminationsB;
        for (int i = 0; i < run.wireCount; ++i) {
            if (static_cast<std::size_t>(i) >= run.wireYPositions.size() ||
                static_cast<std::size_t>(i) >= terminations.size()) {
                continue;
            }
            const WireView& wire = run.wireAt[i];
            const WireTermination& termination = run.terminationAt(side, i);
            const TerminationType type = termination.type();
            if (type == TerminationType::none || isStrippedOrTinned(type)) continue;
            if (consumedIds[s].contains(wire.id) || run.holdsInCavity(side, i)) continue;
            const double direction = side == CableSide::a ? -1 : 1;
            freeHardwareBounds[s].push_back(
                terminationVisualBounds(termination, side == CableSide::a ? wire.coreLeft : wire.coreRight, direction)
                    .translated(run.wireEndX(side), run.wireYPositions[i]));
        }
    }
    return freeHardwareBounds;
}

// The stretches of each wire its group sleeves route, by side and wire.
using GroupRoutingsByWire = std::array<std::unordered_map<QString, std::vector<const PreparedGroupWireRouting*>>, 2>;

GroupRoutingsByWire groupRoutingsByWire(const std::vector<PreparedGroupHeatShrink>& groupHeatShrinks) {
    GroupRoutingsByWire routingsByWire;
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            routingsByWire[sideIndex(sleeve.side)][routing.wireId].push_back(&routing);
        }
    }
    return routingsByWire;
}

const std::vector<const PreparedGroupWireRouting*>& routingsOf(const GroupRoutingsByWire& routingsByWire,
                                                               CableSide side, const QString& id) {
    static const std::vector<const PreparedGroupWireRouting*> noRoutings;
    const auto& map = routingsByWire[sideIndex(side)];
    const auto found = map.find(id);
    return found == map.end() ? noRoutings : found->second;
}

// A wire's stroke outside the stretches its group sleeves route.
struct WireStretches {
    const QString* id;
    QPen pen;
    const QPainterPath* pathA;
    const QPainterPath* pathB;
    std::optional<std::vector<QPainterPath>> stretchesA;
    std::optional<std::vector<QPainterPath>> stretchesB;
};

// Cut on this thread: it is mostly writing memory never touched before,
// which several threads would contend for.
std::vector<WireStretches> cutWireStretches(const FinalWirePaths& finals, const QHash<QString, QPen>& pens,
                                            const GroupRoutingsByWire& routingsByWire, const WireShapes* earlier,
                                            WireShapes& made) {
    std::vector<WireStretches> drawn;
    for (const auto& [id, path] : finals.a) {
        const auto pen = pens.constFind(id);
        if (pen == pens.constEnd()) continue;
        drawn.push_back({&id, *pen, &path, finals.b.find(id), std::nullopt, std::nullopt});
    }
    // A path found the same as `earlier`'s when it was measured, routed
    // alike, is stroked in the same stretches.
    const auto cut = [&](CableSide side, const QString& id,
                         const QPainterPath& path) -> std::optional<std::vector<QPainterPath>> {
        const std::size_t s = sideIndex(side);
        const PathContour* contour = finals.pieces[s].firstContourOf(id);
        if (!contour) return std::nullopt;
        std::vector<std::pair<double, double>> routed =
            routedIntervals(contour->length(), routingsOf(routingsByWire, side, id));
        const WireShapes::Stroked* before = nullptr;
        if (earlier) {
            const auto found = earlier->stroked[s].find(id);
            if (found != earlier->stroked[s].end() && finals.pieces[s].sameAsEarlier(id) &&
                sameIntervals(found->second.routed, routed)) {
                before = &found->second;
            }
        }
        std::vector<QPainterPath> stretches = before ? before->stretches : stretchesOutside(*contour, routed, &path);
        made.stroked[s].insert_or_assign(id, WireShapes::Stroked{std::move(routed), stretches});
        return stretches;
    };
    for (WireStretches& wire : drawn) {
        wire.stretchesA = cut(CableSide::a, *wire.id, *wire.pathA);
        if (wire.pathB) wire.stretchesB = cut(CableSide::b, *wire.id, *wire.pathB);
    }
    return drawn;
}

// The stretches handed over to be kept apart from the canvas, where the
// caller asks for them, or else drawn in order.
void strokeWireStretches(QPainter& canvas, const WirePainterInputs& in, std::vector<WireStretches>& drawn) {
    if (WireStrokes* kept = in.keepWireStrokesApart ? in.keepWireStrokesApart(canvas) : nullptr) {
        const auto keep = [&](std::optional<std::vector<QPainterPath>>& stretches, const QPen& pen,
                              const QString& id) {
            if (!stretches) return;
            // Joins reach out to the miter limit times half the width (of
            // the edge, where a light wire has one).
            const double reach = (pen.widthF() / 2 + lightWireEdgeWidth) * std::max(1.0, pen.miterLimit()) + 1;
            for (QPainterPath& stretch : *stretches) {
                const QRectF bounds = stretch.controlPointRect().adjusted(-reach, -reach, reach, reach);
                kept->strokes.push_back({std::move(stretch), pen, bounds, id});
            }
        };
        for (WireStretches& wire : drawn) {
            keep(wire.stretchesA, wire.pen, *wire.id);
            keep(wire.stretchesB, wire.pen, *wire.id);
        }
    } else {
        for (const WireStretches& wire : drawn) {
            const DrawingPartScope part(canvas, DrawingPartKind::wire, *wire.id);
            drawStretches(canvas, wire.stretchesA, wire.pen);
            drawStretches(canvas, wire.stretchesB, wire.pen);
        }
    }
}

// The routed stretches, then the group sleeves over them.
void drawGroupSleevesWithRoutedWires(QPainter& canvas, const std::vector<PreparedGroupHeatShrink>& groupHeatShrinks,
                                     const QHash<QString, QPen>& pens) {
    for (const PreparedGroupHeatShrink& sleeve : groupHeatShrinks) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            const auto pen = pens.constFind(routing.wireId);
            if (pen == pens.constEnd()) continue;
            const DrawingPartScope part(canvas, DrawingPartKind::wire, routing.wireId);
            const PainterStateScope state(canvas);
            canvas.setBrush(Qt::NoBrush);
            strokeWirePath(canvas, routing.path, *pen);
        }
    }
    drawGroupHeatShrinks(canvas, groupHeatShrinks);
}

// The wire's own sleeves: drawn for every wire before any wire's
// dimensions, whose labels, beside their wires, may lie over a sleeve on a
// wire that runs across the fan, their plates keeping them readable.
void drawWireSleeves(QPainter& canvas, const WireView& wire, const WireSleevesBySide& wireSleeves) {
    for (std::size_t s = 0; s < 2; ++s) {
        const auto found = wireSleeves[s].find(wire.id);
        if (found == wireSleeves[s].end()) continue;
        for (const PreparedWireHeatShrink& sleeve : found->second) drawWireHeatShrink(canvas, sleeve);
    }
}

// At each free end of the wire its termination and label.
void drawWireEnds(QPainter& canvas, const PaintedWireRun& run, const WireView& wire, double y, const WireEnds& ends) {
    const WirePainterInputs& in = run.in;

    // A free end on a side with a connector lies under its housing (the
    // wire, seated in no cavity, stops short of it): its hardware and
    // label would only stick out of the housing's edges, so neither is
    // drawn there.
    static const WireTermination noTermination;
    const std::array<bool, 2> drawn{ends.free[0] && run.connectorOf[0] == nullptr,
                                    ends.free[1] && run.connectorOf[1] == nullptr};
    const WireTermination& drawnA = drawn[0] ? *ends.terminations[0] : noTermination;
    const WireTermination& drawnB = drawn[1] ? *ends.terminations[1] : noTermination;
    drawWireTerminations(canvas, drawnA, drawnB, drawn[0] ? ends.preparations[0] : std::nullopt,
                         drawn[1] ? ends.preparations[1] : std::nullopt, y, run.wireEndX(CableSide::a),
                         run.wireEndX(CableSide::b), drawn[0] ? ends.coreLengths[0] : 0,
                         drawn[1] ? ends.coreLengths[1] : 0);
    if (drawn[0] || drawn[1]) {
        drawWireLabel(canvas, wire.label, in.labelMode, drawnA, drawnB, drawn[0], y, run.wireEndX(CableSide::a),
                      run.wireEndX(CableSide::b), run.drawingWidth, drawn[0] ? ends.coreLengths[0] : 0,
                      drawn[1] ? ends.coreLengths[1] : 0, drawn[1]);
    }
}

// Whether the wires' lanes, widths and final paths are bit for bit those
// `earlier` made (`made` holding this paint's straight paths, `finals`
// measured against `earlier`'s).
bool sameWiresAsEarlier(const FinalWirePaths& finals, const WireShapes& earlier, const WireShapes& made) {
    if (!earlier.basePaths || earlier.basePaths != made.basePaths) return false;
    for (std::size_t s = 0; s < 2; ++s) {
        const WirePathMap& paths = finals.of(bothSides[s]);
        if (paths.size() != earlier.measures[s].size()) return false;
        for (const auto& [id, path] : paths) {
            if (!finals.pieces[s].sameAsEarlier(id)) return false;
        }
    }
    return true;
}

// Draws the wires' dimensions. On a plain recording, a dimension laid out
// bit for bit as one an earlier paint recorded, started from the same
// state, records what that one recorded: its operations are copied from
// the earlier recording instead of drawn again. What each dimension
// recorded is noted for a later paint.
class DimensionRecorder {
public:
    DimensionRecorder(QPainter& canvas, const RecordedDimensions* earlier, const IndexedRecording* earlierRecording)
        : device_(dynamic_cast<PlainRecordingPaintDevice*>(canvas.device())) {
        if (device_ == nullptr) return;
        made_.dpi = device_->logicalDpiY();
        if (earlier != nullptr && earlierRecording != nullptr && earlier->dpi == made_.dpi &&
            earlier->operationCount == earlierRecording->operations().size()) {
            earlier_ = earlier;
            earlierOperations_ = earlierRecording->operations();
        }
    }

    // `labelsOver`: the texts drawn before, which the dimension's extension
    // lines pass under rather than cross; so do they under the texts of
    // `surroundings`.
    void draw(QPainter& canvas, const LinearDimensionLayout& layout, DrawnDimensionLabels& labelsOver,
              const WireDimensionSurroundings* surroundings = nullptr) {
        const auto textsOver = [&](const QRectF& region, const std::function<void(const QRectF&)>& visit) {
            labelsOver.forEachOverlapping(region, visit);
            if (surroundings != nullptr) surroundings->forEachTextAcross(region, visit);
        };
        if (std::optional<QPainterPath> shown = linearDimensionShownUnderTexts(layout, textsOver)) {
            // Drawn as it is each time: what an earlier paint recorded of it
            // is not taken over.
            {
                const PainterStateScope clipped(canvas);
                canvas.setClipPath(shownOffTexts(*shown, layout, textsOver), Qt::IntersectClip);
                drawLinearDimensionLines(canvas, layout);
            }
            drawLinearDimensionLabel(canvas, layout);
            return;
        }
        if (device_ == nullptr || canvas.device() != device_) {
            if (device_ != nullptr) whole_ = false;
            drawLinearDimension(canvas, layout);
            return;
        }
        if (earlier_ != nullptr) {
            const auto found = earlier_->byLayout.find(layout);
            if (found != earlier_->byLayout.end() &&
                earlier_->starts[found->second.start].direction == canvas.layoutDirection()) {
                // The drawing's first save passes on what state the painter
                // holds back: so does this, before the copies.
                { const PainterStateScope settled(canvas); }
                const std::size_t first = device_->operationCount();
                const RecordedDimensions::Recorded& recorded = found->second;
                if (device_->appendRecorded(earlierOperations_.subspan(recorded.first, recorded.count),
                                            earlier_->starts[recorded.start].state)) {
                    note(canvas, layout, first);
                    return;
                }
            }
        }
        const std::size_t first = device_->operationCount();
        drawLinearDimension(canvas, layout);
        note(canvas, layout, first);
    }

    // What the paint's dimensions recorded; none where they were not all
    // recorded on one plain recording.
    RecordedDimensions finish(QPainter& canvas) {
        if (device_ == nullptr || canvas.device() != device_ || !whole_) return {};
        made_.operationCount = device_->operationCount();
        return std::move(made_);
    }

private:
    void note(QPainter& canvas, const LinearDimensionLayout& layout, std::size_t first) {
        // The drawing restores the painter to the state it started from,
        // and the restore passes it on: the recording is in that state
        // again.
        const RecordedOperation& state = device_->recordingState();
        if (made_.starts.empty() || made_.starts.back().direction != canvas.layoutDirection() ||
            !sameRecordedState(made_.starts.back().state, state)) {
            made_.starts.push_back({state, canvas.layoutDirection()});
        }
        made_.byLayout.try_emplace(layout, RecordedDimensions::Recorded{made_.starts.size() - 1, first,
                                                                        device_->operationCount() - first});
    }

    PlainRecordingPaintDevice* device_ = nullptr;
    const RecordedDimensions* earlier_ = nullptr;
    std::span<const RecordedOperation> earlierOperations_;
    RecordedDimensions made_;
    bool whole_ = true;
};

}  // namespace
}  // namespace wire_paint

std::shared_ptr<const WirePaint> WirePainter::paint(QPainter& canvas, QSizeF size,
                                                   const std::vector<double>& wireYPositions,
                                                   const UnderWires& underWires) {
    using namespace wire_paint;
    const WirePainterInputs& in = inputs_;
    // The wires' dimensions repeat a few texts many times over.
    const TextLayoutReuseScope reusedTexts;
    auto result = std::make_shared<WirePaint>();
    WirePaint& out = *result;

    // Everything is placed before anything is drawn but the wires, whose
    // sleeves, ends and dimensions are drawn wire by wire.
    const PaintedWireRun run = resolveWireRun(in, size, wireYPositions);
    const SideRects labelRects = wireLabelRects(run);
    appendNonEmpty(out.wireObstacleBounds, labelRects);

    // What an earlier painter made is read by this paint only.
    const std::shared_ptr<const WireShapes> earlier = std::move(earlierShapes_);
    earlierShapes_.reset();
    const std::shared_ptr<const IndexedRecording> earlierRecording = std::move(earlierRecording_);
    earlierRecording_.reset();
    auto made = std::make_shared<WireShapes>();

    BaseWirePaths base = baseWirePaths(run, earlier ? earlier->basePaths : nullptr, made->basePaths);
    leadIntoConnectorCavities(run, base.pathsA, base.pathsB, earlier.get(), *made);
    const QRectF bodySpan(QPointF(in.jacketLeft, 0), QPointF(in.jacketRight, size.height()));
    out.preparedSplices = prepareSplices(run, bodySpan, base.pathsA, base.pathsB);

    SplicedWireRoutes routes = routeWiresToSplices(in, base, out.preparedSplices);
    out.spliceRouteObstacles = std::move(routes.obstacles);
    out.spliceConnectionAnchors = std::move(routes.anchors);
    out.wirePathsBySide = std::move(routes.pathsBySide);
    const WirePathMap& finalA = *out.wirePathsBySide.find(CableSide::a);
    const WirePathMap& finalB = *out.wirePathsBySide.find(CableSide::b);
    // Every final path measured once, side by side, for the group sleeves,
    // the strokes and the pieces that labels and dimensions keep clear of.
    out.finalPieces.reset(new const std::array<WirePathPieces, 2>{WirePathPieces(finalA), WirePathPieces(finalB)});
    const FinalWirePaths finals{finalA, finalB, *out.finalPieces};
    for (std::size_t s = 0; s < 2; ++s) finals.pieces[s].measureAll(earlier ? &earlier->measures[s] : nullptr);

    out.preparedIndividualShields = prepareIndividualShields(run, finals);
    out.preparedShieldTerminations = prepareBothShieldTerminations(in, finals);
    const SideWireIds consumedIds = spliceConsumedWireIds(out.preparedSplices);
    out.groupSleeves = prepareGroupSleeves(run, finals);
    const std::vector<PreparedGroupHeatShrink>& groupHeatShrinks = out.groupSleeves;
    out.heatShrinkBounds = allHeatShrinkBounds(run, finals, groupHeatShrinks);
    // The splices' references, then (once the wires' dimensions are
    // placed, which keep clear of the sleeves and the references) the
    // sleeves' labels, each placed where nothing drawn before or after it
    // hides it, if there is such a place.
    WireSleevesBySide wireSleeves = prepareWireSleeves(run, finals);
    std::optional<WireTextRoom> room;
    if (hasTextsToPlace(in, out.groupSleeves, wireSleeves)) {
        room.emplace(run, finals, base.strokeWidthHash);
        enterPartsBeforeTexts(*room, run, labelRects, consumedIds, out, wireSleeves);
    }

    const WireSideObstacles obstacles =
        wireSideObstacles(run, finals, base.strokeWidths, out.preparedSplices, out.preparedShieldTerminations,
                          earlier.get(), *made);
    for (std::size_t s = 0; s < 2; ++s) {
        out.wirePieceObstacles[s] =
            obstacles.connectorWirePieces[s] ? obstacles.connectorWirePieces[s] : obstacles.looseWirePieces[s];
    }
    const SideRects freeHardware = freeEndHardwareBounds(run, consumedIds);
    append(out.wireObstacleBounds, obstacles.spliceObstacles[0]);
    append(out.wireObstacleBounds, obstacles.spliceObstacles[1]);

    // The wires' dimensions, each placed against those before it, wire by
    // wire: all of them are known before anything is drawn, so that what
    // lies under the wires can give way to them.
    std::vector<std::vector<std::optional<LinearDimensionLayout>>> dimensionsByWire;
    std::optional<WireDimensionSurroundings> surroundings;
    if (in.showDimensionLabels) {
        surroundings.emplace(run, out, labelRects, consumedIds, obstacles);
        const WireDimensionsTakenOver takenOver{
            .earlierEnds = earlier ? &earlier->wireEnds : nullptr,
            .madeEnds = made->wireEnds,
            .earlierFilings = earlier ? &earlier->dimensionFilings : nullptr,
            .madeFilings = made->dimensionFilings,
            .earlierPlaced = earlier ? earlier->wireDimensions.get() : nullptr,
            .sameWires = earlier && sameWiresAsEarlier(finals, *earlier, *made),
            .madePlaced = made->wireDimensions,
        };
        dimensionsByWire = placeWireDimensions(run, finals, base.strokeWidths, size, labelRects, consumedIds,
                                               obstacles, freeHardware, *surroundings, out, takenOver);
    }
    if (room) enterWireDimensions(*room, dimensionsByWire);
    out.preparedSplices = placeSpliceReferenceLabels(in, bodySpan, finals, labelRects, out.heatShrinkBounds,
                                                     out.preparedSplices, base.strokeWidthHash, room ? &*room : nullptr);
    if (room) enterSpliceReferences(*room, out.preparedSplices);
    // The drawing's bounds hold the references as they hold the splices.
    for (const PreparedElectricalSplice& splice : out.preparedSplices) {
        const std::vector<QRectF>& rects = splice.obstacleRects();
        if (rects.size() > 1) out.wireObstacleBounds.insert(out.wireObstacleBounds.end(), rects.begin() + 1, rects.end());
    }
    out.sleeveLabels = sleeveLabelsOn(run, out.groupSleeves, wireSleeves, room ? &*room : nullptr);
    if (underWires) underWires(canvas, out.placedDimensions);

    {
        std::vector<WireStretches> stretches =
            cutWireStretches(finals, base.pens, groupRoutingsByWire(groupHeatShrinks), earlier.get(), *made);
        strokeWireStretches(canvas, in, stretches);
    }
    for (std::size_t s = 0; s < 2; ++s) made->measures[s] = finals.pieces[s].measures();
    for (const PreparedIndividualWireShield& shield : out.preparedIndividualShields) drawIndividualWireShield(canvas, shield);
    drawGroupSleevesWithRoutedWires(canvas, groupHeatShrinks, base.pens);

    DimensionRecorder dimensions(canvas, earlier ? &earlier->dimensions : nullptr, earlierRecording.get());
    DrawnDimensionLabels labelsDrawn;
    if (!in.heatShrinksA.empty() || !in.heatShrinksB.empty()) {
        for (int i = 0; i < run.wireCount; ++i) {
            const WireView& wire = run.wireAt[i];
            const DrawingPartScope part(canvas, DrawingPartKind::wire, wire.id);
            drawWireSleeves(canvas, wire, wireSleeves);
        }
    }
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        const DrawingPartScope part(canvas, DrawingPartKind::wire, wire.id);
        const double y = run.yAt(i);
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        for (const CableSide side : bothSides) {
            if (!ends.free[sideIndex(side)]) continue;
            QSet<QString>* ids = out.freeWireIdsBySide.find(side);
            if (ids == nullptr) {
                out.freeWireIdsBySide.insert(side, QSet<QString>{wire.id});
            } else {
                ids->insert(wire.id);
            }
        }
        drawWireEnds(canvas, run, wire, y, ends);
        if (!in.showDimensionLabels) continue;
        for (const std::optional<LinearDimensionLayout>& dimension : dimensionsByWire[static_cast<std::size_t>(i)]) {
            if (!dimension) continue;
            dimensions.draw(canvas, *dimension, labelsDrawn, &*surroundings);
            labelsDrawn.add(*dimension);
        }
    }

    // The splices' reference labels come later in the scene.
    for (const PreparedElectricalSplice& splice : out.preparedSplices) drawPreparedElectricalSplice(canvas, splice);
    made->dimensions = dimensions.finish(canvas);
    out.shapes = std::move(made);
    out.boardEntries = wireRunBoardEntries(run, out, labelRects, consumedIds, dimensionsByWire);

    return result;
}

}  // namespace veltrion
