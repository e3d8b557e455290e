#include "painters/cable_painter.h"

#include "painters/board_entries.h"
#include "painters/cable_annotation_placement.h"
#include "painters/cable_scene_parts.h"

#include "rendering/raster_device.h"
#include "painters/cable_body_painter.h"
#include "painters/cable_end_markers.h"
#include "painters/cable_heat_shrinks.h"
#include "painters/deferred_release.h"
#include "painters/dimension_placement.h"
#include "painters/heat_shrink_dimensions.h"
#include "painters/jacket_markings.h"
#include "painters/outer_jacket.h"
#include "painters/part_geometry.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_connector.h"
#include "painters/prepared_harness_covering.h"
#include "painters/prepared_splice_reference_label.h"
#include "painters/shield_material.h"
#include "painters/wire_group_labels.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/wire_painter.h"
#include "painters/wire_paths.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_diff.h"
#include "rendering/recording_paint_device.h"
#include "utils/drawing_dimension_formatter.h"
#include "utils/errors.h"
#include "utils/same_bits.h"
#include "utils/text.h"
#include "utils/wire_gauge_conversion.h"

#include <QHash>
#include <QPainter>
#include <QPicture>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <exception>
#include <functional>

namespace veltrion {

namespace {

// Reals that must be equal to keep a drawing; a NaN differs from
// everything, itself included.
bool sameReal(double a, double b) { return a == b; }

template <typename T, typename Equal>
bool sameList(const std::vector<T>& a, const std::vector<T>& b, Equal equal) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!equal(a[i], b[i])) return false;
    }
    return true;
}

template <typename T>
bool sameValues(const std::vector<T>& a, const std::vector<T>& b) {
    return a == b;
}

bool sameReals(const std::vector<double>& a, const std::vector<double>& b) { return sameList(a, b, sameReal); }

// Exactly equal rectangles (QRectF's own comparison is fuzzy).
bool sameRects(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    return sameList(a, b, [](const QRectF& x, const QRectF& y) {
        return x.x() == y.x() && x.y() == y.y() && x.width() == y.width() && x.height() == y.height();
    });
}

// The same shapes, element by element.
bool sameShapes(const std::vector<QPainterPath>& a, const std::vector<QPainterPath>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPainterPath& x, const QPainterPath& y) { return sameElements(x, y); });
}

bool sameWireGroup(const std::shared_ptr<WireGroup>& a, const std::shared_ptr<WireGroup>& b) {
    if (!a || !b) return a == b;
    return a->holdsSameValuesAs(*b);
}

bool sameInternalElement(const std::shared_ptr<CableInternalElement>& a, const std::shared_ptr<CableInternalElement>& b) {
    if (!a || !b) return a == b;
    return a->id() == b->id() && a->type == b->type && a->color == b->color;
}

bool sameJacketMarking(const std::shared_ptr<CableJacketMarking>& a, const std::shared_ptr<CableJacketMarking>& b) {
    if (!a || !b) return a == b;
    return a->id() == b->id() && a->text == b->text && a->position == b->position &&
           a->placementMode == b->placementMode && sameReal(a->positionMm, b->positionMm) &&
           sameReal(a->repeatStartMm, b->repeatStartMm) && sameReal(a->repeatDistanceMm, b->repeatDistanceMm) &&
           a->orientation == b->orientation;
}

// Everything of a wire the drawing reads: lengths, label, and the effective
// cross-section (stroke widths and connector heights come from it, so a
// gauge change must repaint).
bool sameWire(const std::shared_ptr<Wire>& a, const std::shared_ptr<Wire>& b) {
    if (!a || !b) return a == b;
    return sameReal(a->left, b->left) && sameReal(a->right, b->right) && sameReal(a->coreLeft, b->coreLeft) &&
           sameReal(a->coreRight, b->coreRight) && sameReal(a->crossSectionMm2, b->crossSectionMm2) &&
           a->customLabel == b->customLabel && a->useAwg() == b->useAwg() && a->awg() == b->awg() &&
           a->id() == b->id();
}

bool sameTermination(const std::shared_ptr<WireTermination>& a, const std::shared_ptr<WireTermination>& b) {
    if (!a || !b) return a == b;
    return a->holdsSameValuesAs(*b);
}

bool sameExposure(const std::shared_ptr<JacketExposure>& a, const std::shared_ptr<JacketExposure>& b) {
    if (!a || !b) return a == b;
    return a->enabled == b->enabled && sameReal(a->lengthMm(), b->lengthMm());
}

// The same connector as far as a cable layer that leaves drawing it to
// another layer reads it: its geometry, which its cavities' designations
// (placed inside the housing once it is laid out) do not change.
bool sameConnectorForCable(const std::optional<Connector>& a, const std::optional<Connector>& b, bool drawn) {
    if (a == b) return true;
    if (drawn || !a || !b || a->cavities().size() != b->cavities().size()) return false;
    for (std::size_t i = 0; i < a->cavities().size(); ++i) {
        const ConnectorCavity& x = a->cavities()[i];
        const ConnectorCavity& y = b->cavities()[i];
        if (x.id() != y.id() || x.endpoint() != y.endpoint() || x.contact() != y.contact()) return false;
    }
    return a->copyWith({.cavities = b->cavities()}) == *b;
}

// What the wire painter reads of an end; `connectorsDrawn` when the cable
// layer draws its connectors.
bool sameEndForWires(const CablePainterEnd& a, const CablePainterEnd& b, bool connectorsDrawn) {
    return sameList(a.terminations, b.terminations, sameTermination) &&
           sameReals(a.terminationLengths, b.terminationLengths) &&
           sameValues(a.conductorPreparations, b.conductorPreparations) && sameValues(a.heatShrinks, b.heatShrinks) &&
           sameConnectorForCable(a.connector, b.connector, connectorsDrawn) &&
           sameValues(a.shieldTerminations, b.shieldTerminations);
}

// The rest of an end: placed after the wires, or reaching the wires only
// through the geometry the scene hands them.
bool sameEndBesideWires(const CablePainterEnd& a, const CablePainterEnd& b) {
    return sameValues(a.identifications, b.identifications) && sameValues(a.markers, b.markers) &&
           sameExposure(a.jacketExposure, b.jacketExposure);
}

// The same texts: the same catalogue (or none on both sides).
bool sameTexts(const DrawingTextCatalog& a, const DrawingTextCatalog& b) {
    return a.localizations() == b.localizations();
}

CablePainterEnd copiedEnd(const CablePainterEnd& end) {
    CablePainterEnd copy = end;
    copy.terminations.clear();
    for (const auto& termination : end.terminations) {
        copy.terminations.push_back(termination ? termination->copy() : std::make_shared<WireTermination>());
    }
    copy.jacketExposure = end.jacketExposure ? end.jacketExposure->copyWith() : std::make_shared<JacketExposure>();
    return copy;
}

// The missing objects of an end that a copying painter would make.
void completeEnd(CablePainterEnd& end) {
    for (auto& termination : end.terminations)
        if (!termination) termination = std::make_shared<WireTermination>();
    if (!end.jacketExposure) end.jacketExposure = std::make_shared<JacketExposure>();
}

}  // namespace

CablePainter::CablePainter(CablePainterValues values)
    : values_(std::move(values)), state_(std::make_unique<State>()) {
    // The snapshot holds its own copies of every mutable model object.
    for (auto& wire : values_.wires) {
        if (wire) wire = wire->copyWith();
    }
    for (auto& group : values_.wireGroups) {
        if (group) group = group->copy();
    }
    values_.innerJacket = values_.innerJacket ? values_.innerJacket->copyWith() : std::make_shared<InnerJacket>();
    for (auto& element : values_.internalElements) {
        if (element) element = element->copyWith();
    }
    for (auto& marking : values_.jacketMarkings) {
        if (marking) marking = marking->copyWith();
    }
    values_.sideA = copiedEnd(values_.sideA);
    values_.sideB = copiedEnd(values_.sideB);
}

CablePainter::CablePainter(CablePainterValues values, UnwrittenModelCopies)
    : values_(std::move(values)), state_(std::make_unique<State>()) {
    // As the copying constructor leaves them, but for the copies.
    if (!values_.innerJacket) values_.innerJacket = std::make_shared<InnerJacket>();
    completeEnd(values_.sideA);
    completeEnd(values_.sideB);
}

CablePainter::~CablePainter() {
    // Nobody else can reach the painter now; what a successor shares (the
    // scene, the kept run, the assemblies) lives on with it.
    struct Released {
        CablePainterValues values;
        std::unique_ptr<State> state;
    };
    releaseLater(std::make_shared<const Released>(Released{std::move(values_), std::move(state_)}));
}

CableDiagramLayout CablePainter::drawingLayout() const {
    {
        std::lock_guard lock(state_->layoutMutex);
        if (state_->layout) return *state_->layout;
    }
    const CablePainterValues& v = values_;
    double widestReference = 0;
    for (const ElectricalSplice& splice : v.electricalSplices) {
        const QString reference = splice.reference().trimmed();
        if (reference.isEmpty()) continue;
        widestReference = std::max(widestReference, electricalSpliceReferenceTextPainter(reference).width());
    }
    const double baseWidth = widestReference != 0 ? 652 + 2 * widestReference : CableDiagramLayout::minimumWidth;

    int drainGroups = 0;
    for (const auto& group : v.wireGroups) {
        if (group && group->drainWireId) ++drainGroups;
    }
    auto markerLanes = [](const std::vector<CableEndMarker>& markers) {
        return static_cast<int>(std::count_if(markers.begin(), markers.end(), [](const CableEndMarker& marker) {
            return marker.type() != CableEndMarkerType::wrapAround;
        }));
    };
    auto identificationLanes = [](const std::vector<CableEndIdentification>& identifications) {
        return static_cast<int>(std::count_if(identifications.begin(), identifications.end(),
                                              [](const CableEndIdentification& identification) {
                                                  return !identification.text().trimmed().isEmpty();
                                              }));
    };
    int laneCount = static_cast<int>(v.wireGroups.size()) + drainGroups;
    laneCount = std::max({laneCount, markerLanes(v.sideA.markers), markerLanes(v.sideB.markers)});
    laneCount = std::max(laneCount, std::max(identificationLanes(v.sideA.identifications),
                                             identificationLanes(v.sideB.identifications)) +
                                        1);
    if (v.showDimensionLabels) {
        int groupSleeves = 0;
        for (const auto* list : {&v.sideA.heatShrinks, &v.sideB.heatShrinks}) {
            for (const HeatShrink& heatShrink : *list) {
                if (heatShrink.targetType() == HeatShrinkTargetType::group) ++groupSleeves;
            }
        }
        const int sleeveLanes = cableHeatShrinkDimensionLaneCount(v.lengthDisplaySystem, v.sideA.heatShrinks,
                                                                  v.sideB.heatShrinks, v.jacketBodyLength) +
                                groupSleeves;
        int exposures = 0;
        for (const auto* end : {&v.sideA, &v.sideB}) {
            if (end->jacketExposure && end->jacketExposure->enabled && end->jacketExposure->lengthMm() > 0) {
                ++exposures;
            }
        }
        laneCount = std::max({laneCount, sleeveLanes, exposures, static_cast<int>(v.jacketWindows.size())});
    }

    const CableDiagramLayout fitted = [&] {
        const CableDiagramLayout layout(v.wireCount, v.wires, v.wireLabelMode, laneCount, baseWidth);
        const std::shared_ptr<const KeptAssemblies> kept = keptConnectorAssemblies(layout);
        const std::vector<PreparedConnectorAssembly>& assemblies = kept->assemblies;
        if (assemblies.empty()) return layout;
        const double width = layout.logicalSize().width();
        const double centre = width / 2;
        double reach = centre;
        for (const PreparedConnectorAssembly& assembly : assemblies) {
            reach = std::max({reach, centre - assembly.bounds.left(), assembly.bounds.right() - centre});
        }
        return CableDiagramLayout(v.wireCount, v.wires, v.wireLabelMode, laneCount,
                                  std::max(width, 2 * (reach + CableDiagramLayout::connectorMargin)));
    }();
    std::lock_guard lock(state_->layoutMutex);
    if (!state_->layout) state_->layout = fitted;
    return *state_->layout;
}

QRectF CablePainter::rawCableProductionBounds() const {
    const PreparedOuterJacket jacket = prepareOuterJacket(drawingLayout().logicalSize());
    const PreparedJacketCutouts cutouts =
        prepareJacketCutouts(jacket, *values_.sideA.jacketExposure, *values_.sideB.jacketExposure, values_.cableLength);
    const QRectF& rect = jacket.outerRect;
    const std::optional<PreparedJacketCutout> cutoutA = cutouts.cutoutFor(CableSide::a);
    const std::optional<PreparedJacketCutout> cutoutB = cutouts.cutoutFor(CableSide::b);
    const double left = cutoutA ? cutoutA->rect.left() : rect.left();
    const double right = cutoutB ? cutoutB->rect.right() : rect.right();
    return QRectF(QPointF(left, rect.top()), QPointF(right, rect.bottom()));
}

bool CablePainter::KeptAssemblies::keptFor(QSizeF otherSize, const std::vector<double>& otherLaneYs) const {
    return size.width() == otherSize.width() && size.height() == otherSize.height() && sameReals(laneYs, otherLaneYs);
}

std::vector<PreparedConnectorAssembly> CablePainter::prepareConnectorAssembliesForLayout(
    const CableDiagramLayout& layout) const {
    return keptConnectorAssemblies(layout)->assemblies;
}

std::shared_ptr<const std::vector<PreparedConnectorAssembly>> CablePainter::connectorAssembliesForLayout(
    const CableDiagramLayout& layout) const {
    std::shared_ptr<const KeptAssemblies> kept = keptConnectorAssemblies(layout);
    const std::vector<PreparedConnectorAssembly>* assemblies = &kept->assemblies;
    return {std::move(kept), assemblies};
}

std::shared_ptr<const CablePainter::KeptAssemblies> CablePainter::keptConnectorAssemblies(
    const CableDiagramLayout& layout) const {
    const QSizeF size = layout.logicalSize();
    std::vector<double> laneYs = layout.wireYPositions();
    std::shared_ptr<const KeptAssemblies> inherited;
    std::array<bool, 2> reusable{};
    {
        std::lock_guard lock(state_->layoutMutex);
        for (const auto& kept : state_->keptAssemblies) {
            if (kept->keptFor(size, laneYs)) return kept;
        }
        for (const auto& kept : state_->inheritedAssemblies) {
            if (kept->keptFor(size, laneYs)) {
                inherited = kept;
                reusable = state_->inheritedAssemblySides;
                break;
            }
        }
    }
    std::vector<PreparedConnectorAssembly> assemblies = prepareConnectorAssemblies(layout, inherited.get(), reusable);
    auto prepared = std::make_shared<const KeptAssemblies>(
        KeptAssemblies{.size = size, .laneYs = std::move(laneYs), .assemblies = std::move(assemblies)});
    std::lock_guard lock(state_->layoutMutex);
    // The layout a drawing is fitted from and the fitted one.
    constexpr std::size_t keptLayouts = 2;
    state_->keptAssemblies.insert(state_->keptAssemblies.begin(), prepared);
    if (state_->keptAssemblies.size() > keptLayouts) state_->keptAssemblies.resize(keptLayouts);
    return prepared;
}

std::vector<PreparedConnectorAssembly> CablePainter::prepareConnectorAssemblies(const CableDiagramLayout& layout,
                                                                                const KeptAssemblies* inherited,
                                                                                std::array<bool, 2> reusable) const {
    std::vector<PreparedConnectorAssembly> assemblies;
    const QSizeF size = layout.logicalSize();
    const PreparedOuterJacket jacket = prepareOuterJacket(size);
    const std::vector<double> positions = layout.wireYPositions();
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const std::optional<Connector>& connector = side == CableSide::a ? values_.sideA.connector
                                                                         : values_.sideB.connector;
        if (!connector) continue;
        if (inherited && reusable[side == CableSide::a ? 0 : 1]) {
            const auto kept = std::find_if(
                inherited->assemblies.begin(), inherited->assemblies.end(),
                [side](const PreparedConnectorAssembly& assembly) { return assembly.housing.side == side; });
            if (kept != inherited->assemblies.end()) {
                assemblies.push_back(*kept);
                continue;
            }
        }
        const double edgeX = side == CableSide::a ? jacket.outerRect.left() : jacket.outerRect.right();
        const std::size_t taken = std::min({static_cast<std::size_t>(std::max(values_.wireCount, 0)),
                                            values_.wires.size(), positions.size()});
        std::vector<double> strokeWidths;
        strokeWidths.reserve(taken);
        for (std::size_t i = 0; i < taken; ++i) {
            const Wire& wire = *values_.wires[i];
            strokeWidths.push_back(wireInsulationStrokeWidthForArea(
                effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2)));
        }
        const std::vector<double> ys(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(taken));
        const PreparedConnector housing = prepareConnector(
            *connector, side, strokeWidths, ys, size.height() / 2,
            side == CableSide::a ? edgeX - wireEndOffset : edgeX + wireEndOffset,
            PrepareConnectorOptions{.cableRunId = values_.cableRunId});
        assemblies.push_back(prepareConnectorAssembly(*connector, housing));
    }
    return assemblies;
}

namespace {

// The values besides the connectors that the connector assemblies are
// prepared from: the wires' stroke widths (from their cross-sections) and
// the run id, which qualifies the cavities' routes.
bool sameValuesForAssemblies(const CablePainterValues& a, const CablePainterValues& b) {
    return a.wireCount == b.wireCount && a.cableRunId == b.cableRunId &&
           sameList(a.wires, b.wires, [](const std::shared_ptr<Wire>& x, const std::shared_ptr<Wire>& y) {
               if (!x || !y) return x == y;
               return sameReal(x->crossSectionMm2, y->crossSectionMm2) && x->useAwg() == y->useAwg() &&
                      x->awg() == y->awg();
           });
}

// Every value the wire painter's run is made from, directly or through the
// group layouts, the twisted paths, the group shields and the connectors
// prepared before it. The values not compared here reach it only through
// the drawing's size, lanes and the cable sleeves, which the run's key
// compares itself.
// The wires' colours reach the strokes' pens alone; `colours` false leaves
// them out.
bool sameValuesForWires(const CablePainterValues& a, const CablePainterValues& b, bool colours = true) {
    return a.lengthDisplaySystem == b.lengthDisplaySystem && a.wireCount == b.wireCount &&
           sameList(a.wireGroups, b.wireGroups, sameWireGroup) && (!colours || a.wireColors == b.wireColors) &&
           a.wireLabelMode == b.wireLabelMode && a.shieldMode == b.shieldMode &&
           a.overallShieldType == b.overallShieldType && a.individualWireShields == b.individualWireShields &&
           sameList(a.wires, b.wires, sameWire) &&
           sameEndForWires(a.sideA, b.sideA, a.drawConnectors || b.drawConnectors) &&
           sameEndForWires(a.sideB, b.sideB, a.drawConnectors || b.drawConnectors) && a.electricalSplices == b.electricalSplices &&
           sameReal(a.shieldLeftLength, b.shieldLeftLength) && sameReal(a.shieldRightLength, b.shieldRightLength) &&
           a.showDimensionLabels == b.showDimensionLabels && a.showStripTinningLengths == b.showStripTinningLengths &&
           // Cavity routes are keyed by the run id, and every caption comes
           // from the catalogue.
           a.cableRunId == b.cableRunId && sameTexts(a.drawingTexts, b.drawingTexts) &&
           // Every text placed from the wires on keeps clear of them.
           sameRects(a.laterLayerObstacles, b.laterLayerObstacles) &&
           // The wires' texts leave the end markers' places to them.
           a.sideA.markers.size() == b.sideA.markers.size() && a.sideB.markers.size() == b.sideB.markers.size() &&
           a.sideA.identifications.empty() == b.sideA.identifications.empty() &&
           a.sideB.identifications.empty() == b.sideB.identifications.empty();
}

// Every value the groups' geometry (their layouts and labels, the twisted
// paths and the group shields) is prepared from, besides the drawing's
// size and lanes.
bool sameValuesForGroupGeometry(const CablePainterValues& a, const CablePainterValues& b) {
    return a.lengthDisplaySystem == b.lengthDisplaySystem && a.wireCount == b.wireCount &&
           sameList(a.wireGroups, b.wireGroups, sameWireGroup) && a.wireLabelMode == b.wireLabelMode &&
           sameList(a.wires, b.wires, sameWire) && sameReal(a.shieldLeftLength, b.shieldLeftLength) &&
           sameReal(a.shieldRightLength, b.shieldRightLength) && sameTexts(a.drawingTexts, b.drawingTexts);
}

// The values the groups' layouts are made from, besides the lanes and the
// lane of the cable shield's dimension: of the wires, their ids and
// labels alone; of the groups, all but their construction (a lay length
// reaches the twisted paths, not the brackets and names).
bool sameValuesForGroupLayouts(const CablePainterValues& a, const CablePainterValues& b) {
    const auto sameGroupBesideConstruction = [](const std::shared_ptr<WireGroup>& x,
                                                const std::shared_ptr<WireGroup>& y) {
        if (!x || !y) return x == y;
        return x->id() == y->id() && x->name == y->name && x->type == y->type && x->shieldType == y->shieldType &&
               sameReal(x->shieldLengthLeft, y->shieldLengthLeft) &&
               sameReal(x->shieldLengthRight, y->shieldLengthRight) && x->drainWireId == y->drainWireId &&
               x->wireIds == y->wireIds;
    };
    return a.lengthDisplaySystem == b.lengthDisplaySystem && a.wireCount == b.wireCount &&
           sameList(a.wireGroups, b.wireGroups, sameGroupBesideConstruction) && a.wireLabelMode == b.wireLabelMode &&
           sameList(a.wires, b.wires,
                    [](const std::shared_ptr<Wire>& x, const std::shared_ptr<Wire>& y) {
                        if (!x || !y) return x == y;
                        return x->id() == y->id() && x->customLabel == y->customLabel;
                    }) &&
           sameTexts(a.drawingTexts, b.drawingTexts);
}

bool optionalRealsEqual(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

// The values only the body, the coverings and what is placed after the
// wires read.
bool sameValuesBesideWires(const CablePainterValues& a, const CablePainterValues& b) {
    return a.jacketColor == b.jacketColor && a.innerJacket->enabled == b.innerJacket->enabled &&
           a.innerJacket->color == b.innerJacket->color &&
           sameList(a.internalElements, b.internalElements, sameInternalElement) &&
           sameList(a.jacketMarkings, b.jacketMarkings, sameJacketMarking) &&
           a.harnessCoverings == b.harnessCoverings && a.jacketWindows == b.jacketWindows &&
           sameEndBesideWires(a.sideA, b.sideA) && sameEndBesideWires(a.sideB, b.sideB) &&
           sameReal(a.cableLength, b.cableLength) && sameReal(a.jacketBodyLength, b.jacketBodyLength) &&
           a.cableId == b.cableId && a.showCableIdOnDrawing == b.showCableIdOnDrawing &&
           // Connectors may be left to another layer.
           a.drawConnectors == b.drawConnectors;
}

}  // namespace

bool CablePainter::sameSnapshot(const CablePainter& other) const {
    return sameValuesForWires(values_, other.values_) && sameValuesBesideWires(values_, other.values_);
}

bool CablePainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    const auto* old = dynamic_cast<const CablePainter*>(&previous);
    if (old == nullptr) return true;
    if (old == this) return false;
    if (!sameSnapshot(*old)) return true;
    // An equal painter takes over the scene its predecessor recorded.
    std::shared_ptr<const SceneOutcome> recorded;
    {
        std::lock_guard lock(old->state_->sceneMutex);
        recorded = old->state_->outcome;
    }
    if (recorded && recorded->scene) {
        std::lock_guard lock(state_->sceneMutex);
        if (!state_->outcome) state_->outcome = recorded;
    }
    return false;
}

namespace {

// A recording keeps the hints every operation was drawn with and replays
// them onto the target, overriding the target's own: the scene is recorded with
// the hints a drawing is shown with, so no part replays without them, and
// the wire strokes kept apart are drawn with them too.
constexpr QPainter::RenderHints sceneHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// Whether a recording may end here and a new one go on in its place: the
// state a new recording starts with, but for pen, brush and font, which
// are carried over.
bool freshRecordingState(const QPainter& recorder, Qt::LayoutDirection initialDirection) {
    return recorder.worldTransform().isIdentity() && !recorder.viewTransformEnabled() && !recorder.hasClipping() &&
           recorder.renderHints() == sceneHints && recorder.opacity() == 1 &&
           recorder.compositionMode() == QPainter::CompositionMode_SourceOver &&
           recorder.backgroundMode() == Qt::TransparentMode && recorder.brushOrigin() == QPointF(0, 0) &&
           recorder.layoutDirection() == initialDirection;
}

}  // namespace

// The state carried from one recording into the next. Outside the
// anonymous namespace, since the kept runs below hold it as a field.
struct CarriedState {
    QPen pen;
    QBrush brush;
    QFont font;

    static CarriedState of(const QPainter& canvas) { return {canvas.pen(), canvas.brush(), canvas.font()}; }
    bool operator==(const CarriedState&) const = default;
};

namespace {

// The resolution a scene is recorded at: a picture's, which is what
// painting code has always been given (a font's pixel size follows from it).
int sceneRecordingDpi() {
    static const int dpi = QPicture().logicalDpiY();
    return dpi;
}

// A device recording one piece of the scene.
using PieceRecorder = std::unique_ptr<PlainRecordingPaintDevice>;

PieceRecorder newPieceRecorder() {
    const int dpi = sceneRecordingDpi();
    return std::make_unique<PlainRecordingPaintDevice>(QSize(1, 1), dpi);
}

// The operations a finished piece recorded, made ready to replay.
std::shared_ptr<const IndexedRecording> finishedPiece(PlainRecordingPaintDevice& recorder) {
    return std::make_shared<const IndexedRecording>(recorder.takeOperations());
}

// Ends the recording on `canvas` and goes on in `next` with the carried
// state.
void continueRecording(QPainter& canvas, PlainRecordingPaintDevice& next, const CarriedState& state) {
    canvas.end();
    canvas.begin(&next);
    canvas.setRenderHints(sceneHints);
    canvas.setPen(state.pen);
    canvas.setBrush(state.brush);
    canvas.setFont(state.font);
}

}  // namespace

// The inputs of the wire painter's run that are not values of the
// snapshot: the geometry the scene hands it, and the state the recording
// is in when it starts.
struct WireRunKey {
    QSizeF size;
    std::vector<double> laneYs;
    double jacketCutLeft = 0;
    double jacketCutRight = 0;
    std::vector<QRectF> cableSleeveRects;
    // What was placed before the wires, which their texts keep clear of.
    std::array<std::size_t, 2> boardDigest{};
    CarriedState state;

    bool operator==(const WireRunKey& other) const {
        // Reals bit for bit equal (a NaN differs from everything): the same
        // geometry lays the wires out the same.
        auto sameRect = [](const QRectF& a, const QRectF& b) {
            return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
        };
        return size.width() == other.size.width() && size.height() == other.size.height() &&
               sameReals(laneYs, other.laneYs) && jacketCutLeft == other.jacketCutLeft &&
               jacketCutRight == other.jacketCutRight && sameList(cableSleeveRects, other.cableSleeveRects, sameRect) &&
               boardDigest == other.boardDigest && state == other.state;
    }
};

// What the wire painter prepared and drew, kept for a successor whose
// inputs are the same: its outputs, its strokes, the recording of what it
// drew over them and the state the rest of the scene was recorded from.
// The recording of the group labels and the states it was recorded from
// and left.
struct KeptGroupLabels {
    CarriedState stateBefore;
    std::shared_ptr<const IndexedRecording> picture;
    CarriedState stateAfter;
};

// Each drawn wire's straight breakout on both sides, its lane and its
// stroke width by id, with what they were made from: the wires' ids in
// lane order, their lanes and stroke widths, and the jacket's ends.
struct GroupBasePaths {
    double centreY = 0;
    double jacketLeft = 0;
    double jacketRight = 0;
    std::vector<QString> ids;
    std::vector<double> ys;
    std::vector<double> strokeWidths;
    WireValueMap laneYById;
    WireValueMap strokeWidthById;
    WirePathMap basePathsA;
    WirePathMap basePathsB;

    // Made from the same values, reals bit for bit.
    bool madeFrom(const GroupBasePaths& other) const {
        return centreY == other.centreY && jacketLeft == other.jacketLeft && jacketRight == other.jacketRight &&
               ids == other.ids && sameReals(ys, other.ys) && sameReals(strokeWidths, other.strokeWidths);
    }
};

// The groups' geometry prepared before the wires, and the recording of
// their labels once a scene has made it (the labels read the layouts
// alone).
struct KeptGroupGeometry : CableGroupGeometry {
    // What the groups' names were placed clear of, as the board held it
    // when they asked (groupNamesKeepClearOf): the connector outlines and
    // the print on the jacket.
    std::vector<QPainterPath> nameObstacles;
    // What the twisted paths were prepared from, group by group.
    std::shared_ptr<const TwistedGroupPreparations> twisted;
    std::shared_ptr<const GroupBasePaths> basePaths;
    struct LabelsSlot {
        std::mutex mutex;
        std::shared_ptr<const KeptGroupLabels> labels;
    };
    std::shared_ptr<LabelsSlot> labels = std::make_shared<LabelsSlot>();
};

struct CablePainter::KeptWireRun {
    CablePainterValues values;
    WireRunKey key;
    std::shared_ptr<const KeptGroupGeometry> groups;
    // What the wire painter's paint made.
    std::shared_ptr<const WirePaint> wires;
    std::shared_ptr<const WireStrokes> strokes;
    std::shared_ptr<const IndexedRecording> overWires;
    CarriedState stateAfter;
    // linearDimensionBounds of each of the painter's placed dimensions.
    std::shared_ptr<const std::vector<QRectF>> wireDimensionBounds;
    // Held by a recording drawing the rest of its scene with the run: the
    // paint's wire pieces are worked out as placements look, one at a
    // time.
    std::shared_ptr<std::mutex> inUse = std::make_shared<std::mutex>();
};

// The body's dimensions placed by a recording, with everything their
// placement read: the values the body's annotations are made from, the
// drawing's size and what they were placed against. A successor whose
// inputs are all the same, bit for bit, takes the placement over.
struct CablePainter::KeptAnnotations {
    QSizeF size;
    // Each side's jacket exposure: enabled, length.
    std::array<std::pair<bool, double>, 2> exposures{};
    std::vector<JacketWindow> jacketWindows;
    double jacketBodyLength = 0;
    double cableLength = 0;
    QString cableId;
    bool showCableIdOnDrawing = false;
    bool showDimensionLabels = true;
    double shieldLeftLength = 0;
    double shieldRightLength = 0;
    ShieldMode shieldMode = ShieldMode::none;
    OverallShieldType overallShieldType = OverallShieldType::none;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    DrawingTextCatalog drawingTexts;
    // Everything placed before them (see PlacementBoard::digest).
    std::array<std::size_t, 2> boardDigest{};
    std::optional<double> shieldLaneY;
    WireSpansAtCuts wiresAtCuts;
    std::vector<LinearDimensionLayout> placed;
};

namespace {

// The run with the strokes of the wires whose colour changed drawn in
// their new colour, as the wire painter would pen them; none where the
// colour reaches further (a stretch routed through a group sleeve) or the
// wires are not one model wire per lane with an id of its own.
std::shared_ptr<const CablePainter::KeptWireRun> recolouredWireRun(const CablePainter::KeptWireRun& run,
                                                                   const CablePainterValues& v,
                                                                   const QRectF& jacketRect,
                                                                   const std::vector<double>& laneYs,
                                                                   double centreY) {
    if (v.wireCount < 0 || static_cast<std::size_t>(v.wireCount) != v.wires.size()) return nullptr;
    auto colourAt = [](const std::vector<WireColor>& colours, std::size_t i) -> const WireColor& {
        static const WireColor none(QString(), {});
        if (colours.empty()) return none;
        return colours[std::min(i, colours.size() - 1)];
    };
    QSet<QString> ids;
    QHash<QString, QPen> pens;
    for (std::size_t i = 0; i < v.wires.size(); ++i) {
        if (!v.wires[i]) return nullptr;
        const Wire& wire = *v.wires[i];
        if (ids.contains(wire.id())) return nullptr;
        ids.insert(wire.id());
        const WireColor& colour = colourAt(v.wireColors, i);
        if (colour == colourAt(run.values.wireColors, i)) continue;
        const double y = i < laneYs.size() ? laneYs[i] : centreY;
        pens.insert(wire.id(), wireStrokePen(colour, wireInsulationStrokeWidth(wire), jacketRect.left() - wireEndOffset,
                                             jacketRect.right() + wireEndOffset, y));
    }
    for (const PreparedGroupHeatShrink& sleeve : run.wires->groupSleeves) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            if (pens.contains(routing.wireId)) return nullptr;
        }
    }
    auto strokes = std::make_shared<WireStrokes>(*run.strokes);
    for (WireStrokes::Stroke& stroke : strokes->strokes) {
        const auto pen = pens.constFind(stroke.wireId);
        if (pen != pens.constEnd()) stroke.pen = *pen;
    }
    auto recoloured = std::make_shared<CablePainter::KeptWireRun>(run);
    recoloured->values = v;
    recoloured->strokes = std::move(strokes);
    return recoloured;
}

}  // namespace

// A scene recorded for keeps. The pieces a successor may take over (the
// wire strokes, the wire painter's drawing over them, the group labels)
// are recorded apart, each where the recorder's state lets a new piece
// go on in its place, and a predecessor's pieces are taken over instead of
// drawn again. How the scene is cut into pieces is decided here alone; the
// placement knows nothing of it. A painter drawing without a recording
// prepares and draws everything.
struct CablePainter::SceneRecording {
    PreparedCableScene& scene;
    Qt::LayoutDirection initialDirection;
    // The wire run a predecessor kept.
    std::shared_ptr<const KeptWireRun> inherited;
    // The devices recording the pieces of the scene while they are
    // recorded; each becomes the scene's piece of that name when it ends.
    PieceRecorder picture;
    PieceRecorder overWires;
    PieceRecorder rest;
    PieceRecorder groupLabels;
    PieceRecorder afterGroupLabels;
    // The run the scene was recorded with, kept or reused.
    std::shared_ptr<const KeptWireRun> run;
    bool reused = false;
    // The body's dimensions a predecessor placed, and those this scene
    // placed or took over.
    std::shared_ptr<const KeptAnnotations> inheritedAnnotations{};
    std::shared_ptr<const KeptAnnotations> annotations{};

    // Whether a new piece may go on here.
    bool splittable(const QPainter& canvas) const { return freshRecordingState(canvas, initialDirection); }

    // Goes on recording in `next`, a new piece.
    static void goOnIn(QPainter& canvas, PieceRecorder& next, const CarriedState& state) {
        next = newPieceRecorder();
        continueRecording(canvas, *next, state);
    }

    // The scene takes over a kept run's strokes and its drawing over them,
    // and goes on from the state the run left.
    void takeOverRun(QPainter& canvas, const std::shared_ptr<const KeptWireRun>& kept) {
        scene.wires = kept->strokes;
        scene.overWires = kept->overWires;
        goOnIn(canvas, rest, kept->stateAfter);
        run = kept;
        reused = true;
    }

    // Where the wire painter hands its strokes over: into `keptStrokes`,
    // its drawing over them going on in a piece of its own; none where
    // the recorder's state does not allow it.
    std::function<WireStrokes*(QPainter&)> strokeKeeper(std::shared_ptr<WireStrokes>& keptStrokes) {
        return [this, &keptStrokes](QPainter& canvas) -> WireStrokes* {
            if (!splittable(canvas)) return nullptr;
            keptStrokes = std::make_shared<WireStrokes>();
            scene.wires = keptStrokes;
            goOnIn(canvas, overWires, CarriedState::of(canvas));
            // Most of what the run draws over its strokes is what the run
            // before drew there: room for as much, so that the piece does
            // not move itself into larger memory again and again.
            if (inherited && inherited->overWires) overWires->reserveOperations(inherited->overWires->operations().size());
            return keptStrokes.get();
        };
    }

    // After the wire painter drew with its strokes kept apart: the rest of
    // the scene goes to a piece of its own, so that the run can be kept.
    // `make` makes the run from its drawing over the strokes and the state
    // it left.
    template <typename Make>
    void keepRun(QPainter& canvas, Make&& make) {
        if (!overWires || !splittable(canvas)) return;
        const CarriedState after = CarriedState::of(canvas);
        goOnIn(canvas, rest, after);
        auto piece = finishedPiece(*overWires);
        overWires.reset();
        scene.overWires = piece;
        run = std::make_shared<const KeptWireRun>(make(piece, after));
    }

    // The group labels recorded apart and kept with the groups' geometry:
    // a successor with the same groups replays them. False where the
    // recording cannot split here; the caller draws them then.
    bool recordGroupLabels(QPainter& canvas, const KeptGroupGeometry& groups) {
        if (!rest || !splittable(canvas)) return false;
        const CarriedState before = CarriedState::of(canvas);
        std::shared_ptr<const KeptGroupLabels> kept;
        {
            const std::lock_guard lock(groups.labels->mutex);
            kept = groups.labels->labels;
        }
        if (kept && kept->stateBefore == before) {
            scene.groupLabels = kept->picture;
            goOnIn(canvas, afterGroupLabels, kept->stateAfter);
            return true;
        }
        goOnIn(canvas, groupLabels, before);
        drawWireGroupLabels(canvas, groups.groupLayouts);
        if (splittable(canvas)) {
            const CarriedState after = CarriedState::of(canvas);
            goOnIn(canvas, afterGroupLabels, after);
            auto piece = finishedPiece(*groupLabels);
            groupLabels.reset();
            scene.groupLabels = piece;
            const std::lock_guard lock(groups.labels->mutex);
            if (!groups.labels->labels) {
                groups.labels->labels = std::make_shared<const KeptGroupLabels>(
                    KeptGroupLabels{.stateBefore = before, .picture = piece, .stateAfter = after});
            }
        }
        return true;
    }

    // Once the recording ended: the pieces still recorded become the
    // scene's. A wire painter's piece never finished (its run kept no rest
    // apart) holds the rest of the scene; so the group labels'.
    void finish() {
        const auto take = [](PieceRecorder& recorder, std::shared_ptr<const IndexedRecording>& piece) {
            if (recorder) piece = finishedPiece(*recorder);
            recorder.reset();
        };
        take(picture, scene.picture);
        take(overWires, scene.overWires);
        take(rest, scene.rest);
        take(groupLabels, scene.groupLabels);
        take(afterGroupLabels, scene.afterGroupLabels);
    }
};

const CablePainter::SceneOutcome& CablePainter::sceneOutcome() const {
    std::lock_guard lock(state_->sceneMutex);
    if (state_->outcome) return *state_->outcome;
    auto outcome = std::make_shared<SceneOutcome>();
    std::shared_ptr<const KeptWireRun> inherited;
    std::shared_ptr<const KeptAnnotations> inheritedAnnotations;
    {
        std::lock_guard parts(state_->partsMutex);
        inherited = std::move(state_->inheritedWireRun);
        state_->inheritedWireRun.reset();
        inheritedAnnotations = std::move(state_->inheritedAnnotations);
        state_->inheritedAnnotations.reset();
    }
    std::shared_ptr<const KeptWireRun> run;
    std::shared_ptr<const KeptAnnotations> annotations;
    bool reused = false;
    try {
        outcome->layout = drawingLayout();
        PreparedCableScene scene;
        SceneRecording recording{.scene = scene,
                                 .initialDirection = Qt::LeftToRight,
                                 .inherited = std::move(inherited),
                                 .picture = newPieceRecorder(),
                                 .overWires = nullptr,
                                 .rest = nullptr,
                                 .groupLabels = nullptr,
                                 .afterGroupLabels = nullptr,
                                 .run = nullptr,
                                 .reused = false,
                                 .inheritedAnnotations = std::move(inheritedAnnotations),
                                 .annotations = nullptr};
        QPainter recorder(recording.picture.get());
        recorder.setRenderHints(sceneHints);
        recording.initialDirection = recorder.layoutDirection();
        scene.visualBounds = paintLogicalUncached(recorder, *outcome->layout, &recording);
        recorder.end();
        recording.finish();
        run = std::move(recording.run);
        reused = recording.reused;
        annotations = std::move(recording.annotations);
        outcome->scene = std::move(scene);
    } catch (const std::exception& error) {
        outcome->error = QString::fromUtf8(error.what());
        run.reset();
        annotations.reset();
    } catch (...) {
        outcome->error = QStringLiteral("The cable drawing could not be prepared.");
        run.reset();
        annotations.reset();
    }
    state_->outcome = std::move(outcome);
    {
        std::lock_guard parts(state_->partsMutex);
        state_->keptWireRun = run;
        state_->keptAnnotations = std::move(annotations);
        state_->reusedWireRun = reused && run;
        if (state_->outcome->scene) state_->finishedOutcome = state_->outcome;
    }
    return *state_->outcome;
}

void CablePainter::reusePreparedPartsOf(const CablePainter& previous) const {
    if (&previous == this) return;
    // A side's connector assembly reads the side's connector, the wires'
    // stroke widths, the run id and the layout (compared at each use).
    const CablePainterValues& a = values_;
    const CablePainterValues& b = previous.values_;
    if (sameValuesForAssemblies(a, b)) {
        const std::array<bool, 2> reusable{a.sideA.connector == b.sideA.connector,
                                           a.sideB.connector == b.sideB.connector};
        if (reusable[0] || reusable[1]) {
            std::vector<std::shared_ptr<const KeptAssemblies>> assemblies;
            {
                std::lock_guard lock(previous.state_->layoutMutex);
                assemblies = previous.state_->keptAssemblies;
            }
            std::lock_guard lock(state_->layoutMutex);
            if (state_->keptAssemblies.empty() && state_->inheritedAssemblies.empty()) {
                if (reusable[0] && reusable[1]) {
                    state_->keptAssemblies = std::move(assemblies);
                } else {
                    state_->inheritedAssemblies = std::move(assemblies);
                    state_->inheritedAssemblySides = reusable;
                }
            }
        }
    }
    std::shared_ptr<const SceneOutcome> recorded;
    std::shared_ptr<const KeptWireRun> run;
    std::shared_ptr<const KeptAnnotations> annotations;
    {
        std::lock_guard parts(previous.state_->partsMutex);
        recorded = previous.state_->finishedOutcome;
        run = previous.state_->keptWireRun ? previous.state_->keptWireRun : previous.state_->inheritedWireRun;
        annotations = previous.state_->keptAnnotations ? previous.state_->keptAnnotations
                                                       : previous.state_->inheritedAnnotations;
    }
    // An equal painter takes over the whole scene.
    if (recorded && sameSnapshot(previous)) {
        std::lock_guard lock(state_->sceneMutex);
        if (!state_->outcome) {
            state_->outcome = recorded;
            std::lock_guard parts(state_->partsMutex);
            state_->finishedOutcome = recorded;
            state_->keptWireRun = run;
            state_->inheritedWireRun.reset();
            state_->keptAnnotations = std::move(annotations);
            state_->inheritedAnnotations.reset();
            state_->reusedWireRun = false;
            return;
        }
    }
    std::lock_guard parts(state_->partsMutex);
    if (state_->keptWireRun) return;
    if (recorded) state_->earlierOutcome = std::move(recorded);
    if (run) state_->inheritedWireRun = std::move(run);
    if (annotations) state_->inheritedAnnotations = std::move(annotations);
}

bool CablePainter::reusedWireRun() const {
    std::lock_guard parts(state_->partsMutex);
    return state_->reusedWireRun;
}

bool CablePainter::derivedRaster() const { return sceneOutcome().raster.derived(); }

namespace {

// A copy of a kept stroke's path with a private part of its own: the
// raster engine caches on the private part of the path it draws (its
// vector form, its bounds), which threads painting the same scene must not
// share. Any change detaches a path, so the copy's fill rule is set to the
// other rule and back; its elements stay shared with the kept path, which
// only reads them, and are not copied on every paint.
QPainterPath unsharedStrokePath(const QPainterPath& path) {
    QPainterPath copy = path;
    const Qt::FillRule rule = path.fillRule();
    copy.setFillRule(rule == Qt::OddEvenFill ? Qt::WindingFill : Qt::OddEvenFill);
    copy.setFillRule(rule);
    return copy;
}

// What the canvas shows of the scene, in the canvas's current coordinates,
// with a pixel more all round for antialiasing; none on a device that is
// not raster (or when the transform cannot be inverted).
std::optional<QRectF> visibleArea(const QPainter& canvas) {
    const std::optional<QRect> pixels = devicePixels(canvas);
    if (!pixels) return std::nullopt;
    bool invertible = false;
    const QTransform toLogical = canvas.deviceTransform().inverted(&invertible);
    if (!invertible) return std::nullopt;
    return toLogical.mapRect(QRectF(*pixels).adjusted(-2, -2, 2, 2));
}

// The wire strokes kept apart, as the recording would have drawn them. A
// stroke that does not reach into `visible` is skipped.
void drawWireStrokes(QPainter& canvas, const WireStrokes& wires, const std::optional<QRectF>& visible) {
    if (wires.strokes.empty()) return;
    const PainterStateScope state(canvas);
    canvas.setRenderHints(~QPainter::RenderHints(), false);
    canvas.setRenderHints(sceneHints);
    canvas.setBrush(Qt::NoBrush);
    for (const WireStrokes::Stroke& stroke : wires.strokes) {
        if (visible && !visible->intersects(stroke.reach)) continue;
        strokeWirePath(canvas, unsharedStrokePath(stroke.path), stroke.pen);
    }
}

// A piece replayed: on a raster device only what meets the visible area.
void replay(QPainter& canvas, const IndexedRecording& piece, const std::optional<QRectF>& visible) {
    if (visible) {
        piece.replay(canvas, *visible);
    } else {
        piece.replayAll(canvas);
    }
}

// The scene, or (on a raster device) what of it meets `visible`, each
// operation whole.
void replay(QPainter& canvas, const PreparedCableScene& scene, const std::optional<QRectF>& visible) {
    if (scene.picture) replay(canvas, *scene.picture, visible);
    if (scene.wires) drawWireStrokes(canvas, *scene.wires, visible);
    if (scene.overWires) replay(canvas, *scene.overWires, visible);
    if (scene.rest) replay(canvas, *scene.rest, visible);
    if (scene.groupLabels) replay(canvas, *scene.groupLabels, visible);
    if (scene.afterGroupLabels) replay(canvas, *scene.afterGroupLabels, visible);
}

// Where two sets of wire strokes may paint other pixels: the reach of each
// stroke the matching leaves unmatched (see addChangedAreas).
bool addChangedStrokes(const WireStrokes* earlier, const WireStrokes* later, std::vector<QRectF>& changed,
                       std::size_t mostUnmatched) {
    if (earlier == later) return true;
    static const std::vector<WireStrokes::Stroke> none;
    const std::vector<WireStrokes::Stroke>& a = earlier ? earlier->strokes : none;
    const std::vector<WireStrokes::Stroke>& b = later ? later->strokes : none;
    const auto same = [&](std::size_t i, std::size_t j) {
        return sameElements(a[i].path, b[j].path) && samePenBits(a[i].pen, b[j].pen) &&
               sameBits(a[i].reach, b[j].reach);
    };
    const auto hash = [&](bool fromLater, std::size_t index) {
        const WireStrokes::Stroke& stroke = fromLater ? b[index] : a[index];
        return pathHash(stroke.path) ^ (penHash(stroke.pen) << 1);
    };
    const auto reach = [&](bool fromLater, std::size_t index) -> std::optional<QRectF> {
        return (fromLater ? b[index] : a[index]).reach;
    };
    return addUnmatchedAreas(a.size(), b.size(), same, hash, reach, changed, mostUnmatched);
}

// Where replaying `later` may give other pixels than replaying `earlier`,
// in the scenes' coordinates: recording by recording (replayed in this
// order), whatever of each the other's same recording does not match. None
// when that cannot be told, or when it is much of the scene.
std::optional<std::vector<QRectF>> changedAreas(const PreparedCableScene& earlier, const PreparedCableScene& later) {
    constexpr std::size_t kMostUnmatched = 1024;
    std::vector<QRectF> changed;
    const auto recording = [&](const std::shared_ptr<const IndexedRecording>& a,
                               const std::shared_ptr<const IndexedRecording>& b) {
        return addChangedAreas(a.get(), b.get(), changed, kMostUnmatched);
    };
    if (!recording(earlier.picture, later.picture) ||
        !addChangedStrokes(earlier.wires.get(), later.wires.get(), changed, kMostUnmatched) ||
        !recording(earlier.overWires, later.overWires) || !recording(earlier.rest, later.rest) ||
        !recording(earlier.groupLabels, later.groupLabels) ||
        !recording(earlier.afterGroupLabels, later.afterGroupLabels))
        return std::nullopt;
    return changed;
}

}  // namespace

void CablePainter::replayScene(QPainter& canvas, const SceneOutcome& outcome, QSizeF targetSize) const {
    if (!outcome.scene) return;
    const PreparedCableScene& scene = *outcome.scene;
    // A little beyond the visual bounds: half a stroke may reach past them.
    const QRectF bounds = inflatedRect(scene.visualBounds, 2);
    const SceneRasterCache::Draw draw = [&scene](QPainter& target) { replay(target, scene, visibleArea(target)); };
    std::shared_ptr<const SceneOutcome> earlier;
    {
        std::lock_guard lock(state_->partsMutex);
        earlier = state_->earlierOutcome;
    }
    if (!earlier || !earlier->scene || earlier.get() == &outcome) {
        outcome.raster.paint(canvas, bounds, targetSize, draw);
        return;
    }
    const PreparedCableScene& earlierScene = *earlier->scene;
    const SceneRasterCache::Earlier from{
        .raster = &earlier->raster,
        .changed = [&] { return changedAreas(earlierScene, scene); },
        .drawArea = [&scene](QPainter& target, const QRectF& area) { replay(target, scene, area); }};
    outcome.raster.paint(canvas, bounds, targetSize, draw, &from);
    if (!outcome.raster.hasRaster()) return;
    // The first raster is made: the predecessor's scene is not needed any
    // more, and is freed off this thread.
    std::shared_ptr<const SceneOutcome> released;
    {
        std::lock_guard lock(state_->partsMutex);
        if (state_->earlierOutcome == earlier) released = std::move(state_->earlierOutcome);
    }
    earlier.reset();
    if (released) releaseLater(std::move(released));
}

void CablePainter::paint(QPainter& canvas, QSizeF size) const {
    const SceneOutcome& outcome = sceneOutcome();
    if (!outcome.scene) return;
    const CableDiagramLayout& layout = *outcome.layout;
    const double scale = layout.scaleFor(size);
    if (scale == 0) return;
    const PainterStateScope state(canvas);
    canvas.translate(layout.originFor(size));
    canvas.scale(scale, scale);
    replayScene(canvas, outcome, size);
}

void CablePainter::paintLogical(QPainter& canvas, const CableDiagramLayout&) const {
    replayScene(canvas, sceneOutcome(), QSizeF());
}

void CablePainter::paintProductionLogical(QPainter& canvas) const {
    replayScene(canvas, sceneOutcome(), QSizeF());
}

QRectF CablePainter::productionVisualBounds() const {
    const SceneOutcome& outcome = sceneOutcome();
    return outcome.scene ? outcome.scene->visualBounds : QRectF();
}

QRectF CablePainter::productionVisualBoundsForLayout(const CableDiagramLayout&) const {
    return productionVisualBounds();
}

QSizeF CablePainter::productionLogicalSize() const { return drawingLayout().logicalSize(); }

std::optional<QString> CablePainter::recordingError() const { return sceneOutcome().error; }

namespace {


// The groups' layouts, the twisted groups' paths and the group shields;
// the twisted paths of `previous` where a group's inputs are unchanged.
std::shared_ptr<const KeptGroupGeometry> prepareGroupGeometry(const CablePainterValues& v, QSizeF size,
                                                              const std::vector<double>& laneYs,
                                                              const QRectF& jacketRect,
                                                              const PlacementBoard& board,
                                                              std::vector<QPainterPath> nameObstacles,
                                                              const KeptGroupGeometry* previous,
                                                              bool layoutsComparable) {
    std::optional<double> shieldLaneY;
    if (!laneYs.empty()) {
        const QString shieldText = v.drawingTexts.dimension(
            u"shield", QStringLiteral("Shield"),
            formatDrawingDimensionDisplay(v.lengthDisplaySystem, std::max(v.shieldLeftLength, v.shieldRightLength)));
        const QString breakoutText =
            v.wires.empty() || !v.wires.front()
                ? QStringLiteral("Breakout 80")
                : v.drawingTexts.dimension(u"breakout", QStringLiteral("Breakout"),
                                           formatDrawingDimensionNumber(
                                               v.lengthDisplaySystem,
                                               std::max(v.wires.front()->left, v.wires.front()->right)));
        shieldLaneY = cableShieldDimensionLaneY(jacketRect, shieldText, breakoutText, laneYs.front());
    }
    // The twisted groups take the paths of the wires they hold; lanes
    // beyond the wire list hold no group member and the wire painter draws
    // them with the fallback lengths.
    // The straight breakouts are those of `previous` when made from the
    // same ids, lanes, stroke widths and jacket.
    std::vector<std::shared_ptr<Wire>> drawnWires;
    auto made = std::make_shared<GroupBasePaths>();
    made->centreY = size.height() / 2;
    made->jacketLeft = jacketRect.left();
    made->jacketRight = jacketRect.right();
    for (int i = 0; i < v.wireCount; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        if (index >= v.wires.size() || !v.wires[index]) continue;
        drawnWires.push_back(v.wires[index]);
        const Wire& wire = *drawnWires.back();
        made->ids.push_back(wire.id());
        made->ys.push_back(index < laneYs.size() ? laneYs[index] : made->centreY);
        made->strokeWidths.push_back(wireInsulationStrokeWidth(wire));
    }
    std::shared_ptr<const GroupBasePaths> base;
    if (previous && previous->basePaths && previous->basePaths->madeFrom(*made)) {
        base = previous->basePaths;
    } else {
        for (std::size_t i = 0; i < made->ids.size(); ++i) {
            const QString& id = made->ids[i];
            const double y = made->ys[i];
            made->laneYById.insert(id, y);
            made->strokeWidthById.insert(id, made->strokeWidths[i]);
            made->basePathsA.insert(id, wirePathForSide(CableSide::a, made->centreY, made->jacketLeft,
                                                        made->jacketLeft - wireEndOffset, y));
            made->basePathsB.insert(id, wirePathForSide(CableSide::b, made->centreY, made->jacketRight,
                                                        made->jacketRight + wireEndOffset, y));
        }
        base = std::move(made);
    }
    // The base paths stand for the maps and the wires' ids they were made
    // from: on the same ones only the groups' values and breakouts are
    // compared.
    std::shared_ptr<const TwistedGroupPreparations> twisted;
    std::shared_ptr<const PreparedTwistedPathReplacements> replacements = prepareTwistedPathReplacements(
        v.wireGroups, base->basePathsA, base->basePathsB, base->strokeWidthById, base->laneYById, drawnWires,
        previous ? previous->twisted : nullptr, base, &twisted);
    // The layouts, and the labels recorded from them, of `previous` when
    // it was laid out from the same values (its wire ids and labels) on the
    // same lanes below the same shield dimension, clear of the same
    // obstacles: the connector outlines and the print on the jacket.
    // The sleeves' labels, placed with the wires, keep clear of the names.
    const bool layoutsKept = previous && layoutsComparable &&
                             optionalRealsEqual(previous->shieldLaneY, shieldLaneY) &&
                             sameShapes(previous->nameObstacles, nameObstacles);
    std::vector<WireGroupVisualLayout> groupLayouts =
        layoutsKept ? previous->groupLayouts
                    : wireGroupVisualLayouts(shieldLaneY, v.drawingTexts, v.wireGroups, v.lengthDisplaySystem,
                                             v.wireLabelMode, laneYs, jacketRect.left(), jacketRect.right(), v.wires,
                                             [&](const QRectF& grownLabel) {
                                                 return board.meets(grownLabel, groupNamesKeepClearOf);
                                             });
    std::vector<PreparedWireGroupShield> groupShields = prepareWireGroupShields(
        groupLayouts, replacements->envelopesByGroupIdA, replacements->envelopesByGroupIdB, laneYs);
    placeGroupShieldDimensionsByShields(groupLayouts, groupShields, jacketRect.center().y());
    auto kept = std::make_shared<KeptGroupGeometry>();
    kept->shieldLaneY = shieldLaneY;
    kept->groupLayouts = std::move(groupLayouts);
    kept->replacements = std::move(replacements);
    kept->groupShields = std::move(groupShields);
    kept->nameObstacles = std::move(nameObstacles);
    kept->twisted = std::move(twisted);
    kept->basePaths = std::move(base);
    if (layoutsKept) kept->labels = previous->labels;
    return kept;
}


// Each dimension's bounds, measured once per run: each measures its text.
std::shared_ptr<const std::vector<QRectF>> measuredDimensions(const std::vector<LinearDimensionLayout>& dimensions) {
    auto measured = std::make_shared<std::vector<QRectF>>();
    measured->reserve(dimensions.size());
    for (const LinearDimensionLayout& dimension : dimensions) measured->push_back(linearDimensionBounds(dimension));
    return std::shared_ptr<const std::vector<QRectF>>(std::move(measured));
}

// What the rest of the scene reads of the wire painter's run.
struct DrawnWireRun {
    std::shared_ptr<const WirePaint> wires;
    std::shared_ptr<const std::vector<QRectF>> dimensionBounds;
    // Held while the scene reads a reused run's painter: its wire pieces
    // are worked out as placements look, one at a time.
    std::unique_lock<std::mutex> inUse;
};

// The groups' brackets and drain references, then the wire painter's run
// over them. While the scene is recorded for keeps, the run of a
// predecessor is drawn again when everything it was made from is the same
// (its strokes recoloured where only colours differ); else the run is
// prepared and kept for a successor.
DrawnWireRun drawWireRun(QPainter& canvas, const CablePainterValues& v, const SceneBeforeWires& before,
                         const std::shared_ptr<const KeptGroupGeometry>& keptGroups, const PlacementBoard& board,
                         CablePainter::SceneRecording* recording, bool wireShapesKept, bool wireValuesKept) {
    // The groups' brackets and drain references lie under the wires; the
    // references pass behind the dimensions the run draws over them, which
    // the run places before it draws.
    const auto drawGroupGeometry = [&](QPainter& on, std::span<const LinearDimensionLayout> dimensionsOver) {
        drawWireGroupGeometry(on, before.groups->groupLayouts, before.groups->groupShields, dimensionsOver);
    };
    const QSizeF size = before.size;
    const std::vector<double>& laneYs = before.laneYs;
    const QRectF& jacketRect = before.jacketRect();
    const WireRunKey wireRunKey{
        .size = size,
        .laneYs = laneYs,
        .jacketCutLeft = before.body.cutouts.jacketRect.left(),
        .jacketCutRight = before.body.cutouts.jacketRect.right(),
        .cableSleeveRects = before.cableSleeveRects,
        .boardDigest = board.digest(),
        .state = CarriedState::of(canvas),
    };
    DrawnWireRun drawn;
    std::shared_ptr<const CablePainter::KeptWireRun> reusable;
    if (wireShapesKept && recording->splittable(canvas) && recording->inherited->strokes &&
        recording->inherited->key == wireRunKey) {
        reusable = wireValuesKept ? recording->inherited
                                  : recolouredWireRun(*recording->inherited, v, jacketRect, laneYs, size.height() / 2);
    }
    if (reusable) {
        drawn.inUse = std::unique_lock(*reusable->inUse);
        drawGroupGeometry(canvas, reusable->wires->placedDimensions);
        recording->takeOverRun(canvas, reusable);
        drawn.wires = reusable->wires;
        drawn.dimensionBounds = reusable->wireDimensionBounds;
        return drawn;
    }
    std::shared_ptr<WireStrokes> keptStrokes;
    WirePainter wirePainter(
        wirePainterInputs(v, before, &board, recording ? recording->strokeKeeper(keptStrokes) : nullptr));
    // What the edit did not reach is shared with the predecessor's wires.
    if (recording && recording->inherited && recording->inherited->wires) {
        wirePainter.shareShapesOf(recording->inherited->wires->shapes, recording->inherited->overWires);
    }
    drawn.wires = wirePainter.paint(canvas, size, laneYs, drawGroupGeometry);
    drawn.dimensionBounds = measuredDimensions(drawn.wires->placedDimensions);
    if (recording) {
        recording->keepRun(canvas, [&](std::shared_ptr<const IndexedRecording> overWires, const CarriedState& after) {
            return CablePainter::KeptWireRun{
                .values = v,
                .key = wireRunKey,
                .groups = keptGroups,
                .wires = drawn.wires,
                .strokes = keptStrokes,
                .overWires = std::move(overWires),
                .stateAfter = after,
                .wireDimensionBounds = drawn.dimensionBounds,
            };
        });
    }
    return drawn;
}

// What the body's annotations are placed from, to be placed or compared.
CablePainter::KeptAnnotations annotationInputs(const CablePainterValues& v, QSizeF size,
                                               std::array<std::size_t, 2> boardDigest,
                                               std::optional<double> shieldLaneY, const WireSpansAtCuts& wiresAtCuts) {
    const auto exposure = [](const std::shared_ptr<JacketExposure>& e) {
        return std::pair{e->enabled, e->lengthMm()};
    };
    return CablePainter::KeptAnnotations{
        .size = size,
        .exposures = {exposure(v.sideA.jacketExposure), exposure(v.sideB.jacketExposure)},
        .jacketWindows = v.jacketWindows,
        .jacketBodyLength = v.jacketBodyLength,
        .cableLength = v.cableLength,
        .cableId = v.cableId,
        .showCableIdOnDrawing = v.showCableIdOnDrawing,
        .showDimensionLabels = v.showDimensionLabels,
        .shieldLeftLength = v.shieldLeftLength,
        .shieldRightLength = v.shieldRightLength,
        .shieldMode = v.shieldMode,
        .overallShieldType = v.overallShieldType,
        .lengthDisplaySystem = v.lengthDisplaySystem,
        .drawingTexts = v.drawingTexts,
        .boardDigest = boardDigest,
        .shieldLaneY = shieldLaneY,
        .wiresAtCuts = wiresAtCuts,
        .placed = {},
    };
}

bool sameAnnotationInputs(const CablePainter::KeptAnnotations& a, const CablePainter::KeptAnnotations& b) {
    const auto sameExposure = [](const std::pair<bool, double>& x, const std::pair<bool, double>& y) {
        return x.first == y.first && x.second == y.second;
    };
    return a.size.width() == b.size.width() && a.size.height() == b.size.height() &&
           sameExposure(a.exposures[0], b.exposures[0]) && sameExposure(a.exposures[1], b.exposures[1]) &&
           a.jacketWindows == b.jacketWindows && sameReal(a.jacketBodyLength, b.jacketBodyLength) &&
           sameReal(a.cableLength, b.cableLength) && a.cableId == b.cableId &&
           a.showCableIdOnDrawing == b.showCableIdOnDrawing && a.showDimensionLabels == b.showDimensionLabels &&
           sameReal(a.shieldLeftLength, b.shieldLeftLength) && sameReal(a.shieldRightLength, b.shieldRightLength) &&
           a.shieldMode == b.shieldMode && a.overallShieldType == b.overallShieldType &&
           a.lengthDisplaySystem == b.lengthDisplaySystem && sameTexts(a.drawingTexts, b.drawingTexts) &&
           a.boardDigest == b.boardDigest && optionalRealsEqual(a.shieldLaneY, b.shieldLaneY) &&
           a.wiresAtCuts == b.wiresAtCuts;
}

// The body's dimensions placed against everything on the board: a
// predecessor's placement when it was made from the same inputs and the
// same board. A recording keeps what it placed for a successor.
std::vector<LinearDimensionLayout> placedBodyAnnotations(const CableBodyPainter& body, const CablePainterValues& v,
                                                         const SceneBeforeWires& before,
                                                         const CableAnnotations& annotations,
                                                         const WireSpansAtCuts& wiresAtCuts,
                                                         CablePainter::SceneRecording* recording) {
    const std::optional<double> shieldLaneY = before.groups->shieldLaneY;
    const BodyDimensionSurroundings around = annotations.bodyDimensionSurroundings();
    const auto place = [&] {
        return body.placeAnnotations(
            before.body.jacket, around.obstacles, around.dimensions, around.heatShrinks, shieldLaneY, wiresAtCuts,
            around.marks, around.leaders,
            [&](const LinearDimensionLayout& layout) { return annotations.refusesBodyDimension(layout); },
            annotations.cableIdentification(), around.drawnOver);
    };
    if (!recording) return place();
    CablePainter::KeptAnnotations inputs =
        annotationInputs(v, before.size, around.boardDigest, shieldLaneY, wiresAtCuts);
    const std::shared_ptr<const CablePainter::KeptAnnotations>& inherited = recording->inheritedAnnotations;
    if (inherited && sameAnnotationInputs(*inherited, inputs)) {
        recording->annotations = inherited;
        return inherited->placed;
    }
    inputs.placed = place();
    auto kept = std::make_shared<const CablePainter::KeptAnnotations>(std::move(inputs));
    recording->annotations = kept;
    return kept->placed;
}

// The groups' geometry for the scene: an edit that leaves them alone (a
// termination, a sleeve, a splice, a cavity) keeps the predecessor's whole;
// one that reaches some groups (a wire's breakout, a lay length) prepares
// those groups' twisted paths alone.
std::shared_ptr<const KeptGroupGeometry> groupGeometryTakenOverOrPrepared(
    const CablePainterValues& v, QSizeF size, const std::vector<double>& laneYs, const QRectF& jacketRect,
    const PlacementBoard& board, std::vector<QPainterPath> nameObstacles, const CablePainter::KeptWireRun* inherited) {
    const bool sameLanes = inherited && inherited->key.size.width() == size.width() &&
                           inherited->key.size.height() == size.height() && sameReals(inherited->key.laneYs, laneYs);
    if (sameLanes && inherited->groups && sameValuesForGroupGeometry(inherited->values, v) &&
        sameShapes(inherited->groups->nameObstacles, nameObstacles)) {
        return inherited->groups;
    }
    return prepareGroupGeometry(v, size, laneYs, jacketRect, board, std::move(nameObstacles),
                                inherited && inherited->groups ? inherited->groups.get() : nullptr,
                                sameLanes && sameValuesForGroupLayouts(inherited->values, v));
}

}  // namespace

QRectF CablePainter::paintLogicalUncached(QPainter& canvas, const CableDiagramLayout& layout,
                                          SceneRecording* recording) const {
    auto board = std::make_shared<PlacementBoard>();
    const QRectF bounds = composeScene(canvas, layout, recording, *board);
    if (recording) recording->scene.board = std::move(board);
    return bounds;
}

std::shared_ptr<const PlacementBoard> CablePainter::sceneBoard() const {
    const SceneOutcome& outcome = sceneOutcome();
    return outcome.scene ? outcome.scene->board : nullptr;
}

PlacementBoard CablePainter::laidOutBoard() const {
    PlacementBoard board;
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&device);
    composeScene(canvas, drawingLayout(), nullptr, board);
    return board;
}

QRectF CablePainter::composeScene(QPainter& canvas, const CableDiagramLayout& layout, SceneRecording* recording,
                                  PlacementBoard& board) const {
    const CablePainterValues& v = values_;
    const QSizeF size = layout.logicalSize();
    const std::vector<double> laneYs = layout.wireYPositions();
    CableBodyParts bodyParts = prepareCableBodyParts(v, size);
    const std::shared_ptr<const KeptAssemblies> keptAssemblies = keptConnectorAssemblies(layout);
    const std::vector<PreparedConnectorAssembly>& assemblies = keptAssemblies->assemblies;
    const CableBodyPainter body = cableBodyPainter(v, bodyParts);
    const QRectF jacketRect = bodyParts.jacket.outerRect;

    // The groups' geometry, the same for the same wires on the same
    // lanes: a predecessor's when its wire run was made from equal values.
    const KeptWireRun* const inherited = recording ? recording->inherited.get() : nullptr;
    const bool wireShapesKept = inherited && inherited->groups && sameValuesForWires(inherited->values, v, false);
    const bool wireValuesKept = wireShapesKept && inherited->values.wireColors == v.wireColors;
    // The body and the connectors first: the groups' names ask the board
    // for them.
    std::vector<QPainterPath> nameObstacles = enterBodyAndConnectors(board, v, bodyParts, assemblies);
    std::shared_ptr<const KeptGroupGeometry> groups =
        groupGeometryTakenOverOrPrepared(v, size, laneYs, jacketRect, board, std::move(nameObstacles), inherited);
    std::vector<LinearDimensionLayout> groupDimensions = groupShieldDimensions(groups->groupLayouts);
    std::vector<QRectF> groupLabelRects = groupLabelRectsOf(groups->groupLayouts);
    CableSleeveRects cableSleeves = cableSleeveRectsOf(v, jacketRect);
    const SceneBeforeWires before{
        .size = size,
        .laneYs = laneYs,
        .body = std::move(bodyParts),
        .assemblies = std::shared_ptr<const std::vector<PreparedConnectorAssembly>>(keptAssemblies,
                                                                                    &keptAssemblies->assemblies),
        .groups = groups,
        .groupDimensions = std::move(groupDimensions),
        .groupLabelRects = std::move(groupLabelRects),
        .cableSleeveRects = std::move(cableSleeves.rects),
        .cableSleevesAtA = cableSleeves.atA,
    };
    enterPartsBeforeWires(board, v, before);

    // Body, coverings, sleeves, groups, wires.
    body.paint(canvas);
    paintPreparedHarnessCoverings(canvas, before.body.coverings);
    // Their labels once the wire sleeves are known.
    drawCableHeatShrinks(canvas, jacketRect, v.sideA.heatShrinks, CableSide::a, v.jacketBodyLength,
                         CableHeatShrinkLabels::later);
    drawCableHeatShrinks(canvas, jacketRect, v.sideB.heatShrinks, CableSide::b, v.jacketBodyLength,
                         CableHeatShrinkLabels::later);
    drawWireGroupShields(canvas, before.groups->groupShields);
    const DrawnWireRun wireRun = drawWireRun(canvas, v, before, groups, board, recording, wireShapesKept, wireValuesKept);
    enterWireRun(board, wireRun.wires);
    CableAnnotations annotations(v, before, wireRun.wires, board);
    annotations.placeAndDrawCableSleeveLabels(canvas);
    QRectF bounds = annotations.boundsOfPartsBeforeTexts(*wireRun.dimensionBounds);
    drawWireEndHardware(canvas, v, *before.assemblies, *wireRun.wires);

    // Dimensions, markers and identifications, placed; the leaders are
    // drawn now, under what is placed after them.
    annotations.placeDimensionsMarkersAndIdentifications();
    annotations.drawLeaders(canvas);
    annotations.placeAndDrawCableIdentification(canvas);
    annotations.enterBodyDimensions(
        placedBodyAnnotations(body, v, before, annotations, wireSpansAtCuts(v, body, *wireRun.wires), recording));
    annotations.placeGroupSleeveDimensions();
    annotations.drawDimensions(canvas);
    if (!recording || !recording->recordGroupLabels(canvas, *groups)) {
        drawWireGroupLabels(canvas, before.groups->groupLayouts);
    }
    annotations.drawMarkersAndIdentifications(canvas);
    annotations.uniteBounds(bounds, *wireRun.dimensionBounds);
    return bounds;
}

}  // namespace veltrion
