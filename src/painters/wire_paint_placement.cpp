#include "painters/wire_paint_placement.h"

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

#include <QHash>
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

namespace veltrion::wire_paint {

namespace {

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
// A region asked from end to end of the drawing, noted as such.
constexpr double askedEverywhere = 1e300;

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

// The texts placed before the wires (the groups' labels, the print) and
// what a layer over the cable draws in its area: the wires' texts keep
// clear of them.
std::vector<QRectF> labelsPlacedBefore(const WirePainterInputs& in) {
    return in.board ? in.board->rects({BoardKind::plate, BoardKind::text, BoardKind::note}) : std::vector<QRectF>{};
}

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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
                   sleeveNear(bounds) || placedNear(bounds);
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
        // The sleeves found here are asked only where the placement below
        // looks for what blocks the label (and noted there).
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
            AskedDimensionRegions::note(keptOff);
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

    // Whether a sleeve, grown as the placement grows it, meets `bounds`.
    bool sleeveNear(const QRectF& bounds) const {
        AskedDimensionRegions::note(inflatedRect(bounds, dimensionObstacleInflation));
        return heatShrinkIndex_.anyOverlapping(bounds, dimensionObstacleInflation);
    }

    // A dimension placed as an earlier paint placed it.
    void takeOver(const LinearDimensionLayout& layout) { add(layout); }
    // What the placements ask of the dimensions placed so far besides
    // where they lie: how many there are and whether one has extension
    // lines.
    std::pair<std::size_t, bool> placedSoFar() const { return {placed_.size(), placed_.hasExtensionLines()}; }

    bool placedNear(const QRectF& bounds) const {
        AskedDimensionRegions::note(bounds);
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

}  // namespace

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

namespace {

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

}  // namespace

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
    endLabelRects_ = std::move(labels);
    endHardwareRects_ = std::move(hardware);
}

std::array<std::size_t, 2> WireDimensionSurroundings::inputDigest() const {
    std::array<std::size_t, 2> hashes{0x243F6A88U, 0x85A308D3U};
    const auto add = [&](const QRectF& rect, std::size_t a, std::size_t b) {
        for (std::size_t& hash : hashes) {
            hash = qHashMulti(hash, bitsOf(rect.x()), bitsOf(rect.y()), bitsOf(rect.width()), bitsOf(rect.height()), a,
                              b);
        }
        hashes[1] = qHashMulti(0x13198A2EU, hashes[1]);
    };
    for (const BoardEntry& entry : board_.entries()) {
        if (entry.kind == BoardKind::sleeve) continue;
        add(entry.rect, static_cast<std::size_t>(entry.kind) << 8 | static_cast<std::size_t>(entry.layer), entry.owner);
    }
    for (const auto& [rects, wires] :
         {std::pair{&endLabelRects_, &labelWire_}, std::pair{&endHardwareRects_, &hardwareWire_}}) {
        add(QRectF(), rects->size(), 0);
        for (std::size_t k = 0; k < rects->size(); ++k) add((*rects)[k], static_cast<std::size_t>((*wires)[k]), 1);
    }
    return hashes;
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

namespace {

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

}  // namespace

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

// The wires' dimensions, each placed against those before it, wire by
// wire (by index: each wire's, in the order drawn); `surroundings` is what
// they keep readable and stay readable by, and takes each one placed. The
// wire ends' layouts and the long lists they are placed against are taken
// over from `earlierEnds` and `earlierFilings` where made from the same;
// `madeEnds` and `madeFilings` get this paint's. Every dimension placed
// goes to out.placedDimensions too.
struct KeptWireDimensions {
    // Everything the placement read but the sleeves, bit for bit, in order,
    // the texts and the dimensions it started from apart.
    struct Inputs {
        std::vector<std::uint64_t> bits;
        std::vector<QString> texts;
        std::vector<LinearDimensionLayout> layouts;

        bool operator==(const Inputs& other) const {
            return bits == other.bits && texts == other.texts &&
                   std::equal(layouts.begin(), layouts.end(), other.layouts.begin(), other.layouts.end(),
                              SameLinearDimensionBits());
        }
    };
    Inputs inputs;
    // The bounds of every sleeve, in order: the cable's, the groups', the
    // wires'.
    std::vector<QRectF> sleeves;
    // Each wire's placement: the dimensions placed, in order, those drawn,
    // and the regions its questions looked at.
    struct Wire {
        // The count of dimensions placed before it and whether one of them
        // has extension lines.
        std::pair<std::size_t, bool> placedBefore;
        std::vector<LinearDimensionLayout> placed;
        std::vector<std::optional<LinearDimensionLayout>> toDraw;
        std::vector<QRectF> asked;
    };
    std::vector<Wire> wires;
};

namespace {

// Collects the inputs of the wires' dimension placement.
class PlacementInputsBuilder {
public:
    void real(double value) { inputs_.bits.push_back(bitsOf(value)); }
    void count(std::size_t value) { inputs_.bits.push_back(value); }
    void rect(const QRectF& rect) {
        for (const double value : {rect.x(), rect.y(), rect.width(), rect.height()}) real(value);
    }
    void rects(const std::vector<QRectF>& list) {
        count(list.size());
        for (const QRectF& each : list) rect(each);
    }
    void point(QPointF point) {
        real(point.x());
        real(point.y());
    }
    void text(const QString& text) { inputs_.texts.push_back(text); }
    void layout(const std::optional<LinearDimensionLayout>& layout) {
        count(layout ? 1 : 0);
        if (layout) inputs_.layouts.push_back(*layout);
    }
    KeptWireDimensions::Inputs take() { return std::move(inputs_); }

private:
    KeptWireDimensions::Inputs inputs_;
};

// What the wires' dimensions are placed from besides the wires' lanes,
// widths and final paths (which the caller compares) and the sleeves.
KeptWireDimensions::Inputs placementInputs(const PaintedWireRun& run, const WireEndDimensionCandidates& laidOut,
                                           const WireDimensionGroups& groups, const WireSideObstacles& obstacles,
                                           const SideRects& freeHardware, const SideRects& labelRects,
                                           const SideWireIds& consumedIds,
                                           const WireDimensionSurroundings& surroundings, const WirePaint& out,
                                           const WireDimensionCaptions& captions, QSizeF size) {
    const WirePainterInputs& in = run.in;
    PlacementInputsBuilder inputs;
    for (const double value : {size.width(), size.height(), in.jacketLeft, in.jacketRight, in.jacketCutLeft,
                               in.jacketCutRight, run.centreY, run.drawingWidth}) {
        inputs.real(value);
    }
    inputs.count(static_cast<std::size_t>(in.lengthSystem));
    inputs.count(reinterpret_cast<std::uintptr_t>(in.drawingTexts.localizations().get()));
    for (const QString* caption : {&captions.core, &captions.strip, &captions.tinned, &captions.tin, &captions.shield}) {
        inputs.text(*caption);
    }
    const std::array<std::size_t, 2> scene = in.board ? in.board->digest() : std::array<std::size_t, 2>{};
    inputs.count(scene[0]);
    inputs.count(scene[1]);
    inputs.count(static_cast<std::size_t>(run.wireCount));
    for (int i = 0; i < run.wireCount; ++i) {
        const WireView& wire = run.wireAt[i];
        inputs.text(wire.id);
        for (const double value : {run.yAt(i), wire.left, wire.right, wire.coreLeft, wire.coreRight}) inputs.real(value);
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        for (std::size_t s = 0; s < 2; ++s) {
            inputs.count(ends.free[s] | ends.connected[s] << 1 | ends.consumed[s] << 2);
            inputs.count(static_cast<std::size_t>(stripDimensionKind(ends.preparations[s], *ends.terminations[s])));
            const std::optional<WireEndDimensionLayout>& layout = laidOut.endLayouts[s][static_cast<std::size_t>(i)];
            inputs.count(layout ? 1 : 0);
            if (!layout) continue;
            inputs.layout(layout->breakout);
            inputs.layout(layout->core);
            inputs.layout(layout->strip);
            inputs.layout(layout->tin);
        }
    }
    for (const auto& side : groups) {
        for (const std::optional<HomogeneousWireDimensionGroup>& group : side) {
            inputs.count(group ? 1 : 0);
            if (!group) continue;
            inputs.count(static_cast<std::size_t>(group->representativeWireIndex));
            inputs.count(static_cast<std::size_t>(group->count));
        }
    }
    for (std::size_t s = 0; s < 2; ++s) {
        inputs.rects(labelRects[s]);
        inputs.rects(freeHardware[s]);
        inputs.rects(obstacles.connectorObstacles[s]);
        inputs.rects(obstacles.connectorTextObstacles[s]);
        inputs.rects(obstacles.spliceObstacles[s]);
        inputs.rects(obstacles.shieldTerminationObstacles[s]);
        inputs.count(obstacles.connectorWirePieces[s] ? 1 : 0);
    }
    inputs.rects(out.wireObstacleBounds);
    inputs.rects(in.cableHeatShrinkBounds);
    inputs.count(in.groupDimensions.size());
    for (const LinearDimensionLayout& layout : in.groupDimensions) inputs.layout(layout);
    inputs.count(out.preparedIndividualShields.size());
    for (const PreparedIndividualWireShield& shield : out.preparedIndividualShields) {
        inputs.text(shield.wireId);
        inputs.count(static_cast<std::size_t>(shield.side));
        inputs.real(shield.lengthMm);
        inputs.point(shield.startPoint);
        inputs.point(shield.endPoint);
        inputs.rect(shield.bounds);
    }
    // The sleeves' labels are placed after the dimensions.
    inputs.count(out.sleeveLabels.size());
    KeptWireDimensions::Inputs taken = inputs.take();
    const std::array<std::size_t, 2> around = surroundings.inputDigest();
    taken.bits.insert(taken.bits.end(), around.begin(), around.end());
    return taken;
}

// Where a sleeve may change what a dimension placement finds: its body,
// grown as the placement grows it, and the rooms kept for its own
// dimensions beside it, with a margin; everywhere for one not finite.
QRectF sleeveReach(const QRectF& sleeve) {
    if (!isFiniteRect(sleeve)) {
        return QRectF(QPointF(-askedEverywhere, -askedEverywhere), QPointF(askedEverywhere, askedEverywhere));
    }
    const QRectF body = sleeve.normalized();
    const double left = std::min(body.left(), body.center().x() - sleeveTextReach);
    const double right = std::max(body.right(), body.center().x() + sleeveTextReach);
    const QRectF rooms(QPointF(left, body.top() - sleeveDimensionRoomAbove),
                       QPointF(right, body.bottom() + sleeveDimensionRoomBelow));
    return inflatedRect(rooms, 2 * dimensionObstacleInflation + 2);
}

// The reach of each sleeve that differs between two lists of as many.
std::vector<QRectF> changedSleeveReach(const std::vector<QRectF>& before, const std::vector<QRectF>& after) {
    std::vector<QRectF> reach;
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) {
        if (sameBits(before[k], after[k])) continue;
        reach.push_back(sleeveReach(before[k]));
        reach.push_back(sleeveReach(after[k]));
    }
    return reach;
}

// Whether one of `a` meets one of `b`, touching included.
bool anyMeets(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    for (const QRectF& x : a) {
        for (const QRectF& y : b) {
            if (x.left() <= y.right() && y.left() <= x.right() && x.top() <= y.bottom() && y.top() <= x.bottom()) {
                return true;
            }
        }
    }
    return false;
}

// Where a placed dimension may change what a later placement finds: its
// line, label and extension lines, with a margin.
QRectF dimensionReach(const LinearDimensionLayout& layout) {
    QRectF reach = linearDimensionCollisionBounds(layout).united(linearDimensionBounds(layout));
    for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                      std::pair{layout.end, layout.endExtensionOrigin}}) {
        if (origin) reach = reach.united(spannedRect(end, *origin));
    }
    if (!isFiniteRect(reach)) {
        return QRectF(QPointF(-askedEverywhere, -askedEverywhere), QPointF(askedEverywhere, askedEverywhere));
    }
    return inflatedRect(reach, 2 * dimensionObstacleInflation + 2);
}

// Beyond this many differences, the earlier placement is no longer
// followed: comparing every wire's questions with them would cost more
// than it saves.
constexpr std::size_t followedDifferences = 256;

bool samePlacement(const KeptWireDimensions::Wire& a, const KeptWireDimensions::Wire& b) {
    const SameLinearDimensionBits same;
    return std::equal(a.placed.begin(), a.placed.end(), b.placed.begin(), b.placed.end(), same) &&
           std::equal(a.toDraw.begin(), a.toDraw.end(), b.toDraw.begin(), b.toDraw.end(),
                      [&](const std::optional<LinearDimensionLayout>& x, const std::optional<LinearDimensionLayout>& y) {
                          return x.has_value() == y.has_value() && (!x || same(*x, *y));
                      });
}

}  // namespace

std::vector<std::vector<std::optional<LinearDimensionLayout>>> placeWireDimensions(
    const PaintedWireRun& run, const FinalWirePaths& finals, const WireValueMap& strokeWidths, QSizeF size,
    const SideRects& labelRects, const SideWireIds& consumedIds, const WireSideObstacles& obstacles,
    const SideRects& freeHardware, WireDimensionSurroundings& surroundings, WirePaint& out,
    const WireDimensionsTakenOver& takenOver) {
    const WirePainterInputs& in = run.in;
    std::vector<std::vector<std::optional<LinearDimensionLayout>>> dimensionsByWire;
    const WireEndDimensionCandidates laidOut =
        wireEndDimensionCandidates(run, labelRects, consumedIds, takenOver.earlierEnds, takenOver.madeEnds);
    const WireDimensionGroups groups = homogeneousDimensionGroups(laidOut.candidates);
    WireDimensionPlacer placer(in, obstacles, groups, finals, strokeWidths, out.heatShrinkBounds, size,
                               out.placedDimensions, takenOver.earlierFilings, takenOver.madeFilings, &surroundings);
    const WireDimensionCaptions captions(in.drawingTexts);

    const auto wireCount = static_cast<std::size_t>(run.wireCount);
    auto made = std::make_shared<KeptWireDimensions>();
    // What a later paint would follow is kept only by a paint that left
    // the wires as they were: an edit of the wires themselves (a colour, a
    // breakout, a lay length) places them all again, and a sleeve edit
    // after it does too, once, before sleeve edits follow each other. Kept
    // on every paint, the record cost the edits of the wires a tenth of
    // their time at 500 wires seated in reverse.
    const bool keeping = takenOver.sameWires;
    if (keeping) {
        made->inputs = placementInputs(run, laidOut, groups, obstacles, freeHardware, labelRects, consumedIds,
                                       surroundings, out, captions, size);
        made->sleeves = out.heatShrinkBounds;
        made->wires.resize(wireCount);
    }
    // The earlier placement is followed wire by wire: a wire whose
    // questions found nothing that differs between the two placements (a
    // sleeve, a dimension placed before it) gets the same answers again.
    const KeptWireDimensions* earlier = takenOver.earlierPlaced;
    bool following = takenOver.sameWires && earlier != nullptr && earlier->wires.size() == wireCount &&
                     earlier->sleeves.size() == made->sleeves.size() && earlier->inputs == made->inputs;
    std::vector<QRectF> differences =
        following ? changedSleeveReach(earlier->sleeves, made->sleeves) : std::vector<QRectF>{};

    std::optional<AskedDimensionRegions> asked;
    if (keeping) asked.emplace();
    KeptWireDimensions::Wire unkept;
    dimensionsByWire.reserve(wireCount);
    for (int i = 0; i < run.wireCount; ++i) {
        KeptWireDimensions::Wire& wire = keeping ? made->wires[static_cast<std::size_t>(i)] : unkept;
        wire.placedBefore = placer.placedSoFar();
        following = following && differences.size() <= followedDifferences;
        const KeptWireDimensions::Wire* before = following ? &earlier->wires[static_cast<std::size_t>(i)] : nullptr;
        if (before != nullptr && before->placedBefore == wire.placedBefore && !anyMeets(differences, before->asked)) {
            wire = *before;
            for (const LinearDimensionLayout& layout : wire.placed) placer.takeOver(layout);
            dimensionsByWire.push_back(wire.toDraw);
            continue;
        }
        const std::size_t placedBefore = out.placedDimensions.size();
        const WireEnds ends = wireEndsOf(run, i, consumedIds);
        std::vector<std::optional<LinearDimensionLayout>> toDraw = placeWireEndDimensions(
            run, finals, i, ends, laidOut, groups, obstacles, freeHardware, labelRects, captions, placer);
        placeIndividualShieldDimensions(run, run.wireAt[i], run.yAt(i), out.preparedIndividualShields,
                                        out.wireObstacleBounds, obstacles, captions, placer, toDraw);
        if (!keeping) {
            dimensionsByWire.push_back(std::move(toDraw));
            continue;
        }
        wire.placed.assign(out.placedDimensions.begin() + static_cast<std::ptrdiff_t>(placedBefore),
                           out.placedDimensions.end());
        wire.toDraw = toDraw;
        wire.asked = asked->take();
        if (before != nullptr && !samePlacement(wire, *before)) {
            for (const std::vector<LinearDimensionLayout>* placed : {&before->placed, &std::as_const(wire.placed)}) {
                for (const LinearDimensionLayout& layout : *placed) differences.push_back(dimensionReach(layout));
            }
        }
        dimensionsByWire.push_back(std::move(toDraw));
    }
    takenOver.madePlaced = std::move(made);
    return dimensionsByWire;
}

}  // namespace veltrion::wire_paint
