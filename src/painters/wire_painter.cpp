#include "painters/wire_painter.h"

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

namespace {

constexpr double missingTerminationLength = 15;
// How far a sleeve's dimension text may reach either side of the sleeve's
// centre, and the room its first places take above and below the sleeve:
// a group sleeve's dimension line lies 14 off it, a cable sleeve's 44 above.
constexpr double sleeveTextReach = 70;
constexpr double sleeveDimensionRoomAbove = 56;
constexpr double sleeveDimensionRoomBelow = 26;
// A sleeve taller than this (about three wire rows) runs along a wire
// across the fan.
constexpr double sleeveAcrossFanHeight = 200;
constexpr double individualShieldDimensionDistance = 22;
// How far placement may move a wire-end dimension off its first row before
// it no longer reads as its wire's: two lanes.
constexpr double wireRowReach = 36;
// How far below or above its wire a stacked wire-end dimension still reads
// as the wire's without extension lines: three lanes.
constexpr double stackReach = 3 * dimensionLaneHeight;
// The longest extension lines a breakout keeps from the lane placement gave
// it: about the height of a connector and the fan entering it. Longer ones
// run across other wires' rows and tie the dimension to nothing a reader
// can follow.
constexpr double breakoutInPlaceReach = 16 * dimensionLaneHeight;

bool sameRectBits(std::span<const QRectF> a, std::span<const QRectF> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QRectF& x, const QRectF& y) { return sameBits(x, y); });
}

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

// The texts placed before the wires (the groups' labels, the print) and
// what a layer over the cable draws in its area: the wires' texts keep
// clear of them.
std::vector<QRectF> labelsPlacedBefore(const WirePainterInputs& in) {
    return in.board ? in.board->rects({BoardKind::plate, BoardKind::text, BoardKind::note}) : std::vector<QRectF>{};
}

double wireEndXOf(const WirePainterInputs& in, CableSide side) {
    return side == CableSide::a ? in.jacketLeft - wireEndOffset : in.jacketRight + wireEndOffset;
}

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
    return wireEndXOf(inputs_, side);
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

// Rectangles filed once, with the list they were filed from: a later paint
// filing the same list, bit for bit, shares the filing.
template <typename Filed>
struct KeptFiling {
    std::shared_ptr<const std::vector<QRectF>> rects;
    std::shared_ptr<const Filed> filed;
};

// The long lists the wire-end dimensions are placed against, filed.
struct KeptDimensionFilings {
    // At each side: the connector's obstacles and the labels; beside a
    // wire entering the connector, and the rooms of the sleeves'
    // dimensions there; where such a wire's label may meet the assembly.
    std::array<KeptFiling<FiledDimensionObstacles>, 2> shared;
    std::array<KeptFiling<FiledDimensionObstacles>, 2> beside;
    std::array<KeptFiling<FiledDimensionObstacles>, 2> sleeveRooms;
    std::array<KeptFiling<RectIndex>, 2> reach;
};

// What one wire end's dimensions were laid out from besides the paint's
// texts, length system and choice of rows: every real bit for bit, the
// termination by value (a termination is edited in place).
struct WireEndLayoutKey {
    // The jacket edge, core, termination and breakout lengths, the wire
    // end x and y, the wire label's rectangle and the preparation's
    // strip, tinning and drawn lengths.
    std::array<std::uint64_t, 14> reals{};
    TerminationType terminationType = TerminationType::none;
    bool insulated = false;
    bool prepared = false;
    bool stripValid = false;
    bool tinningValid = false;
    bool stripLengthUnknown = false;

    friend bool operator==(const WireEndLayoutKey&, const WireEndLayoutKey&) = default;
};

// The wire ends' dimension layouts of a paint, each with its key, by side
// and wire index, and what every layout of the paint read.
struct LaidOutWireEnds {
    struct End {
        WireEndLayoutKey key;
        WireEndDimensionLayout layout;
    };
    std::array<std::vector<std::optional<End>>, 2> ends;
    std::shared_ptr<const AppLocalizations> texts;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    bool showStripTinningLengths = false;
    // Each side's wire label rectangles, which the strip rows keep clear
    // of: read only with those rows shown.
    std::array<std::vector<QRectF>, 2> sideLabelRects;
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
    // Of sides A and B (none at a side without an assembly).
    std::array<std::shared_ptr<const KeptAssemblyTextObstacles>, 2> assemblyTexts;
};

namespace {

// The filing of `rects`: `earlier`'s where it filed the same, else a new
// one; `made` gets it.
template <typename Filed>
std::shared_ptr<const Filed> filingOf(std::vector<QRectF> rects, const KeptFiling<Filed>* earlier,
                                      KeptFiling<Filed>& made) {
    if (earlier != nullptr && earlier->filed && sameRectBits(*earlier->rects, rects)) {
        made = *earlier;
    } else {
        auto kept = std::make_shared<const std::vector<QRectF>>(std::move(rects));
        made = {kept, std::make_shared<const Filed>(std::span<const QRectF>(*kept))};
    }
    return made.filed;
}

}  // namespace

namespace {

// The wires of one paint with their per-wire inputs and defaults. A wire
// beyond the list is drawn as a stand-in with default lengths; it is no
// model wire and takes no id from the wires' id allocator.
struct PaintedWireRun {
    const WirePainterInputs& in;
    const std::vector<double>& wireYPositions;
    int wireCount = 0;
    double centreY = 0;
    double drawingWidth = 0;
    std::array<const PreparedConnector*, 2> connectorOf{nullptr, nullptr};
    std::vector<WireView> wireAt{};
    // The model wires among them, in order.
    std::vector<std::shared_ptr<Wire>> wireList{};
    // Per side and wire: seated in a cavity there, looked up once.
    std::array<std::vector<bool>, 2> seated{};

    const WireColor& colorAt(int i) const {
        static const WireColor none(QString(), {});
        if (in.wireColors.empty()) return none;
        return in.wireColors[std::min<std::size_t>(static_cast<std::size_t>(i), in.wireColors.size() - 1)];
    }
    const WireTermination& terminationAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.terminationsA : in.terminationsB;
        if (static_cast<std::size_t>(i) < list.size() && list[i]) return *list[i];
        return bareTermination();
    }
    double terminationLengthAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.terminationLengthsA : in.terminationLengthsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : missingTerminationLength;
    }
    std::optional<PreparedConductorPreparation> preparationAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.preparationsA : in.preparationsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : std::nullopt;
    }
    double yAt(int i) const {
        return static_cast<std::size_t>(i) < wireYPositions.size() ? wireYPositions[i] : centreY;
    }
    // Whether wire `i` is seated in a cavity of the connector at the side.
    bool holdsInCavity(CableSide side, int i) const { return seated[sideIndex(side)][static_cast<std::size_t>(i)]; }
    double wireEndX(CableSide side) const { return wireEndXOf(in, side); }
};

constexpr std::array<CableSide, 2> bothSides{CableSide::a, CableSide::b};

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

using SideRects = std::array<std::vector<QRectF>, 2>;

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

void appendNonEmpty(std::vector<QRectF>& target, const SideRects& labelRects) {
    for (const CableSide side : bothSides) {
        for (const QRectF& rect : labelRects[sideIndex(side)]) {
            if (isNonEmpty(rect)) target.push_back(rect);
        }
    }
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

// The final paths of both sides with their measured pieces.
struct FinalWirePaths {
    const WirePathMap& a;
    const WirePathMap& b;
    const std::array<WirePathPieces, 2>& pieces;

    const WirePathMap& of(CableSide side) const { return side == CableSide::a ? a : b; }
};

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

using SideWireIds = std::array<QSet<QString>, 2>;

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

// The wires' own sleeves of a paint, by side and wire id, each wire's in
// list order.
using WireSleevesBySide = std::array<std::unordered_map<QString, std::vector<PreparedWireHeatShrink>>, 2>;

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

// Calls `visit(sleeve)` with each wire's own sleeve in the order drawn:
// wire by wire, side A's, then side B's.
template <typename Sleeves, typename Visit>
void forEachWireSleeveDrawn(const PaintedWireRun& run, Sleeves& sleeves, Visit&& visit) {
    for (const WireView& wire : run.wireAt) {
        for (std::size_t s = 0; s < 2; ++s) {
            const auto found = sleeves[s].find(wire.id);
            if (found == sleeves[s].end()) continue;
            for (auto& sleeve : found->second) visit(sleeve);
        }
    }
}

// Where the texts placed inside the wire paint (the sleeves' labels, the
// splices' references) may stand: clear of what the scene placed before
// the wires (its board), of what the paint placed so far (a board of its
// own), of the sleeves and of the wires' final paths, each asked by place.
// A text on an opaque sleeve of its own hides what was drawn before that
// sleeve: the wires, what lies under them and the sleeves drawn earlier.
class WireTextRoom {
public:
    // What a text asks.
    struct Ask {
        // The text's own on the paint's board (0: none).
        BoardOwner owner = 0;
        // The sleeve it belongs to, by the order drawn (-1: none).
        int sleeve = -1;
        // Whether it lies on its sleeve's opaque plate.
        bool onPlate = false;
        // Whether the wires' paths are asked.
        bool wires = true;
    };

    WireTextRoom(const PaintedWireRun& run, const FinalWirePaths& finals, const QHash<QString, double>& strokeWidths)
        : run_(run), finals_(finals), strokeWidths_(strokeWidths) {}

    PlacementBoard& board() { return board_; }
    // The `order`-th sleeve drawn, as the rectangles it covers.
    void enterSleeve(int order, std::span<const QRectF> rects) {
        for (const QRectF& rect : rects) {
            if (!isFiniteRect(rect)) continue;
            sleeves_.add(rect);
            sleeveOrders_.push_back(order);
        }
    }

    bool isFree(const QRectF& rect, const Ask& ask) const {
        if (!isFiniteRect(rect)) return false;
        // Drawn over a sleeve's label, or texts themselves.
        static constexpr BoardKinds over{BoardKind::text,          BoardKind::plate,  BoardKind::dimensionLabel,
                                         BoardKind::marker,        BoardKind::connector, BoardKind::part,
                                         BoardKind::note,          BoardKind::leader, BoardKind::dimensionLine,
                                         BoardKind::extensionLine, BoardKind::sleeve};
        // Drawn before the wires' parts: under a sleeve's plate.
        static constexpr BoardKinds under{BoardKind::body,    BoardKind::covering,  BoardKind::shield,
                                          BoardKind::bracket, BoardKind::reference, BoardKind::wire};
        const BoardKinds kinds = ask.onPlate ? over : over | under;
        if (run_.in.board && run_.in.board->meets(rect, kinds, clearance)) return false;
        if (board_.meets(rect, kinds, clearance, ask.owner)) return false;
        const QRectF grown = inflatedRect(rect, clearance);
        bool met = false;
        sleeves_.forEachNear(grown, [&](std::size_t i, const QRectF& sleeve) {
            const int order = sleeveOrders_[i];
            if (met || order == ask.sleeve || (ask.onPlate && order < ask.sleeve)) return;
            met = rectsOverlap(sleeve, grown);
        });
        if (met) return false;
        return ask.onPlate || !ask.wires || !meetsWire(grown);
    }

    // Whether a text of the scene or of the paint meets `rect`: what a
    // leader keeps clear of.
    // Texts of `except` (not 0) take no part.
    bool meetsText(const QRectF& rect, BoardOwner except = 0) const {
        return (run_.in.board && run_.in.board->meets(rect, board_kinds::texts)) ||
               board_.meets(rect, board_kinds::texts, 0, except);
    }

    // Whether a line drawn with the sleeves shows over a text at `rect`:
    // one without a plate, or one drawn no later than the sleeves (a later
    // text's plate hides what lies under it).
    bool showsOverText(const QRectF& rect) const {
        static constexpr BoardKinds plated{BoardKind::plate, BoardKind::dimensionLabel, BoardKind::marker};
        const auto shows = [&](const PlacementBoard& board) {
            if (board.meets(rect, BoardKind::text)) return true;
            bool met = false;
            board.forEachOverlapping(rect, plated, SceneLayer::wireDimensions, [&](const QRectF&) { met = true; });
            return met;
        };
        return (run_.in.board && shows(*run_.in.board)) || shows(board_);
    }

private:
    static constexpr double clearance = 1;

    // Whether a wire's stroke meets `region`: the wires are filed by the
    // reach of their spans at the first ask, their pieces cut only near.
    bool meetsWire(const QRectF& region) const {
        if (!wiresFiled_) fileWires();
        for (std::size_t s = 0; s < 2; ++s) {
            bool met = false;
            wires_[s].forEachNear(region, [&](std::size_t i, const QRectF& reach) {
                if (met || !rectsOverlap(reach, region)) return;
                const auto& [id, half] = wireOf_[s][i];
                finals_.pieces[s].forEachPieceNear(id, inflatedRect(region, half), [&](const QRectF& piece) {
                    met = met || (isFiniteRect(piece) && rectsOverlap(inflatedRect(piece, half), region));
                });
            });
            if (met) return true;
        }
        return false;
    }
    void fileWires() const {
        wiresFiled_ = true;
        for (std::size_t s = 0; s < 2; ++s) {
            for (const WireView& wire : run_.wireAt) {
                if (finals_.of(bothSides[s]).find(wire.id) == nullptr) continue;
                const double half = std::max(strokeWidths_.value(wire.id, 1) / 2, 0.5);
                for (const WirePathPieces::Span& span : finals_.pieces[s].spansOf(wire.id)) {
                    const WirePathPieces::Chunk& run = span.run();
                    wires_[s].add(run.finiteReach ? inflatedRect(run.reach, half + 0.5)
                                                  : QRectF(QPointF(-qInf(), -qInf()), QPointF(qInf(), qInf())));
                    wireOf_[s].emplace_back(wire.id, half);
                }
            }
        }
    }

    const PaintedWireRun& run_;
    const FinalWirePaths& finals_;
    const QHash<QString, double>& strokeWidths_;
    PlacementBoard board_;
    RectGrid sleeves_;
    std::vector<int> sleeveOrders_;
    mutable bool wiresFiled_ = false;
    mutable std::array<RectGrid, 2> wires_;
    mutable std::array<std::vector<std::pair<QString, double>>, 2> wireOf_;
};

// Whether a sleeve has a label or a splice a reference: else the paint
// places no text of its own and needs no room.
bool hasTextsToPlace(const WirePainterInputs& in, const std::vector<PreparedGroupHeatShrink>& groupSleeves,
                     const WireSleevesBySide& wireSleeves) {
    const auto labelled = [](const auto& sleeve) { return sleeve.label.has_value(); };
    if (std::any_of(groupSleeves.begin(), groupSleeves.end(), labelled)) return true;
    for (const auto& side : wireSleeves) {
        for (const auto& [id, sleeves] : side) {
            if (std::any_of(sleeves.begin(), sleeves.end(), labelled)) return true;
        }
    }
    return std::any_of(in.splices.begin(), in.splices.end(),
                       [](const ElectricalSplice& splice) { return !trimmed(splice.reference()).isEmpty(); });
}

void enterSpliceReferences(WireTextRoom& room, const std::vector<PreparedElectricalSplice>& splices) {
    for (const PreparedElectricalSplice& splice : splices) {
        if (splice.referenceLabel()) {
            room.board().enter(BoardKind::text, splice.referenceLabel()->rect, SceneLayer::spliceReferences,
                               boardOwnerOf(u"splice", splice.spliceId()));
        }
    }
}

void enterWireDimensions(WireTextRoom& room,
                         const std::vector<std::vector<std::optional<LinearDimensionLayout>>>& dimensionsByWire) {
    for (const auto& dimensions : dimensionsByWire) {
        for (const std::optional<LinearDimensionLayout>& dimension : dimensions) {
            if (dimension) enterDimension(room.board(), *dimension, SceneLayer::wireDimensions, SceneLayer::wireDimensions, 0);
        }
    }
}

// Where a label may go on and beside its sleeve, nearest its first place
// first.
struct SleeveLabelRule {
    // What hides what lies under a label on the sleeve: the outline filled
    // opaque, or the band stroked opaque; empty for a sleeve that hides
    // nothing.
    QPainterPath plate;
    // A wire sleeve's axis, measured; none for a group sleeve, which has
    // its outline.
    std::optional<PathContour> axis;
    QRectF outline;
    // Half the sleeve's width across its axis.
    double halfWidth = 0;
};

// Steps along a sleeve from a label's first place, nearest first: 0, then
// alternately after and before, as long as `fits` says the step does.
template <typename Fits, typename Use>
bool nearestFirst(double step, double reach, Fits&& fits, Use&& use) {
    if (use(0.0)) return true;
    for (double d = step; d <= reach; d += step) {
        for (const double signed_ : {d, -d}) {
            if (fits(signed_) && use(signed_)) return true;
        }
    }
    return false;
}

// Where a sleeve's label goes: at its first place where it is free, else
// at the nearest free place along its sleeve, else beside it on either
// side, in two rows, else further off, upright, with a leader to the
// sleeve. Where none of those is free, the same places beside and off the
// sleeve, further off still, with the label on a plate of the paper's
// colour over what was drawn before it; then its first place where it
// hides no text, else the nearest place off the sleeve that meets no text,
// and only then its first place whatever it meets.
class SleeveLabelPlacer {
public:
    SleeveLabelPlacer(const WireTextRoom& room, const PreparedHeatShrinkLabel& first, const SleeveLabelRule& rule,
                      int order, BoardOwner owner)
        : room_(room), first_(first), rule_(rule), order_(order), owner_(owner) {
        const QRectF ink = heatShrinkLabelInkBounds(first);
        inkOrLine_ = ink.isEmpty() ? first.localBounds() : ink;
        glyphReach_ = ink.isEmpty() ? first.localBounds() : ink.united(first.localBounds());
    }

    PreparedHeatShrinkLabel place() {
        if (onSleeve()) return *chosen_;
        const QPointF anchor = leaderAnchor();
        if (besideOrOff(anchor)) return *chosen_;
        return lastResort(anchor);
    }

private:
    static constexpr double step = 2;
    static constexpr double gap = 1.5;
    static constexpr double plateTolerance = 0.25;
    // Rows and columns of the places off the sleeve, then those further
    // off still, taken only where none nearer is free.
    static constexpr int awayRows = 12;
    static constexpr int awayColumns = 12;
    static constexpr int furtherRows = 24;
    static constexpr int furtherColumns = 24;
    static constexpr double awayColumnStep = 8;
    // The side of the squares a leader is asked in.
    static constexpr double leaderProbe = 3;

    // How a place beside or off the sleeve is asked: as for a label on
    // the paper, as for one on a plate of its own (what was drawn before
    // it lies under it), or only whether it meets a text.
    enum class Off { paper, plate, textsOnly };
    // What a leader keeps clear of: every text, or only those it would
    // show over (it passes under the plates of the texts drawn later).
    enum class Leader { clearOfTexts, underLaterPlates };

    QRectF boundsOf(const PreparedHeatShrinkLabel& label) const {
        return placedHeatShrinkLabelOutline(label, glyphReach_).boundingRect();
    }
    bool freeOff(const QRectF& bounds, Off off) const {
        if (off == Off::textsOnly) return isFiniteRect(bounds) && !room_.meetsText(bounds, owner_);
        return room_.isFree(bounds, {.owner = owner_, .sleeve = order_, .onPlate = off == Off::plate, .wires = true});
    }
    // Beside or off its sleeve, the label lies on the paper; on a plate of
    // its own where the paper holds no place.
    PreparedHeatShrinkLabel besideAt(QPointF centre, double angle, Off off) const {
        PreparedHeatShrinkLabel label = movedHeatShrinkLabel(first_, centre, angle, true);
        // The plate is the paper's colour, opaque: it hides what was drawn
        // before it (the wires of a crowded fan).
        if (off != Off::paper) label.backgroundColor = QColor(Qt::white);
        return label;
    }
    bool take(PreparedHeatShrinkLabel label) {
        chosen_ = std::move(label);
        return true;
    }

    bool tryOnSleeve(QPointF centre, double angle) {
        PreparedHeatShrinkLabel label = movedHeatShrinkLabel(first_, centre, angle, false);
        bool onPlate = false;
        if (!rule_.plate.isEmpty()) {
            // The glyphs with a little room: their box as measured when
            // drawn may differ from the outlines' by a fraction.
            QPainterPath outline;
            outline.addPolygon(placedHeatShrinkLabelOutline(
                label, inkOrLine_.adjusted(-plateTolerance, -plateTolerance, plateTolerance, plateTolerance)));
            onPlate = rule_.plate.contains(outline);
        }
        if (!room_.isFree(boundsOf(label), {.owner = owner_, .sleeve = order_, .onPlate = onPlate, .wires = true})) {
            return false;
        }
        return take(std::move(label));
    }
    bool tryBeside(QPointF centre, double angle, Off off) {
        PreparedHeatShrinkLabel label = besideAt(centre, angle, off);
        return freeOff(boundsOf(label), off) && take(std::move(label));
    }

    double middle() const { return rule_.axis->length() / 2; }
    // The point of the sleeve `d` from its middle along it.
    std::optional<QPointF> alongSleeve(double d) const {
        if (!rule_.axis) return first_.position + QPointF(d, 0);
        const std::optional<PathTangent> tangent = rule_.axis->tangentAt(middle() + d);
        if (!tangent) return std::nullopt;
        return tangent->position;
    }
    QRectF leaderProbeAt(QPointF at) const {
        return QRectF(at - QPointF(leaderProbe, leaderProbe) / 2, QSizeF(leaderProbe, leaderProbe));
    }
    // Where a leader starts on the sleeve: its middle, else the point
    // nearest it that no text hides (a leader from under a text crosses
    // it, wherever its label stands).
    QPointF leaderAnchor() const {
        const QPointF middlePoint = alongSleeve(0).value_or(first_.position);
        std::optional<QPointF> found;
        nearestFirst(
            step, reach(), [](double) { return true; },
            [&](double d) {
                const std::optional<QPointF> at = alongSleeve(d);
                if (at && !room_.meetsText(leaderProbeAt(*at))) found = at;
                return found.has_value();
            });
        return found.value_or(middlePoint);
    }
    // `across` off the axis at `d` from its middle, turned with it.
    template <typename Try>
    bool onAxis(double d, double across, Try&& tryAt) {
        const std::optional<PathTangent> tangent = rule_.axis->tangentAt(middle() + d);
        if (!tangent) return false;
        const QPointF normal(-tangent->vector.y(), tangent->vector.x());
        return tryAt(tangent->position + normal * across, std::atan2(tangent->vector.y(), tangent->vector.x()));
    }
    // How far along the sleeve a label moves from its first place.
    double reach() const { return rule_.axis ? middle() : rule_.outline.width() / 2; }

    bool onSleeve() {
        const double w = first_.size.width();
        const auto fits = [&](double d) { return std::abs(d) + w / 2 <= reach(); };
        if (rule_.axis) {
            return nearestFirst(step, reach(), fits, [&](double d) {
                return onAxis(d, 0, [&](QPointF centre, double angle) { return tryOnSleeve(centre, angle); });
            });
        }
        return nearestFirst(step, reach(), fits, [&](double d) {
            return tryOnSleeve(first_.position + QPointF(d, 0), first_.angleRadians);
        });
    }

    // Beside the sleeve in two rows either side, nearest its first place
    // first.
    bool besideAlong(Off off) {
        const double h = first_.size.height();
        const auto along = [&](double d) { return std::abs(d) <= reach(); };
        for (const double row : {0.0, 1.0}) {
            if (rule_.axis) {
                const double across = rule_.halfWidth + gap + h / 2 + row * (h + gap);
                const auto beside = [&](QPointF centre, double angle) { return tryBeside(centre, angle, off); };
                if (nearestFirst(step, reach(), along,
                                 [&](double d) { return onAxis(d, across, beside) || onAxis(d, -across, beside); })) {
                    return true;
                }
                continue;
            }
            const QRectF& outline = rule_.outline;
            const double above = outline.top() - gap - h / 2 - row * (h + gap);
            const double below = outline.bottom() + gap + h / 2 + row * (h + gap);
            const double x = first_.position.x();
            if (nearestFirst(step, reach(), along, [&](double d) {
                    return tryBeside(QPointF(x + d, above), 0, off) || tryBeside(QPointF(x + d, below), 0, off);
                })) {
                return true;
            }
        }
        return false;
    }

    // Further off, upright, in rows above and below the sleeve and columns
    // either side, nearest first, with a leader to the sleeve that crosses
    // no text: the places of the inner rows and columns, or those of the
    // outer ones beyond them.
    bool awayWithLeader(QPointF anchor, bool outer, Off off, Leader rule = Leader::clearOfTexts) {
        const double w = first_.size.width();
        const double h = first_.size.height();
        struct Away {
            double distance;
            QPointF centre;
        };
        std::vector<Away> places;
        const int rows = outer ? furtherRows : awayRows;
        const int columns = outer ? furtherColumns : awayColumns;
        for (int row = 0; row < rows; ++row) {
            const double dy = rule_.halfWidth + gap + h / 2 + row * (h + gap);
            for (int column = -columns; column <= columns; ++column) {
                if (outer && row < awayRows && std::abs(column) <= awayColumns) continue;
                const double dx = column * awayColumnStep;
                for (const double sign : {-1.0, 1.0}) {
                    const QPointF centre = anchor + QPointF(dx, sign * dy);
                    const QLineF leader =
                        heatShrinkLabelLeader(anchor, QRectF(centre - QPointF(w / 2, h / 2), first_.size));
                    places.push_back({leader.length(), centre});
                }
            }
        }
        std::stable_sort(places.begin(), places.end(),
                         [](const Away& a, const Away& b) { return a.distance < b.distance; });
        for (const Away& away : places) {
            PreparedHeatShrinkLabel label = besideAt(away.centre, 0, off);
            const QRectF bounds = boundsOf(label);
            if (!freeOff(bounds, off)) continue;
            const QLineF leader = heatShrinkLabelLeader(anchor, bounds);
            if (crossesText(leader, rule)) continue;
            label.leader = leader;
            return take(std::move(label));
        }
        return false;
    }
    bool crossesText(const QLineF& leader, Leader rule) const {
        const int steps = static_cast<int>(std::ceil(leader.length() / leaderProbe));
        for (int k = 0; k < steps; ++k) {
            const QRectF probe = leaderProbeAt(leader.pointAt((k + 0.5) / steps));
            if (rule == Leader::clearOfTexts ? room_.meetsText(probe) : room_.showsOverText(probe)) return true;
        }
        return false;
    }

    // Beside the sleeve and off it, the label on the paper, then further
    // off; then the same on a plate of its own; then off the sleeve on its
    // plate with a leader that may pass under the texts drawn later (a
    // sleeve a later text lies over has no other).
    bool besideOrOff(QPointF anchor) {
        for (const Off off : {Off::paper, Off::plate}) {
            if (besideAlong(off) || awayWithLeader(anchor, false, off) || awayWithLeader(anchor, true, off)) {
                return true;
            }
        }
        return awayWithLeader(anchor, false, Off::plate, Leader::underLaterPlates) ||
               awayWithLeader(anchor, true, Off::plate, Leader::underLaterPlates);
    }

    PreparedHeatShrinkLabel lastResort(QPointF anchor) {
        if (!room_.meetsText(boundsOf(first_), owner_)) return first_;
        if (awayWithLeader(anchor, false, Off::textsOnly, Leader::underLaterPlates) ||
            awayWithLeader(anchor, true, Off::textsOnly, Leader::underLaterPlates)) {
            return *chosen_;
        }
        return first_;
    }

    const WireTextRoom& room_;
    const PreparedHeatShrinkLabel& first_;
    const SleeveLabelRule& rule_;
    const int order_;
    const BoardOwner owner_;
    // The glyphs' box (the text's line where it has none), and that with
    // the line: what a place must hold free.
    QRectF inkOrLine_;
    QRectF glyphReach_;
    std::optional<PreparedHeatShrinkLabel> chosen_;
};

// The labels of the group sleeves, then of the wires' own sleeves, in the
// order drawn. With a room, each label keeps its first place where it is
// free there, else takes the nearest free place its sleeve allows (along
// the sleeve, then beside it); each placed one is entered for those after
// it, and its sleeve takes it.
std::vector<PreparedHeatShrinkLabel> sleeveLabelsOn(const PaintedWireRun& run,
                                                    std::vector<PreparedGroupHeatShrink>& groupSleeves,
                                                    WireSleevesBySide& wireSleeves, WireTextRoom* room) {
    std::vector<PreparedHeatShrinkLabel> labels;
    int order = 0;
    const auto place = [&](std::optional<PreparedHeatShrinkLabel>& label, const auto& rule) {
        const int drawn = order++;
        if (!label) return;
        if (room) {
            const BoardOwner owner = boardOwnerOf(u"sleeve label", QString::number(drawn));
            label = SleeveLabelPlacer(*room, *label, rule(), drawn, owner).place();
            room->board().enter(BoardKind::plate, placedHeatShrinkLabelBounds(*label), SceneLayer::wireParts, owner);
            // The labels placed after it keep off its leader.
            if (label->leader) {
                enterSegment(room->board(), label->leader->p1(), label->leader->p2(), 0.5, BoardKind::leader,
                             SceneLayer::wireParts, owner);
            }
        }
        labels.push_back(*label);
    };
    for (PreparedGroupHeatShrink& sleeve : groupSleeves) {
        place(sleeve.label, [&] {
            SleeveLabelRule rule;
            if (!sleeve.isGreenYellow && qAlpha(sleeve.fillColor) == 0xFF) rule.plate = sleeve.sleevePath;
            rule.outline = pathBounds(sleeve.sleevePath);
            rule.halfWidth = rule.outline.height() / 2;
            return rule;
        });
    }
    forEachWireSleeveDrawn(run, wireSleeves, [&](PreparedWireHeatShrink& sleeve) {
        place(sleeve.label, [&] {
            SleeveLabelRule rule;
            QPainterPathStroker band;
            band.setWidth(sleeve.outlineStrokeWidth);
            band.setCapStyle(Qt::RoundCap);
            band.setJoinStyle(Qt::RoundJoin);
            rule.plate = band.createStroke(sleeve.sleevePath).simplified();
            rule.axis = firstPathContour(sleeve.sleevePath);
            rule.halfWidth = sleeve.outlineStrokeWidth / 2;
            return rule;
        });
    });
    return labels;
}

// The splices' references, placed against the paint's own obstacles (the
// wires' labels, the sleeves, the connectors' assemblies and the scene's
// brackets and references) and, with a room, asking it too.
std::vector<PreparedElectricalSplice> placeSpliceReferenceLabels(
    const WirePainterInputs& in, const QRectF& bodySpan, const FinalWirePaths& finals, const SideRects& labelRects,
    const std::vector<QRectF>& heatShrinkBounds, const std::vector<PreparedElectricalSplice>& preparedSplices,
    const QHash<QString, double>& strokeWidthHash, const WireTextRoom* room) {
    std::vector<QRectF> obstacles;
    appendNonEmpty(obstacles, labelRects);
    append(obstacles, heatShrinkBounds);
    for (const PreparedConnectorAssembly& assembly : *in.connectorAssemblies) append(obstacles, assembly.obstacles);
    if (in.board) append(obstacles, in.board->rects({BoardKind::bracket, BoardKind::reference}));
    std::function<bool(const QRectF&)> isFree;
    // A reference is a text without a plate, drawn after the wires' parts;
    // its own side's wires its placement keeps clear of itself.
    if (room) isFree = [&](const QRectF& rect) { return room->isFree(rect, {.wires = false}); };
    return prepareElectricalSpliceReferenceLabels(bodySpan, {&finals.pieces[0], &finals.pieces[1]}, obstacles,
                                                  preparedSplices, strokeWidthHash, isFree);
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

// What the dimensions of each side keep clear of.
struct WireSideObstacles {
    // At each connector: the assembly's obstacles, and the pieces of the
    // wires entering it, worked out where a dimension looks.
    SideRects connectorObstacles;
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> connectorWirePieces;
    // The assembly as a text beside the wires entering it meets it.
    SideRects connectorTextObstacles;
    // The same of a side without a connector, only for the texts placed
    // after the wires.
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> looseWirePieces;
    SideRects spliceObstacles;
    SideRects shieldTerminationObstacles;
};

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

WireDimensionKind stripDimensionKind(const std::optional<PreparedConductorPreparation>& preparation,
                                     const WireTermination& termination) {
    return (preparation && preparation->validStripLengthMm) || termination.type() == TerminationType::stripped
               ? WireDimensionKind::strip
               : WireDimensionKind::tinned;
}

// Each wire end's dimensions as laid out, and those that may be shared.
struct WireEndDimensionCandidates {
    std::array<std::vector<std::optional<WireEndDimensionLayout>>, 2> endLayouts;
    std::vector<WireDimensionCandidate> candidates;
};

WireEndLayoutKey wireEndLayoutKey(const WireEndDimensionRequest& request) {
    const std::optional<PreparedConductorPreparation>& preparation = request.preparation;
    const QRectF& label = request.wireLabelRect;
    WireEndLayoutKey key{
        .reals = {bitsOf(request.jacketEdgeX), bitsOf(request.coreLengthMm),
                  bitsOf(request.terminationLengthMm), bitsOf(request.wireEndX),
                  bitsOf(request.breakoutLengthMm), bitsOf(request.wireY), bitsOf(label.x()),
                  bitsOf(label.y()), bitsOf(label.width()), bitsOf(label.height()), 0, 0, 0, 0},
        .terminationType = request.termination->type(),
        .insulated = request.termination->insulated(),
        .prepared = preparation.has_value(),
    };
    if (preparation) {
        key.stripValid = preparation->validStripLengthMm.has_value();
        key.tinningValid = preparation->validTinningLengthMm.has_value();
        key.stripLengthUnknown = preparation->stripLengthUnknown;
        key.reals[10] = bitsOf(preparation->validStripLengthMm.value_or(0));
        key.reals[11] = bitsOf(preparation->validTinningLengthMm.value_or(0));
        key.reals[12] = bitsOf(preparation->drawnStripLength);
        key.reals[13] = bitsOf(preparation->drawnTinningLength);
    }
    return key;
}

// Which sides' layouts of `earlier` the paint may take over where an end's
// key is the same: those laid out with the same texts, length system and
// rows, and, with the strip rows shown, the same wire labels on the side.
std::array<bool, 2> reusableWireEndSides(const LaidOutWireEnds* earlier, const LaidOutWireEnds& made) {
    std::array<bool, 2> reusable{false, false};
    if (earlier == nullptr || earlier->texts != made.texts || earlier->lengthSystem != made.lengthSystem ||
        earlier->showStripTinningLengths != made.showStripTinningLengths) {
        return reusable;
    }
    for (std::size_t s = 0; s < 2; ++s) {
        reusable[s] = !made.showStripTinningLengths || sameRectBits(earlier->sideLabelRects[s], made.sideLabelRects[s]);
    }
    return reusable;
}

// Lays out the wire ends' dimensions, taking over from `earlier` the
// layout of an end whose key is the same; `made` gets this paint's.
WireEndDimensionCandidates wireEndDimensionCandidates(const PaintedWireRun& run, const SideRects& labelRects,
                                                      const SideWireIds& consumedIds,
                                                      const LaidOutWireEnds* earlier, LaidOutWireEnds& made) {
    const WirePainterInputs& in = run.in;
    made.texts = in.drawingTexts.localizations();
    made.lengthSystem = in.lengthSystem;
    made.showStripTinningLengths = in.showStripTinningLengths;
    if (in.showStripTinningLengths) made.sideLabelRects = labelRects;
    const std::array<bool, 2> reusable = reusableWireEndSides(earlier, made);
    WireEndDimensionCandidates result;
    auto& endLayouts = result.endLayouts;
    std::vector<WireDimensionCandidate>& candidates = result.candidates;
    endLayouts[0].assign(static_cast<std::size_t>(run.wireCount), std::nullopt);
    endLayouts[1].assign(static_cast<std::size_t>(run.wireCount), std::nullopt);
    if (!in.showDimensionLabels) return result;
    made.ends[0].resize(static_cast<std::size_t>(run.wireCount));
    made.ends[1].resize(static_cast<std::size_t>(run.wireCount));
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        for (const CableSide side : bothSides) {
            const std::size_t s = sideIndex(side);
            const WireTermination& termination = run.terminationAt(side, i);
            const double terminationLength = run.terminationLengthAt(side, i);
            const std::optional<PreparedConductorPreparation> preparation = run.preparationAt(side, i);
            const bool connected = run.holdsInCavity(side, i);
            const bool consumed = consumedIds[s].contains(wire.id);
            const double breakoutLength = side == CableSide::a ? wire.left : wire.right;
            const double coreLength = side == CableSide::a ? wire.coreLeft : wire.coreRight;
            const WireEndDimensionRequest request{
                .drawingTexts = in.drawingTexts,
                .lengthSystem = in.lengthSystem,
                .preparation = preparation,
                .showStripTinningLengths = in.showStripTinningLengths,
                .side = side,
                .termination = &termination,
                .jacketEdgeX = side == CableSide::a ? in.jacketCutLeft : in.jacketCutRight,
                .coreLengthMm = coreLength,
                .terminationLengthMm = terminationLength,
                .wireEndX = run.wireEndX(side),
                .breakoutLengthMm = breakoutLength,
                .wireY = run.yAt(i),
                .wireLabelRect = labelRects[s][i],
                .sideLabelRects = labelRects[s],
            };
            WireEndLayoutKey key = wireEndLayoutKey(request);
            const std::optional<LaidOutWireEnds::End>* before =
                reusable[s] && static_cast<std::size_t>(i) < earlier->ends[s].size() ? &earlier->ends[s][i] : nullptr;
            const WireEndDimensionLayout& layout =
                (before != nullptr && *before && (*before)->key == key)
                    ? made.ends[s][i].emplace(LaidOutWireEnds::End{std::move(key), (*before)->layout}).layout
                    : made.ends[s][i].emplace(LaidOutWireEnds::End{std::move(key), wireEndDimensionLayout(request)})
                          .layout;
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
            add(stripDimensionKind(preparation, termination), layout.strip);
            add(WireDimensionKind::tin, layout.tin);
        }
    }
    return result;
}

// Per side and kind: the one dimension that stands for several equal ones.
using WireDimensionGroups = std::array<std::array<std::optional<HomogeneousWireDimensionGroup>, 5>, 2>;

WireDimensionGroups homogeneousDimensionGroups(const std::vector<WireDimensionCandidate>& candidates) {
    WireDimensionGroups groups;
    for (const CableSide side : bothSides) {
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
    return groups;
}

// Beyond this many lanes off its wire a dimension is placed without asking
// what it would hide: every question is answered by the first lane clear of
// the rest, so a search that meets no end still ends.
constexpr double surroundingsReach = 200 * dimensionLaneHeight;
// How far a dimension's line keeps from where a drain's reference runs level.
constexpr double referenceClearance = 3;

// What the wire paint puts around its wires' dimensions, for each
// dimension to keep readable and stay readable by, as the drawing order
// decides who hides whom: the scene's texts placed before the wires; on a
// board of the paint's own the sleeves with their labels, the wires' own
// shields, the splices with their references, the shield terminations, the
// connectors' outlines and the dimensions as they are placed; and each free
// end's hardware and label, drawn wire by wire, each wire's dimensions
// right after its end.
class WireDimensionSurroundings {
public:
    WireDimensionSurroundings(const PaintedWireRun& run, const WirePaint& out, const SideRects& labelRects,
                              const SideWireIds& consumedIds, const WireSideObstacles& obstacles);

    // Whether a dimension of wire `wire` whose line lies on a lane near
    // `wireY`, standing as `layout`, would hide a text or have its label
    // hidden. Its extension lines are drawn clipped under every text they
    // cross (see forEachTextAcross): they take no part.
    bool refuses(const LinearDimensionLayout& layout, int wire, double wireY) const {
        return refuses(layout, wire, wireY, BoardKind::leader);
    }
    // The same, with `across` the kinds of lines that must not cross its
    // line or ticks.
    bool refuses(const LinearDimensionLayout& layout, int wire, double wireY, BoardKinds across) const {
        if (!(std::abs(layout.lineY() - wireY) < surroundingsReach)) return false;
        std::vector<PlacementBoard::Piece> pieces =
            dimensionPieces(layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions);
        std::erase_if(pieces,
                      [](const PlacementBoard::Piece& piece) { return piece.kind == BoardKind::extensionLine; });
        const BoardOwner owner = dimensionOwner(layout);
        if (scene_ != nullptr) {
            for (const PlacementBoard::Piece& piece : pieces) {
                if (scene_->meets(piece.rect, BoardKind::note)) return true;
                // A leader across its line or a tick would read as one of its
                // extension lines.
                if (piece.kind == BoardKind::dimensionLine &&
                    (scene_->meets(piece.rect, across) || runsAlongReference(piece.rect))) {
                    return true;
                }
            }
            if (scene_->hidesOrIsHidden(pieces, owner)) return true;
        }
        if (board_.hidesOrIsHidden(pieces, owner)) return true;
        for (const PlacementBoard::Piece& piece : pieces) {
            const bool label = piece.kind == BoardKind::dimensionLabel;
            // A label meets no wire's end: the hardware drawn after it would
            // cover it, and a wire's label lies under its plate. A line hides
            // the wires' labels drawn before it; the hardware carries no text
            // for it to hide, and its ticks may touch the hardware's edge.
            const auto hit = [&](const RectIndex& index, const std::vector<int>& wires, bool always) {
                return index.findNear(piece.rect, 0, [&](std::size_t k, const QRectF& rect) {
                    return (always || wires[k] <= wire) && rectsOverlap(piece.rect, rect);
                });
            };
            if (hit(endLabels_, labelWire_, label) || (label && hit(endHardware_, hardwareWire_, true))) return true;
        }
        return false;
    }

    void enter(const LinearDimensionLayout& layout) {
        enterDimension(board_, layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions, dimensionOwner(layout));
    }

    // Calls `visit` with each text a line along `region` would cross: the
    // line passes under it.
    void forEachTextAcross(const QRectF& region, const std::function<void(const QRectF&)>& visit) const {
        const auto overlapping = [&](const QRectF& rect, BoardKind) {
            if (rectsOverlap(region, rect)) visit(rect);
        };
        if (scene_ != nullptr) scene_->forEachNear(region, board_kinds::texts, 0, overlapping);
        board_.forEachNear(region, {BoardKind::text, BoardKind::plate}, 0, overlapping);
        endLabels_.forEachNear(region, 0, [&](std::size_t, const QRectF& rect) {
            if (rectsOverlap(region, rect)) visit(rect);
        });
    }

private:
    // Whether a dimension's line or tick at `line` meets a drain's reference
    // where it runs level (from the drain's label to the fan): lying along
    // it, the line would read as the reference's own. Where the reference
    // runs down the fan, the rows cross it by design.
    bool runsAlongReference(const QRectF& line) const {
        // Nor does it run just beside it, the two read as one doubled line.
        const QRectF near = inflatedRect(line, referenceClearance);
        bool along = false;
        scene_->forEachNear(near, BoardKind::reference, 0, [&](const QRectF& rect, BoardKind) {
            along = along || (rect.width() > rect.height() && rectsOverlap(rect, near));
        });
        return along;
    }

    const PlacementBoard* scene_;
    PlacementBoard board_;
    // The free ends' labels and hardware, each with its wire's index.
    RectIndex endLabels_;
    std::vector<int> labelWire_;
    RectIndex endHardware_;
    std::vector<int> hardwareWire_;
};

// Where the wire's path crosses `x`, the crossing nearest to its lane
// `laneY`; the lane where it does not (a wire led into a cavity may run off
// its lane before the wire's end).
double wireYAt(const QPainterPath* path, double x, double laneY) {
    if (path == nullptr) return laneY;
    // Asked for every wire dimension placed: only the pieces of the path
    // that reach `x` are flattened (a lead-in seated in reverse is long).
    std::optional<double> nearest;
    for (const double y : pathCrossings(*path, x)) {
        if (std::isfinite(y) && (!nearest || std::abs(y - laneY) < std::abs(*nearest - laneY))) nearest = y;
    }
    return nearest.value_or(laneY);
}

// Where a wire leaves the cable body and where its end lies, on its lane.
struct WireReach {
    double leavingY;
    double endY;
    // The wire's path, whose crossing of the dimension's end its extension
    // line there runs to (see wireYAt); none: the lane.
    const QPainterPath* path = nullptr;
};

// Places the wires' dimensions against everything placed so far; the
// group-shield dimensions count as placed from the start.
class WireDimensionPlacer {
public:
    // The long lists are filed anew or taken over from `earlier`'s
    // filings; `made` gets this placer's.
    WireDimensionPlacer(const WirePainterInputs& in, const WireSideObstacles& obstacles,
                        const WireDimensionGroups& groups, const FinalWirePaths& finals,
                        const WireValueMap& strokeWidths, const std::vector<QRectF>& heatShrinkBounds, QSizeF size,
                        std::vector<LinearDimensionLayout>& placedDimensions, const KeptDimensionFilings* earlier,
                        KeptDimensionFilings& made, WireDimensionSurroundings* surroundings = nullptr)
        : surroundings_(surroundings), placed_(in.groupDimensions), heatShrinkBounds_(heatShrinkBounds),
          markerZones_(in.board ? in.board->rects(BoardKind::reserved) : std::vector<QRectF>{}),
          labelBounds_(labelsPlacedBefore(in)), cableHeatShrinkBounds_(in.cableHeatShrinkBounds), size_(size),
          placedDimensions_(placedDimensions) {
        // A sleeve on a wire that runs across the fan spans many rows: the
        // labels beside their wires lie over it as over the wires, their
        // plates keeping them readable. One within a few rows keeps them off.
        for (const QRectF& sleeve : heatShrinkBounds) {
            if (!(sleeve.height() > sleeveAcrossFanHeight)) besideHeatShrinks_.push_back(sleeve);
        }
        // The wire pieces at each connector are many and shared by every
        // wire of that side: prepared for placement once. The labels placed
        // before the wires are shared the same way: many wire ends, few
        // labels near each.
        for (std::size_t s = 0; s < 2; ++s) {
            std::vector<QRectF> shared = obstacles.connectorObstacles[s];
            append(shared, labelBounds_);
            sharedSlots_[s].emplace(filingOf(std::move(shared), earlier ? &earlier->shared[s] : nullptr, made.shared[s]),
                                    obstacles.connectorWirePieces[s]);
            if (!obstacles.connectorWirePieces[s]) continue;
            // Beside a wire entering the connector, no wire piece but the
            // assembly's outline and the labels.
            std::vector<QRectF> beside = obstacles.connectorTextObstacles[s];
            append(beside, labelBounds_);
            // The sleeves' dimensions are placed later, just above or below
            // their sleeves: those places stay theirs. Filed apart from the
            // long list, which an edit moving a sleeve leaves as it is.
            std::vector<QRectF> sleeveRooms;
            for (const QRectF& sleeve : heatShrinkBounds) {
                if (!isFiniteRect(sleeve) || !isNonEmpty(sleeve)) continue;
                const double left = std::min(sleeve.left(), sleeve.center().x() - sleeveTextReach);
                const double right = std::max(sleeve.right(), sleeve.center().x() + sleeveTextReach);
                sleeveRooms.emplace_back(QPointF(left, sleeve.top() - sleeveDimensionRoomAbove),
                                         QPointF(right, sleeve.top()));
                sleeveRooms.emplace_back(QPointF(left, sleeve.bottom()),
                                         QPointF(right, sleeve.bottom() + sleeveDimensionRoomBelow));
            }
            // The label keeps clear of the assembly the wire runs into and
            // of what a later layer draws over the wire's end.
            const double wireEnd = wireEndXOf(in, bothSides[s]);
            const std::size_t assemblyCount = obstacles.connectorTextObstacles[s].size();
            std::vector<QRectF> reach;
            for (std::size_t i = 0; i < beside.size(); ++i) {
                const QRectF& rect = beside[i];
                if (!isNonEmpty(rect)) continue;
                if (i < assemblyCount || (rect.left() <= wireEnd && wireEnd <= rect.right())) reach.push_back(rect);
            }
            reachIndex_[s] = filingOf(std::move(reach), earlier ? &earlier->reach[s] : nullptr, made.reach[s]);
            besideSlots_[s].emplace(
                filingOf(std::move(beside), earlier ? &earlier->beside[s] : nullptr, made.beside[s]),
                filingOf(std::move(sleeveRooms), earlier ? &earlier->sleeveRooms[s] : nullptr, made.sleeveRooms[s]));
        }
        heatShrinkIndex_ = RectIndex(heatShrinkBounds);
        besideHeatShrinkIndex_ = RectIndex(besideHeatShrinks_);
        markerZoneIndex_ = RectIndex(markerZones_);
        // A breakout dimension shared by several wires stands for the whole
        // fan of its side, and its text is wide: at a side without a
        // connector the wires' pieces are obstacles to it too (as at a
        // connector), so it is moved lane by lane beyond the fan instead of
        // lying on it.
        for (std::size_t s = 0; s < 2; ++s) {
            if (obstacles.connectorWirePieces[s] ||
                !groups[s][static_cast<std::size_t>(WireDimensionKind::breakout)]) {
                continue;
            }
            fanSlots_[s].emplace(labelBounds_,
                                 std::make_shared<ConnectorWirePieceObstacles>(finals.pieces[s], strokeWidths));
        }
    }

    const SharedDimensionObstacles& connectorShared(std::size_t s) const { return *sharedSlots_[s]; }

    // The wire whose dimensions are placed next, on its lane.
    void beginWire(int wire, double y) {
        wire_ = wire;
        wireY_ = y;
    }
    // Whether the drawing refuses the wire's dimension standing as
    // `layout`: it would hide a text or have its label hidden.
    bool refused(const LinearDimensionLayout& layout) const {
        return surroundings_ != nullptr && surroundings_->refuses(layout, wire_, wireY_);
    }
    DimensionRefusal refusal() const {
        if (surroundings_ == nullptr) return {};
        return [this](const LinearDimensionLayout& layout) { return refused(layout); };
    }
    // A drain's reference runs down the fan to its wire: a breakout keeps
    // its line off one where a lane near the one it took allows, or it would
    // be moved above the whole fan.
    bool crossesReference(const LinearDimensionLayout& layout) const {
        return surroundings_ != nullptr &&
               surroundings_->refuses(layout, wire_, wireY_, {BoardKind::leader, BoardKind::reference});
    }
    DimensionRefusal referenceRefusal() const {
        if (surroundings_ == nullptr) return {};
        return [this](const LinearDimensionLayout& layout) { return crossesReference(layout); };
    }
    // `placed` as placed by `place(refusal)`, or, where it crosses a drain's
    // reference, placed again keeping off the references where that lands
    // it within two lanes.
    template <typename Place>
    LinearDimensionLayout offReferences(const LinearDimensionLayout& placed, Place&& place) const {
        if (!crossesReference(placed)) return placed;
        const LinearDimensionLayout kept = place(referenceRefusal());
        return std::abs(kept.lineY() - placed.lineY()) <= wireRowReach ? kept : placed;
    }
    const std::vector<QRectF>& labelsBefore() const { return labelBounds_; }
    // The obstacles of a breakout dimension at a side; `shared`: it stands
    // for several wires.
    const SharedDimensionObstacles& breakoutShared(std::size_t s, bool shared) const {
        return shared && fanSlots_[s] ? *fanSlots_[s] : *sharedSlots_[s];
    }

    // A wire's own breakout dimension at a side where the wires enter a
    // connector, placed beside its wire: the fan of wires entering the
    // connector lies under its label, whose plate keeps it readable, so
    // only the assembly's outline, the labels and what is placed refuse a
    // lane. The label keeps clear of the assembly the wire runs into,
    // moved along the line towards the cable where the assembly reaches
    // under it; the line runs on to the wire's end inside the assembly.
    // Where the dimension's first place is free of the wires too, it is
    // placed as any other.
    LinearDimensionLayout placeBesideConnectedWire(const LinearDimensionLayout& layout,
                                                   const std::vector<QRectF>& occupied, std::size_t s,
                                                   std::optional<WireReach> wire = std::nullopt) {
        if (!besideSlots_[s]) return place(layout, occupied, 1, *sharedSlots_[s], wire);
        const QRectF own = linearDimensionCollisionBounds(layout);
        const auto blocked = [&](const QRectF& bounds) {
            return sharedSlots_[s]->anyOverlapping(bounds) ||
                   std::any_of(occupied.begin(), occupied.end(),
                               [&](const QRectF& rect) {
                                   return rectsOverlap(bounds, inflatedRect(rect, dimensionObstacleInflation));
                               }) ||
                   heatShrinkIndex_.anyOverlapping(bounds, dimensionObstacleInflation) ||
                   placedNear(bounds);
        };
        if (!isFiniteRect(own) || !blocked(own)) return place(layout, occupied, 1, *sharedSlots_[s], wire);

        // The label's reach into the assembly, on its own row.
        const double outward = s == 0 ? -1 : 1;
        const QRectF label = linearDimensionLabelBounds(layout);
        // Collision bounds lie 2 outside the label; half a unit more keeps
        // rounding from making the two touch.
        const double clearance = 2 + dimensionObstacleInflation + 0.5;
        const double rowTop = label.top() - clearance;
        const double rowBottom = label.bottom() + clearance;
        std::optional<double> edge;
        constexpr double everywhere = std::numeric_limits<double>::infinity();
        reachIndex_[s]->forEachNear(-everywhere, rowTop, everywhere, rowBottom, 0, [&](std::size_t, const QRectF& rect) {
            if (!(rect.top() < rowBottom && rowTop < rect.bottom())) return;
            const double inner = outward < 0 ? rect.right() + clearance : rect.left() - clearance;
            edge = !edge ? inner : outward < 0 ? std::max(*edge, inner) : std::min(*edge, inner);
        });
        LinearDimensionLayout beside = layout;
        const double half = label.width() / 2;
        if (edge && (outward < 0 ? label.left() < *edge : label.right() > *edge)) {
            beside.labelCenterX = *edge - outward * half;
        }
        // The probe leaves out the line's stretch inside the assembly.
        const double labelOuter = (beside.labelCenterX ? *beside.labelCenterX : label.center().x()) + outward * half;
        LinearDimensionLayout probe = beside;
        const double probeEnd = labelOuter - outward * linearDimensionTickHalfLength;
        if (outward * (probe.end.x() - probeEnd) > 0) probe.end.setX(probeEnd);
        // The line runs on to the jacket under the sleeves of the wires it
        // crosses and past where the end markers, placed later by the
        // jacket's ends, may stand; the label stays off both. The label only
        // moves up and down, so what lies beside its columns is all it can
        // meet.
        const double labelLeft = probe.labelCenterX ? *probe.labelCenterX - half : label.left();
        std::vector<QRectF> offLabel;
        for (const RectIndex* list : {&besideHeatShrinkIndex_, &markerZoneIndex_}) {
            list->forEachNear(labelLeft, -everywhere, labelLeft + label.width(), everywhere, clearance,
                              [&](std::size_t, const QRectF& rect) {
                                  if (rect.right() + clearance > labelLeft &&
                                      rect.left() - clearance < labelLeft + label.width()) {
                                      offLabel.push_back(rect);
                                  }
                              });
        }
        // The drawing is asked about the dimension as drawn, its line whole.
        const auto placeProbe = [&](const DimensionRefusal& refusing) {
            const DimensionRefusal besideRefused = [&](const LinearDimensionLayout& moved) {
                return refusing(moveLinearDimensionLine(beside, moved.start.y() - probe.start.y()));
            };
            const LinearDimensionLayout placedProbe = placeDimensionClearOfHeatShrinks(
                probe, *besideSlots_[s], occupied, placed_, offLabel, 1, {},
                refusing ? besideRefused : DimensionRefusal());
            return moveLinearDimensionLine(beside, placedProbe.start.y() - probe.start.y());
        };
        LinearDimensionLayout result = offReferences(placeProbe(refusal()), placeProbe);
        // The label was moved along its line for the assembly beside its
        // first row; where the line found its place elsewhere, the label
        // stands in its line's gap again, both arms whole, unless that
        // brings it onto what the moved one keeps off.
        if (result.labelCenterX) {
            LinearDimensionLayout centred = result;
            centred.labelCenterX.reset();
            centred = withLabelBesideShortLine(centred, -outward);
            const QRectF centredLabel = linearDimensionLabelBounds(centred);
            const QRectF centredBounds = linearDimensionCollisionBounds(centred);
            const QRectF keptOff = inflatedRect(centredLabel, clearance);
            const auto meets = [&](const RectIndex& rects) {
                return rects.anyNear(keptOff, 0, [&](const QRectF& rect) { return rectsOverlap(keptOff, rect); });
            };
            if (!meets(*reachIndex_[s]) && !meets(besideHeatShrinkIndex_) && !meets(markerZoneIndex_) &&
                !blocked(centredBounds) && !refused(centred)) {
                result = centred;
            }
        }
        if (wire) result = reachingWire(layout, result, *wire, occupied, *sharedSlots_[s]);
        add(result);
        return result;
    }

    // A breakout dimension that placement took off its wire's rows reads as
    // no wire's: it is placed again with extension lines from the wire where
    // it leaves the cable body (the start of the line) and from the wire's
    // end on its lane, where those run whole to it (the lanes are passed
    // over where they would run under a text), and taken when that brings
    // it no farther from the wire. Placement took its own lane with its line
    // and label: that lane counts too, where the extension lines from it
    // run whole, and the one nearer the wire wins. Otherwise it stays as
    // placed, but for one farther from its wire than a reader follows a
    // dimension to what it measures: that one keeps its extension lines from
    // where it was placed, drawn under the texts in their way.
    LinearDimensionLayout reachingWire(const LinearDimensionLayout& natural, const LinearDimensionLayout& placed,
                                       const WireReach& wire, const std::vector<QRectF>& occupied,
                                       const SharedDimensionObstacles& shared) const {
        // Where the wire is drawn at the dimension's end: a wire led into a
        // connector's cavity leaves its lane before its end, and a reader
        // follows the dimension to where it is, not to its lane.
        const double wireY = wireYAt(wire.path, natural.end.x(), wire.endY);
        const bool beyondReach = std::abs(placed.lineY() - wireY) > stackReach;
        if (!(std::abs(placed.lineY() - natural.lineY()) > wireRowReach) && !beyondReach) return placed;
        if (natural.startExtensionOrigin || natural.endExtensionOrigin) return placed;
        // A sleeve over the cable's end hides where the wire leaves it: the
        // extension line ends on the sleeve's edge facing the dimension.
        const double x = natural.start.x();
        const bool above = placed.lineY() < wire.leavingY;
        double leavingY = wire.leavingY;
        for (const QRectF& sleeve : cableHeatShrinkBounds_) {
            if (!(sleeve.left() - 0.5 <= x && x <= sleeve.right() + 0.5)) continue;
            if (!(sleeve.top() <= wire.leavingY && wire.leavingY <= sleeve.bottom())) continue;
            // Its corners are rounded: its edge at the cable's end runs
            // between them.
            const double corner = std::min(PreparedCableHeatShrink::cornerRadius, sleeve.height() / 2);
            leavingY = above ? std::min(leavingY, sleeve.top() + corner) : std::max(leavingY, sleeve.bottom() - corner);
        }
        LinearDimensionLayout reaching = natural;
        reaching.startExtensionOrigin = QPointF(x, leavingY);
        reaching.endExtensionOrigin = QPointF(natural.end.x(), wireYAt(wire.path, natural.end.x(), wire.endY));
        LinearDimensionLayout inPlace = placed;
        inPlace.startExtensionOrigin = reaching.startExtensionOrigin;
        inPlace.endExtensionOrigin = reaching.endExtensionOrigin;
        const bool reachesInPlace = extensionLinesRunWhole(inPlace);
        const LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
            reaching, shared, occupied, placed_, heatShrinkBounds_, placed.lineY() < natural.lineY() ? -1 : 1,
            labelBounds_, refusal());
        if (!result.startExtensionOrigin || !result.endExtensionOrigin ||
            std::abs(result.lineY() - wireY) > std::abs(placed.lineY() - wireY)) {
            // Where no lane lets them run clear of every label, they still
            // run from where placement took it, under the plates of the
            // labels in their way as leaders do, while they are short
            // enough to read as its own: off its rows without them, it
            // would measure no wire a reader can find.
            return reachesInPlace || extensionLinesShortEnough(inPlace) || beyondReach ? inPlace : placed;
        }
        if (reachesInPlace && std::abs(placed.lineY() - wireY) <= std::abs(result.lineY() - wireY)) return inPlace;
        return result;
    }

    // Whether the extension lines of `layout` are short enough to read as
    // its own.
    static bool extensionLinesShortEnough(const LinearDimensionLayout& layout) {
        for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                          std::pair{layout.end, layout.endExtensionOrigin}}) {
            if (origin && !(std::abs(origin->y() - end.y()) <= breakoutInPlaceReach)) return false;
        }
        return true;
    }

    // Whether the extension lines of `layout` where it stands are short
    // enough to read as its own, pass under no text placed before the wires
    // and no placed dimension's label, and no placed extension line lies
    // under its label.
    bool extensionLinesRunWhole(const LinearDimensionLayout& layout) const {
        if (!extensionLinesShortEnough(layout)) return false;
        if (placed_.crossesExtensionLines(layout, linearDimensionLabelBounds(layout), 0)) return false;
        for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                          std::pair{layout.end, layout.endExtensionOrigin}}) {
            if (!origin) continue;
            const QRectF line = inflatedRect(spannedRect(end, *origin), 0.5);
            // A box holding the origin is the feature itself.
            if (std::any_of(labelBounds_.begin(), labelBounds_.end(), [&](const QRectF& rect) {
                    return isFiniteRect(rect) && rectsOverlap(line, rect) && !rect.contains(*origin);
                })) {
                return false;
            }
        }
        return true;
    }

    bool placedNear(const QRectF& bounds) const {
        bool found = false;
        placed_.forEachNear(bounds, [&](const QRectF& placed) {
            if (!found && isFiniteRect(placed) && rectsOverlap(bounds, placed)) found = true;
        });
        return found;
    }

    // `wire`: the wire whose breakout the dimension measures, which it
    // reaches with extension lines where it is moved off its rows.
    LinearDimensionLayout place(const LinearDimensionLayout& layout, const std::vector<QRectF>& occupied,
                                double direction, const SharedDimensionObstacles& shared,
                                std::optional<WireReach> wire = std::nullopt) {
        LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
            layout, shared, occupied, placed_, heatShrinkBounds_, direction, {}, refusal());
        result = offReferences(result, [&](const DimensionRefusal& refusing) {
            return placeDimensionClearOfHeatShrinks(layout, shared, occupied, placed_, heatShrinkBounds_, direction,
                                                    {}, refusing);
        });
        if (wire) result = reachingWire(layout, result, *wire, occupied, shared);
        add(result);
        return result;
    }

    // A dimension whose extension lines mark its feature keeps them
    // wherever it is placed: placement drops them where no lane near its
    // first clear one lets them run free of every label, but a dimension
    // moved away from its feature without them measures nothing a reader
    // can find. They may pass under the plates of labels, as leaders do.
    LinearDimensionLayout placeKeepingExtensionLines(const LinearDimensionLayout& layout,
                                                     const std::vector<QRectF>& occupied, double direction,
                                                     const SharedDimensionObstacles& shared) {
        LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
            layout, shared, occupied, placed_, heatShrinkBounds_, direction, {}, refusal());
        if (!result.startExtensionOrigin && !result.endExtensionOrigin) {
            result.startExtensionOrigin = layout.startExtensionOrigin;
            result.endExtensionOrigin = layout.endExtensionOrigin;
        }
        add(result);
        return result;
    }

    // The stack of a wire end's core, strip and tin dimensions; each one
    // that placement takes farther from the wire at `targetY` than a lane
    // or two beyond its own row, or farther than a reader follows a stack
    // to its wire, reaches the wire with extension lines from both ends of
    // its line (it measures a stretch of the wire's end). Where the drawing
    // refuses a dimension of the stack where the stack placed it, the
    // stack's dimensions are placed one by one, each the nearest lane to
    // its row the drawing takes.
    std::vector<LinearDimensionLayout> placeGroup(const std::vector<LinearDimensionLayout>& dimensions,
                                                  const std::vector<std::vector<QRectF>>& occupied, double targetY) {
        std::vector<LinearDimensionLayout> result;
        if (dimensions.empty()) return result;
        const auto reachingIfFar = [&](std::size_t k, LinearDimensionLayout placed) {
            if (placed.startExtensionOrigin || placed.endExtensionOrigin) return placed;
            const double natural = std::abs(dimensions[k].lineY() - targetY);
            const double distance = std::abs(placed.lineY() - targetY);
            if (!(distance > natural + wireRowReach) && !(distance > stackReach)) return placed;
            placed.startExtensionOrigin = QPointF(placed.start.x(), targetY);
            placed.endExtensionOrigin = QPointF(placed.end.x(), targetY);
            return placed;
        };
        if (dimensions.size() > 1) {
            result = placeWireEndDimensionGroup(dimensions, occupied, placed_, heatShrinkBounds_,
                                                QRectF(QPointF(0, 0), size_), targetY);
            for (std::size_t k = 0; k < result.size() && k < dimensions.size(); ++k) {
                result[k] = reachingIfFar(k, result[k]);
            }
            const bool taken = result.size() == dimensions.size() &&
                               std::none_of(result.begin(), result.end(),
                                            [&](const LinearDimensionLayout& placed) { return refused(placed); });
            if (taken) {
                for (const LinearDimensionLayout& placed : result) add(placed);
                return result;
            }
            result.clear();
        }
        for (std::size_t k = 0; k < dimensions.size(); ++k) {
            result.push_back(reachingIfFar(k, placeDimensionClearOfHeatShrinks(dimensions[k], noSharedObstacles_,
                                                                               occupied[k], placed_, heatShrinkBounds_,
                                                                               1, {}, refusal())));
            add(result.back());
        }
        return result;
    }

private:
    void add(const LinearDimensionLayout& layout) {
        placed_.add(layout);
        placedDimensions_.push_back(layout);
        if (surroundings_ != nullptr) surroundings_->enter(layout);
    }

    WireDimensionSurroundings* surroundings_;
    int wire_ = 0;
    double wireY_ = 0;
    PlacedDimensions placed_;
    const std::vector<QRectF>& heatShrinkBounds_;
    const std::vector<QRectF> markerZones_;
    // The texts placed before the wires, which extension lines keep clear of.
    const std::vector<QRectF> labelBounds_;
    const std::vector<QRectF>& cableHeatShrinkBounds_;
    QSizeF size_;
    std::vector<LinearDimensionLayout>& placedDimensions_;
    std::array<std::optional<SharedDimensionObstacles>, 2> sharedSlots_;
    std::array<std::optional<SharedDimensionObstacles>, 2> fanSlots_;
    std::array<std::optional<SharedDimensionObstacles>, 2> besideSlots_;
    // The sleeves the labels beside their wires keep off.
    std::vector<QRectF> besideHeatShrinks_;
    // The rectangles the wires of a side run into, filed for the questions
    // of every wire; so are the sleeves and the lists above.
    std::array<std::shared_ptr<const RectIndex>, 2> reachIndex_;
    RectIndex heatShrinkIndex_;
    RectIndex besideHeatShrinkIndex_;
    RectIndex markerZoneIndex_;
    const SharedDimensionObstacles noSharedObstacles_;
};

// The captions the placed dimensions are told apart by.
struct WireDimensionCaptions {
    QString core;
    QString strip;
    QString tinned;
    QString tin;
    QString shield;

    explicit WireDimensionCaptions(const DrawingTextCatalog& drawingTexts)
        : core(drawingTexts.text(u"core", QStringLiteral("Core")) + u' '),
          strip(drawingTexts.text(u"strip", QStringLiteral("Strip")) + u' '),
          tinned(drawingTexts.text(u"tinned", QStringLiteral("Tinned")) + u' '),
          tin(drawingTexts.text(u"tin", QStringLiteral("Tin")) + u' '),
          shield(drawingTexts.text(u"shield", QStringLiteral("Shield"))) {}
};

// How one wire ends on each side.
struct WireEnds {
    std::array<const WireTermination*, 2> terminations{};
    std::array<std::optional<PreparedConductorPreparation>, 2> preparations;
    std::array<double, 2> coreLengths{};
    std::array<bool, 2> connected{};
    std::array<bool, 2> consumed{};
    std::array<bool, 2> free{};
};

WireEnds wireEndsOf(const PaintedWireRun& run, int i, const SideWireIds& consumedIds) {
    const WireView& wire = run.wireAt[i];
    WireEnds ends;
    ends.terminations = {&run.terminationAt(CableSide::a, i), &run.terminationAt(CableSide::b, i)};
    ends.preparations = {run.preparationAt(CableSide::a, i), run.preparationAt(CableSide::b, i)};
    for (const CableSide side : bothSides) {
        const std::size_t s = sideIndex(side);
        const TerminationType type = ends.terminations[s]->type();
        if (ends.preparations[s] && !terminationHasBarrel(type)) {
            ends.coreLengths[s] = ends.preparations[s]->drawnStripLength;
        } else if (isStrippedOrTinned(type)) {
            ends.coreLengths[s] = run.terminationLengthAt(side, i);
        } else {
            ends.coreLengths[s] = side == CableSide::a ? wire.coreLeft : wire.coreRight;
        }
        ends.connected[s] = run.holdsInCavity(side, i);
        ends.consumed[s] = consumedIds[s].contains(wire.id);
        ends.free[s] = !ends.connected[s] && !ends.consumed[s];
    }
    return ends;
}

// What a free end draws beyond its wire, placed: its hardware, or its bare
// core where it is prepared without a barrel. Empty at an end that is not
// free or meets a connector, and where the drawing covers no finite area.
QRectF freeEndDrawnBounds(const PaintedWireRun& run, int i, const WireEnds& ends, CableSide side) {
    const std::size_t s = sideIndex(side);
    if (!ends.free[s] || run.connectorOf[s] != nullptr) return {};
    const double direction = side == CableSide::a ? -1 : 1;
    const std::optional<PreparedConductorPreparation>& preparation = ends.preparations[s];
    const QRectF drawn = (preparation && !terminationHasBarrel(ends.terminations[s]->type())
                              ? conductorPreparationVisualBounds(*preparation, direction)
                              : terminationVisualBounds(*ends.terminations[s], ends.coreLengths[s], direction))
                             .translated(run.wireEndX(side), run.yAt(i));
    return isNonEmpty(drawn) && isFiniteRect(drawn) ? drawn : QRectF();
}

WireDimensionSurroundings::WireDimensionSurroundings(const PaintedWireRun& run, const WirePaint& out,
                                                     const SideRects& labelRects, const SideWireIds& consumedIds,
                                                     const WireSideObstacles& obstacles)
    : scene_(run.in.board) {
    const std::size_t cableSleeves = run.in.cableHeatShrinkBounds.size();
    for (std::size_t k = cableSleeves; k < out.heatShrinkBounds.size(); ++k) {
        const QRectF& sleeve = out.heatShrinkBounds[k];
        if (isNonEmpty(sleeve) && isFiniteRect(sleeve)) board_.enter(BoardKind::sleeve, sleeve, SceneLayer::wireParts);
    }
    for (const PreparedHeatShrinkLabel& label : out.sleeveLabels) {
        QTransform placed;
        placed.translate(label.position.x(), label.position.y());
        placed.rotateRadians(label.angleRadians);
        const QRectF rect = placed.mapRect(label.localBounds());
        if (isFiniteRect(rect)) board_.enter(BoardKind::plate, rect, SceneLayer::wireParts);
    }
    for (const PreparedIndividualWireShield& shield : out.preparedIndividualShields) {
        if (isFiniteRect(shield.bounds)) board_.enter(BoardKind::shield, shield.bounds, SceneLayer::wireParts);
    }
    for (const PreparedElectricalSplice& splice : out.preparedSplices) {
        const QRectF circle = inflatedRect(splice.circlePath().boundingRect(), 1);
        if (isFiniteRect(circle)) board_.enter(BoardKind::part, circle, SceneLayer::splices);
        if (splice.referenceLabel() && isFiniteRect(splice.referenceLabel()->rect)) {
            board_.enter(BoardKind::text, splice.referenceLabel()->rect, SceneLayer::spliceReferences);
        }
    }
    for (const PreparedShieldTermination& termination : out.preparedShieldTerminations) {
        enterRects(board_, termination.obstacleRects, BoardKind::part, SceneLayer::shieldTerminations, 0);
    }
    for (std::size_t s = 0; s < 2; ++s) {
        enterRects(board_, obstacles.connectorTextObstacles[s], BoardKind::connector, SceneLayer::connectors, 0);
    }
    std::vector<QRectF> labels;
    std::vector<QRectF> hardware;
    for (int i = 0; i < run.wireCount; ++i) {
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        for (const CableSide side : bothSides) {
            const std::size_t s = sideIndex(side);
            if (!ends.free[s] || run.connectorOf[s] != nullptr) continue;
            const QRectF bounds = freeEndDrawnBounds(run, i, ends, side);
            if (isNonEmpty(bounds)) {
                hardware.push_back(bounds);
                hardwareWire_.push_back(i);
            }
            const QRectF& label = labelRects[s][static_cast<std::size_t>(i)];
            if (isNonEmpty(label) && isFiniteRect(label)) {
                labels.push_back(label);
                labelWire_.push_back(i);
            }
        }
    }
    endLabels_ = RectIndex(labels);
    endHardware_ = RectIndex(hardware);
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

// What lies on the paint's board before its texts are placed: the wires'
// labels and the hardware at their free ends, their own shields, the
// splices' circles and the shield terminations, and every sleeve in the
// order drawn (the group sleeves, then the wires' own).
void enterPartsBeforeTexts(WireTextRoom& room, const PaintedWireRun& run, const SideRects& labelRects,
                           const SideWireIds& consumedIds, const WirePaint& out,
                           const WireSleevesBySide& wireSleeves) {
    PlacementBoard& board = room.board();
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t i = 0; i < labelRects[s].size() && i < run.wireAt.size(); ++i) {
            if (isNonEmpty(labelRects[s][i])) {
                board.enter(BoardKind::plate, labelRects[s][i], SceneLayer::wireDimensions);
            }
        }
    }
    // What each free end draws beyond its wire (drawn after the sleeves):
    // its hardware, or its bare core.
    for (int i = 0; i < run.wireCount; ++i) {
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        for (const CableSide side : bothSides) {
            const QRectF placed = freeEndDrawnBounds(run, i, ends, side);
            if (isNonEmpty(placed)) board.enter(BoardKind::part, placed, SceneLayer::wireDimensions);
        }
    }
    for (const PreparedIndividualWireShield& shield : out.preparedIndividualShields) {
        board.enter(BoardKind::shield, shield.bounds, SceneLayer::wireParts);
    }
    for (const PreparedElectricalSplice& splice : out.preparedSplices) {
        board.enter(BoardKind::part, inflatedRect(splice.circlePath().boundingRect(), 1), SceneLayer::splices,
                    boardOwnerOf(u"splice", splice.spliceId()));
    }
    for (const PreparedShieldTermination& termination : out.preparedShieldTerminations) {
        enterRects(board, termination.obstacleRects, BoardKind::part, SceneLayer::shieldTerminations, 0);
    }
    int order = 0;
    for (const PreparedGroupHeatShrink& sleeve : out.groupSleeves) {
        room.enterSleeve(order++, std::span<const QRectF>(&sleeve.sleeveBounds, 1));
        // The wires it routes into its lanes and out again.
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            const double half = std::max(routing.strokeWidth / 2, 0.5);
            for (const PathContour& contour : pathContours(routing.path)) {
                for (const QRectF& piece : contour.pieceBounds(WirePathPieces::pieceLength)) {
                    if (isFiniteRect(piece)) board.enter(BoardKind::wire, inflatedRect(piece, half), SceneLayer::wireParts);
                }
            }
        }
    }
    forEachWireSleeveDrawn(run, wireSleeves, [&](const PreparedWireHeatShrink& sleeve) {
        const std::optional<PathContour> contour = firstPathContour(sleeve.sleevePath);
        std::vector<QRectF> rects;
        if (contour) {
            for (const QRectF& piece : contour->pieceBounds(WirePathPieces::pieceLength)) {
                rects.push_back(inflatedRect(piece, sleeve.outlineStrokeWidth / 2));
            }
        } else {
            rects.push_back(sleeve.bounds);
        }
        room.enterSleeve(order++, rects);
    });
}

// What the paint drew, on a board of its own to be entered on the scene's:
// the wire and group sleeves with their labels and leaders first (drawn before every
// wire's end), then wire by wire its ends' hardware and label and its
// dimensions, the splices, their references, the wires' own shields and the
// shield terminations.
std::vector<BoardEntry> wireRunBoardEntries(
    const PaintedWireRun& run, const WirePaint& out, const SideRects& labelRects, const SideWireIds& consumedIds,
    const std::vector<std::vector<std::optional<LinearDimensionLayout>>>& dimensionsByWire) {
    PlacementBoard board = PlacementBoard::collecting();
    const std::size_t cableSleeves = run.in.cableHeatShrinkBounds.size();
    for (std::size_t k = cableSleeves; k < out.heatShrinkBounds.size(); ++k) {
        const QRectF& sleeve = out.heatShrinkBounds[k];
        if (isNonEmpty(sleeve) && isFiniteRect(sleeve)) {
            board.enter(BoardKind::sleeve, sleeve, SceneLayer::wireParts, boardOwnerOf(u"sleeve", QString::number(k)));
        }
    }
    for (const PreparedHeatShrinkLabel& label : out.sleeveLabels) {
        // Its glyphs as drawn, which may reach past its line's box: what
        // is placed later keeps clear of all of them, as the labels placed
        // after it in the paint do.
        board.enter(BoardKind::plate, placedHeatShrinkLabelBounds(label), SceneLayer::wireParts);
        if (label.leader) {
            enterSegment(board, label.leader->p1(), label.leader->p2(), 0.5, BoardKind::leader, SceneLayer::wireParts,
                         0);
        }
    }
    for (const PreparedIndividualWireShield& shield : out.preparedIndividualShields) {
        board.enter(BoardKind::shield, shield.bounds, SceneLayer::wireParts, boardOwnerOf(u"wire", shield.wireId));
    }
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        const BoardOwner owner = boardOwnerOf(u"wire", wire.id);
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        for (const CableSide side : bothSides) {
            const std::size_t s = sideIndex(side);
            if (!ends.free[s] || run.connectorOf[s] != nullptr) continue;
            const QRectF placed = freeEndDrawnBounds(run, i, ends, side);
            if (isNonEmpty(placed)) board.enter(BoardKind::part, placed, SceneLayer::wireDimensions, owner);
            const QRectF& label = labelRects[s][static_cast<std::size_t>(i)];
            if (isNonEmpty(label)) board.enter(BoardKind::plate, label, SceneLayer::wireDimensions, owner);
        }
        if (static_cast<std::size_t>(i) >= dimensionsByWire.size()) continue;
        for (const std::optional<LinearDimensionLayout>& dimension : dimensionsByWire[static_cast<std::size_t>(i)]) {
            if (dimension) enterDimension(board, *dimension, SceneLayer::wireDimensions, SceneLayer::wireDimensions, owner);
        }
    }
    for (const PreparedElectricalSplice& splice : out.preparedSplices) {
        const BoardOwner owner = boardOwnerOf(u"splice", splice.spliceId());
        board.enter(BoardKind::part, inflatedRect(splice.circlePath().boundingRect(), 1), SceneLayer::splices, owner);
        if (splice.referenceLabel()) {
            board.enter(BoardKind::text, splice.referenceLabel()->rect, SceneLayer::spliceReferences, owner);
        }
    }
    for (const PreparedShieldTermination& termination : out.preparedShieldTerminations) {
        enterRects(board, termination.obstacleRects, BoardKind::part, SceneLayer::shieldTerminations, 0);
    }
    return board.entries();
}

// The wire's own dimension of a kind at a side, or the shared one where it
// stands for its group, or none where another wire stands for the group.
std::optional<LinearDimensionLayout> selectedWireDimension(const WirePainterInputs& in,
                                                           const WireDimensionGroups& groups, int i,
                                                           CableSide side, WireDimensionKind kind,
                                                           const std::optional<LinearDimensionLayout>& layout) {
    if (!layout) return std::nullopt;
    const auto& group = groups[sideIndex(side)][static_cast<std::size_t>(kind)];
    if (!group) return layout;
    if (group->representativeWireIndex != i) return std::nullopt;
    return withWireDimensionMultiplicity(group->count, *layout, in.drawingTexts, kind, in.lengthSystem);
}

std::optional<LinearDimensionLayout> firstWithPrefix(const std::vector<LinearDimensionLayout>& layouts,
                                                     const QString& prefix) {
    for (const LinearDimensionLayout& layout : layouts) {
        if (layout.text.startsWith(prefix)) return layout;
    }
    return std::nullopt;
}

// The breakout, core, strip and tin dimensions of both ends of wire `i`,
// placed; none where a row is not drawn.
std::vector<std::optional<LinearDimensionLayout>> placeWireEndDimensions(
    const PaintedWireRun& run, const FinalWirePaths& finals, int i, const WireEnds& ends,
    const WireEndDimensionCandidates& laidOut,
    const WireDimensionGroups& groups, const WireSideObstacles& obstacles, const SideRects& freeHardwareBounds,
    const SideRects& labelRects, const WireDimensionCaptions& captions, WireDimensionPlacer& placer) {
    const WirePainterInputs& in = run.in;
    const double y = run.yAt(i);
    placer.beginWire(i, y);
    std::vector<std::optional<LinearDimensionLayout>> toDraw;
    for (const CableSide side : bothSides) {
        const std::size_t s = sideIndex(side);
        const std::optional<WireEndDimensionLayout>& layout = laidOut.endLayouts[s][i];
        if (!layout) {
            toDraw.insert(toDraw.end(), 4, std::nullopt);
            continue;
        }
        std::optional<LinearDimensionLayout> breakout =
            selectedWireDimension(in, groups, i, side, WireDimensionKind::breakout, layout->breakout);
        if (!ends.consumed[s] && breakout) {
            // A text wider than its line would hide the whole line under its
            // plate: it stands beside the line, towards the cable's middle.
            breakout = withLabelBesideShortLine(*breakout, side == CableSide::a ? 1 : -1);
            std::vector<QRectF> occupied = obstacles.spliceObstacles[s];
            append(occupied, obstacles.shieldTerminationObstacles[s]);
            const bool shared = groups[s][static_cast<std::size_t>(WireDimensionKind::breakout)].has_value();
            // A dimension standing for several wires is shown at one of
            // them: taken off the rows, it reaches that one, so that a reader
            // can still tell which breakouts it measures.
            const WireReach reach{
                .leavingY = run.centreY,
                .endY = y,
                .path = finals.of(side).find(run.wireAt[i].id)};
            breakout = !shared && ends.connected[s]
                           ? placer.placeBesideConnectedWire(*breakout, occupied, s, reach)
                           : placer.place(*breakout, occupied, 1, placer.breakoutShared(s, shared), reach);
        } else {
            breakout.reset();
        }
        std::vector<LinearDimensionLayout> placedGroup;
        if (ends.free[s]) {
            // A text standing for several wires is wider than the wire's
            // own, and the tin's label lies under the wire's end too: the
            // labels below the wire's end keep clear of its label, as the
            // strip's own does.
            const QRectF& wireLabel = labelRects[s][static_cast<std::size_t>(i)];
            const auto keptClear = [&](std::optional<LinearDimensionLayout> dimension) {
                if (dimension && !isEmptyRect(wireLabel)) {
                    dimension = placeDimensionLabelClearOfWireLabel(*dimension, wireLabel, labelRects[s],
                                                                    side == CableSide::a ? -1 : 1);
                }
                return dimension;
            };
            std::vector<LinearDimensionLayout> dimensions;
            for (const std::optional<LinearDimensionLayout>& dimension :
                 {selectedWireDimension(in, groups, i, side, WireDimensionKind::core, layout->core),
                  keptClear(selectedWireDimension(in, groups, i, side,
                                                  stripDimensionKind(ends.preparations[s], *ends.terminations[s]),
                                                  layout->strip)),
                  keptClear(selectedWireDimension(in, groups, i, side, WireDimensionKind::tin, layout->tin))}) {
                if (dimension) dimensions.push_back(*dimension);
            }
            std::vector<QRectF> occupied = obstacles.shieldTerminationObstacles[s];
            append(occupied, freeHardwareBounds[s]);
            // The splices and their references were placed before: a stack
            // beside a free end keeps off them as the breakout does.
            append(occupied, obstacles.spliceObstacles[s]);
            append(occupied, placer.labelsBefore());
            // The free end of a side with a connector lies under it.
            append(occupied, obstacles.connectorObstacles[s]);
            placedGroup =
                placer.placeGroup(dimensions, std::vector<std::vector<QRectF>>(dimensions.size(), occupied), y);
        }
        std::optional<LinearDimensionLayout> strip = firstWithPrefix(placedGroup, captions.strip);
        if (!strip) strip = firstWithPrefix(placedGroup, captions.tinned);
        toDraw.push_back(breakout);
        toDraw.push_back(firstWithPrefix(placedGroup, captions.core));
        toDraw.push_back(strip);
        toDraw.push_back(firstWithPrefix(placedGroup, captions.tin));
    }
    return toDraw;
}

// The length dimension of each of the wire's own shields, on the side of
// the wire away from the cable's centre.
void placeIndividualShieldDimensions(const PaintedWireRun& run, const WireView& wire, double y,
                                     const std::vector<PreparedIndividualWireShield>& preparedIndividualShields,
                                     const std::vector<QRectF>& wireObstacleBounds,
                                     const WireSideObstacles& obstacles, const WireDimensionCaptions& captions,
                                     WireDimensionPlacer& placer,
                                     std::vector<std::optional<LinearDimensionLayout>>& toDraw) {
    const WirePainterInputs& in = run.in;
    for (const PreparedIndividualWireShield& shield : preparedIndividualShields) {
        if (shield.wireId != wire.id) continue;
        const double k = (y > run.centreY || std::isnan(y)) ? 1 : -1;
        const double lineY = y + individualShieldDimensionDistance * k;
        const LinearDimensionLayout layout = withLabelBesideShortLine(LinearDimensionLayout({
            .start = QPointF(shield.startPoint.x(), lineY),
            .end = QPointF(shield.endPoint.x(), lineY),
            .text = captions.shield + u' ' + formatLengthDisplay(in.lengthSystem, shield.lengthMm),
            .value = shield.lengthMm,
            .labelOffset = 0,
            .labelCenterX = std::nullopt,
            .startExtensionOrigin = shield.startPoint,
            .endExtensionOrigin = shield.endPoint,
        }), shield.side == CableSide::a ? 1 : -1);
        std::vector<QRectF> occupied = wireObstacleBounds;
        for (const PreparedIndividualWireShield& other : preparedIndividualShields) occupied.push_back(other.bounds);
        const std::size_t s = sideIndex(shield.side);
        append(occupied, obstacles.spliceObstacles[s]);
        append(occupied, obstacles.shieldTerminationObstacles[s]);
        toDraw.push_back(placer.placeKeepingExtensionLines(layout, occupied, k, placer.connectorShared(s)));
    }
}

// The labels of the dimensions drawn so far, which a later dimension's
// extension lines pass under. A label is measured (its text laid out) only
// where an extension line comes near it.
class DrawnDimensionLabels {
public:
    void add(const LinearDimensionLayout& layout) {
        layouts_.push_back(layout);
        measured_.emplace_back();
    }

    // Calls `visit` with each label overlapping `rect`.
    template <typename Visit>
    void forEachOverlapping(const QRectF& rect, Visit&& visit) {
        for (std::size_t i = 0; i < layouts_.size(); ++i) {
            const LinearDimensionLayout& layout = layouts_[i];
            // A label's size follows its one line of text in the dimension
            // style: no glyph is wider or taller than these.
            constexpr double reachY = 16;
            constexpr double widestGlyph = 12;
            const double centreY = layout.lineY() + layout.labelOffset;
            if (!(centreY + reachY > rect.top() && centreY - reachY < rect.bottom())) continue;
            const double centreX = layout.labelCenterX.value_or((layout.start.x() + layout.end.x()) / 2);
            const double halfWidth = static_cast<double>(layout.text.size()) * widestGlyph / 2 + 4;
            if (!(centreX + halfWidth > rect.left() && centreX - halfWidth < rect.right())) continue;
            if (!measured_[i]) measured_[i] = linearDimensionLabelBounds(layout);
            if (isFiniteRect(*measured_[i]) && rectsOverlap(rect, *measured_[i])) visit(*measured_[i]);
        }
    }

private:
    std::vector<LinearDimensionLayout> layouts_;
    std::vector<std::optional<QRectF>> measured_;
};

// Where a dimension whose extension lines pass under texts is drawn: as
// `shown` (its lines but where they pass under the texts), and nowhere
// under those texts beside its line either. `shown` keeps the dimension's
// own bounds whole, and a label placed beside a short line stretches them
// over the extension line of the other end: a text lying there would have
// that stretch drawn over it.
QPainterPath shownOffTexts(const QPainterPath& shown, const LinearDimensionLayout& layout,
                           const TextsOverlapping& textsOver) {
    // Only the texts over the dimension's own bounds: `shown` leaves out
    // the others already, and cutting each out again (a lead-in seated in
    // reverse passes under dozens) made every edit's paint far slower.
    const QRectF ownBounds = inflatedRect(linearDimensionContentBounds(layout), 2);
    QPainterPath texts;
    texts.setFillRule(Qt::WindingFill);
    for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                      std::pair{layout.end, layout.endExtensionOrigin}}) {
        if (!origin) continue;
        textsOver(inflatedRect(spannedRect(end, *origin), 0.5), [&](const QRectF& text) {
            if (isFiniteRect(text) && text.intersects(ownBounds)) texts.addRect(text);
        });
    }
    if (texts.isEmpty()) return shown;
    // The line with its ticks and the label stay whole.
    QPainterPath own;
    own.setFillRule(Qt::WindingFill);
    own.addRect(inflatedRect(spannedRect(layout.start, layout.end), linearDimensionTickHalfLength + 0.5));
    own.addRect(linearDimensionLabelBounds(layout));
    return shown.subtracted(texts.simplified().subtracted(own.simplified()));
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

std::shared_ptr<const WirePaint> WirePainter::paint(QPainter& canvas, QSizeF size,
                                                   const std::vector<double>& wireYPositions,
                                                   const UnderWires& underWires) {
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
        const WireEndDimensionCandidates laidOut = wireEndDimensionCandidates(
            run, labelRects, consumedIds, earlier ? &earlier->wireEnds : nullptr, made->wireEnds);
        const WireDimensionGroups groups = homogeneousDimensionGroups(laidOut.candidates);
        WireDimensionPlacer placer(in, obstacles, groups, finals, base.strokeWidths, out.heatShrinkBounds, size,
                                   out.placedDimensions, earlier ? &earlier->dimensionFilings : nullptr,
                                   made->dimensionFilings, &*surroundings);
        const WireDimensionCaptions captions(in.drawingTexts);
        dimensionsByWire.reserve(static_cast<std::size_t>(run.wireCount));
        for (int i = 0; i < run.wireCount; ++i) {
            const WireEnds ends = wireEndsOf(run, i, consumedIds);
            std::vector<std::optional<LinearDimensionLayout>> toDraw = placeWireEndDimensions(
                run, finals, i, ends, laidOut, groups, obstacles, freeHardware, labelRects, captions, placer);
            placeIndividualShieldDimensions(run, run.wireAt[i], run.yAt(i), out.preparedIndividualShields,
                                            out.wireObstacleBounds, obstacles, captions, placer, toDraw);
            dimensionsByWire.push_back(std::move(toDraw));
        }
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
