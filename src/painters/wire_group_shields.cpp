#include "painters/wire_group_shields.h"

#include "models/wire.h"
#include "painters/linear_dimension.h"
#include "painters/rounded_rect.h"
#include "painters/twisted_group_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"

#include <QHash>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace veltrion {

namespace {

constexpr double singleLaneMargin = 5;
constexpr double runMargin = 7;
constexpr double insideJacket = 8;
constexpr double twistedShieldMargin = 5;

constexpr double maximumCornerRadius = 5;

// The radius of a shield rectangle's rounded corners.
double groupShieldCornerRadius(const QRectF& rect) {
    return std::min(std::min(rect.width(), rect.height()) / 2, maximumCornerRadius);
}

constexpr std::uint32_t foilFillColor = 0xFF90A4AE;
constexpr double foilFillOpacity = 0.18;
constexpr std::uint32_t foilHatchColor = 0xFF78909C;
constexpr double foilHatchOpacity = 0.28;
constexpr double foilHatchWidth = 0.7;
constexpr double foilHatchSpacing = 11;
constexpr std::uint32_t braidHatchColor = 0xFF455A64;
constexpr double braidHatchOpacity = 0.38;
constexpr double braidHatchWidth = 1.05;
constexpr double braidHatchSpacing = 6;
constexpr std::uint32_t groupShieldOutlineColor = 0xFF607D8B;
constexpr double braidOutlineWidth = 1.45;
constexpr double groupShieldOutlineWidth = 1;
constexpr double innerOutlineInset = 2;
constexpr std::uint32_t innerOutlineColor = 0xFF90A4AE;
constexpr double innerOutlineOpacity = 0.7;
constexpr double innerOutlineWidth = 0.8;

// The shortest breakout on the side among the group's members; not a
// number when one of them is not a number.
double shortestBreakoutMm(const WireGroup& group, CableSide side, const CableWireIndex& wires) {
    double shortest = std::numeric_limits<double>::infinity();
    for (const QString& id : group.wireIds) {
        const std::optional<std::size_t> position = wires.indexOf(id);
        if (!position) continue;
        const Wire& wire = *wires.wires()[*position];
        const double breakout = breakoutLengthMm(wire, side);
        if (std::isnan(breakout)) return breakout;
        shortest = std::min(shortest, breakout);
    }
    return shortest;
}

// Records the envelope of a group twisted on one side, scaled by the
// horizontal extent of its first member's straight breakout.
void addEnvelope(const WireGroup& group, CableSide side, const WirePathMap& paths, const WirePathMap& basePaths,
                 QPointF twistStart, QPointF twistEnd, const WireValueMap& strokeWidths, const CableWireIndex& wires,
                 WireGroupEnvelopeMap& envelopes) {
    if (group.wireIds.empty()) return;
    const QPainterPath* basePath = basePaths.find(group.wireIds.front());
    if (basePath == nullptr) return;
    const std::optional<PathContour> contour = firstPathContour(*basePath);
    if (!contour) return;
    const std::optional<QPointF> start = contour->positionAt(0);
    const std::optional<QPointF> end = contour->positionAt(contour->length());
    if (!start || !end) return;
    const double visualBreakoutLength = std::abs(end->x() - start->x());
    std::optional<PreparedWireGroupEnvelope> envelope =
        prepareWireGroupEnvelope(group.wireIds, paths, strokeWidths, twistEnd, twistStart, visualBreakoutLength,
                                 shortestBreakoutMm(group, side, wires));
    if (envelope) envelopes.insert(group.id(), std::move(*envelope));
}

// Where a group shield of the drawn length ends along the twist: the
// length in millimetres scaled to drawing units along the breakout and
// kept within the twisted section.
QPointF shieldEnd(const PreparedWireGroupEnvelope& envelope, double length) {
    const QPointF along = envelope.twistEnd - envelope.twistStart;
    const double span = std::hypot(along.x(), along.y());
    if (!(span > 0)) return envelope.twistStart;
    const double scaled = length * envelope.visualBreakoutLength / envelope.breakoutLengthMm;
    return envelope.twistStart + along / span * std::clamp(scaled, 0.0, span);
}

// The rectangle of a shield that follows the twist on one side: from the
// cable-body side of the envelope as far as the shield reaches.
QRectF twistedShieldRect(const PreparedWireGroupEnvelope& envelope, CableSide side, QPointF end) {
    const QRectF& bounds = envelope.bounds;
    const QRectF padded = inflatedRect(bounds, twistedShieldMargin);
    const QPointF covered = end - envelope.twistStart;
    const double reach = std::min(std::hypot(covered.x(), covered.y()), bounds.width());
    const bool reachesTwistEnd = end == envelope.twistEnd;
    const double left = side == CableSide::b || reachesTwistEnd ? bounds.left() : bounds.right() - reach;
    const double right = side == CableSide::a || reachesTwistEnd ? bounds.right() : bounds.left() + reach;
    return QRectF(QPointF(left, padded.top()), QPointF(right, padded.bottom()));
}

void drawHatchLine(QPainter& canvas, double x1, double y1, double x2, double y2) {
    canvas.drawLine(QLineF(x1, y1, x2, y2));
}

}  // namespace

// One member of a twisted group as its preparation reads it. Reals are
// compared bit for bit (a NaN never matches, so such a group is prepared
// again).
struct TwistedMemberInputs {
    QString id;
    std::optional<std::size_t> position;
    double left = 0;
    double right = 0;
    std::optional<double> laneY;
    std::optional<double> strokeWidth;
    std::optional<QPainterPath> basePathA;
    std::optional<QPainterPath> basePathB;
};

// What one twisted group was prepared from and what it added, per side
// (index 0 side A), in the order it added them.
struct TwistedGroupPreparation {
    QString groupId;
    WireGroupType type = WireGroupType::pair;
    std::vector<QString> wireIds;
    double layLengthMm = 0;
    std::vector<TwistedMemberInputs> members;
    std::array<std::vector<std::pair<QString, QPainterPath>>, 2> paths;
    std::array<std::vector<PreparedWireGroupEnvelope>, 2> envelopes;
};

class TwistedGroupPreparations {
public:
    // Shared with the preparations that take them over.
    std::vector<std::shared_ptr<const TwistedGroupPreparation>> groups;
    // The preparation of each group id (the last one of an id given twice).
    QHash<QString, std::size_t> byGroupId;
    // What the groups came to, and the basis they were prepared on.
    std::shared_ptr<const PreparedTwistedPathReplacements> result;
    std::shared_ptr<const void> basis;
    // The ids of the wires the groups were prepared from, shared by a
    // preparation on the same basis (its wires have the same ids).
    std::shared_ptr<const CableWireIndex::Ids> wireIds;
    // Whether every wire id of a side and every group id was added once
    // only: a group's entries then stand where its own additions put them,
    // and a group prepared again with the same ids may replace them there.
    bool keysOnce = false;
};

namespace {

bool sameOptionalPath(const std::optional<QPainterPath>& a, const std::optional<QPainterPath>& b) {
    if (!a || !b) return !a && !b;
    return sameElements(*a, *b);
}

bool sameOptionalReal(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool sameMemberInputs(const TwistedMemberInputs& a, const TwistedMemberInputs& b) {
    return a.id == b.id && a.position == b.position && a.left == b.left && a.right == b.right &&
           sameOptionalReal(a.laneY, b.laneY) && sameOptionalReal(a.strokeWidth, b.strokeWidth) &&
           sameOptionalPath(a.basePathA, b.basePathA) && sameOptionalPath(a.basePathB, b.basePathB);
}

template <typename T>
std::optional<T> foundValue(const T* value) {
    return value ? std::optional<T>(*value) : std::nullopt;
}

// The inputs of a twisted group's preparation; the outputs are left empty.
TwistedGroupPreparation twistedGroupInputs(const WireGroup& group, const WirePathMap& basePathsA,
                                           const WirePathMap& basePathsB, const WireValueMap& strokeWidths,
                                           const WireValueMap& laneYs, const CableWireIndex& wires) {
    TwistedGroupPreparation inputs{.groupId = group.id(),
                                   .type = group.type,
                                   .wireIds = group.wireIds,
                                   .layLengthMm = group.construction->layLengthMm,
                                   .members = {},
                                   .paths = {},
                                   .envelopes = {}};
    inputs.members.reserve(group.wireIds.size());
    for (const QString& id : group.wireIds) {
        TwistedMemberInputs member{.id = id,
                                   .position = wires.indexOf(id),
                                   .left = 0,
                                   .right = 0,
                                   .laneY = foundValue(laneYs.find(id)),
                                   .strokeWidth = foundValue(strokeWidths.find(id)),
                                   .basePathA = foundValue(basePathsA.find(id)),
                                   .basePathB = foundValue(basePathsB.find(id))};
        if (member.position) {
            const Wire& wire = *wires.wires()[*member.position];
            member.left = wire.left;
            member.right = wire.right;
        }
        inputs.members.push_back(std::move(member));
    }
    return inputs;
}

bool sameTwistedGroupInputs(const TwistedGroupPreparation& a, const TwistedGroupPreparation& b) {
    if (a.groupId != b.groupId || a.type != b.type || a.wireIds != b.wireIds || !(a.layLengthMm == b.layLengthMm) ||
        a.members.size() != b.members.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (!sameMemberInputs(a.members[i], b.members[i])) return false;
    }
    return true;
}

}  // namespace

namespace {

// Hands the paths and the twist's ends of the group's twisted pair or
// quad on one side, where it qualifies, to `record`.
template <typename Record>
void recordTwists(const WirePathMap& basePaths, const WireGroup& group, CableSide side,
                  const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
                  const CableWireIndex& wireIndex, Record&& record) {
    if (const auto pair = prepareTwistedPair(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex)) {
        record(pair->pathsByWireId(), pair->twistStart, pair->twistEnd);
    }
    if (const auto quad = prepareTwistedQuad(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex)) {
        record(quad->pathsByWireId(), quad->twistStart, quad->twistEnd);
    }
}

// Prepares one twisted group's paths and envelopes on both sides into
// `inputs` (made by twistedGroupInputs).
void prepareTwistedGroup(TwistedGroupPreparation& inputs, const WireGroup& group, const WirePathMap& basePathsA,
                         const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId,
                         const WireValueMap& laneYsByWireId, const CableWireIndex& wireIndex) {
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const std::size_t s = side == CableSide::a ? 0 : 1;
        const WirePathMap& basePaths = side == CableSide::a ? basePathsA : basePathsB;
        WireGroupEnvelopeMap envelopes;
        const auto record = [&](const WirePathMap& paths, QPointF twistStart, QPointF twistEnd) {
            for (const auto& [id, path] : paths) inputs.paths[s].emplace_back(id, path);
            addEnvelope(group, side, paths, basePaths, twistStart, twistEnd, strokeWidthsByWireId, wireIndex,
                        envelopes);
            if (const PreparedWireGroupEnvelope* envelope = envelopes.find(group.id())) {
                inputs.envelopes[s].push_back(*envelope);
                envelopes.clear();
            }
        };
        recordTwists(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex, record);
    }
}

// Whether two preparations of a group added the same keys in the same
// order: the group's id and, per side, the same wire ids and as many
// envelopes.
bool sameAddedKeys(const TwistedGroupPreparation& a, const TwistedGroupPreparation& b) {
    if (a.groupId != b.groupId) return false;
    for (const std::size_t s : {std::size_t{0}, std::size_t{1}}) {
        if (a.paths[s].size() != b.paths[s].size() || a.envelopes[s].size() != b.envelopes[s].size()) return false;
        for (std::size_t i = 0; i < a.paths[s].size(); ++i) {
            if (a.paths[s][i].first != b.paths[s][i].first) return false;
        }
    }
    return true;
}

// Whether a twisted group reads the same values as when `kept` was
// prepared, on the same basis: its own values and its members' breakouts
// (their positions, lanes, stroke widths and straight paths come with the
// basis). Null when the wires do not stand where `kept` found them.
std::optional<bool> sameOnBasis(const TwistedGroupPreparation& kept, const WireGroup& group,
                                const std::vector<std::shared_ptr<Wire>>& wires) {
    for (const TwistedMemberInputs& member : kept.members) {
        if (!member.position) continue;
        if (*member.position >= wires.size() || !wires[*member.position] ||
            wires[*member.position]->id() != member.id) {
            return std::nullopt;
        }
    }
    if (kept.groupId != group.id() || kept.type != group.type || kept.wireIds != group.wireIds ||
        !(kept.layLengthMm == group.construction->layLengthMm)) {
        return false;
    }
    for (const TwistedMemberInputs& member : kept.members) {
        if (!member.position) continue;
        const Wire& wire = *wires[*member.position];
        if (!(wire.left == member.left) || !(wire.right == member.right)) return false;
    }
    return true;
}

struct SharedTwistedPreparation {
    std::shared_ptr<const PreparedTwistedPathReplacements> result;
    std::shared_ptr<const TwistedGroupPreparations> made;
};

// The preparation on the basis `previous` was made on: its groups where
// they read the same values, the others prepared again, and its result
// handed on or copied with their entries replaced in place. Nothing where
// the groups are not the same twisted groups in the same order, or a group
// prepared again adds other keys than before (the result is then put
// together anew).
std::optional<SharedTwistedPreparation> preparedOnSameBasis(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const WirePathMap& basePathsA,
    const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
    const std::vector<std::shared_ptr<Wire>>& wires, const std::shared_ptr<const TwistedGroupPreparations>& previous) {
    if (!previous->keysOnce || !previous->result) return std::nullopt;
    std::vector<std::pair<std::size_t, std::shared_ptr<const TwistedGroupPreparation>>> remade;
    std::optional<CableWireIndex> wireIndex;
    std::size_t next = 0;
    for (const auto& groupPointer : groups) {
        const WireGroup& group = *groupPointer;
        if (!group.hasTwistedConstruction()) continue;
        if (next >= previous->groups.size()) return std::nullopt;
        const TwistedGroupPreparation& kept = *previous->groups[next];
        const std::optional<bool> same = sameOnBasis(kept, group, wires);
        if (!same) return std::nullopt;
        if (!*same) {
            if (!wireIndex) {
                if (previous->wireIds) {
                    wireIndex.emplace(wires, previous->wireIds);
                } else {
                    wireIndex.emplace(wires);
                }
            }
            auto inputs = std::make_shared<TwistedGroupPreparation>(
                twistedGroupInputs(group, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId, *wireIndex));
            prepareTwistedGroup(*inputs, group, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId,
                                *wireIndex);
            if (!sameAddedKeys(kept, *inputs)) return std::nullopt;
            remade.emplace_back(next, std::move(inputs));
        }
        ++next;
    }
    if (next != previous->groups.size()) return std::nullopt;
    if (remade.empty()) return SharedTwistedPreparation{previous->result, previous};
    auto result = std::make_shared<PreparedTwistedPathReplacements>(*previous->result);
    auto made = std::make_shared<TwistedGroupPreparations>(*previous);
    for (auto& [index, preparation] : remade) {
        for (const std::size_t s : {std::size_t{0}, std::size_t{1}}) {
            WirePathMap& sidePaths = s == 0 ? result->pathsByWireIdA : result->pathsByWireIdB;
            WireGroupEnvelopeMap& envelopes = s == 0 ? result->envelopesByGroupIdA : result->envelopesByGroupIdB;
            for (const auto& [id, path] : preparation->paths[s]) sidePaths.insert(id, path);
            for (const PreparedWireGroupEnvelope& envelope : preparation->envelopes[s])
                envelopes.insert(preparation->groupId, envelope);
        }
        made->groups[index] = std::move(preparation);
    }
    made->result = result;
    return SharedTwistedPreparation{std::move(result), std::move(made)};
}

// Every group prepared (or taken over from `previous` by its id) and the
// result put together in group order.
SharedTwistedPreparation preparedAnew(const std::vector<std::shared_ptr<WireGroup>>& groups,
                                      const WirePathMap& basePathsA, const WirePathMap& basePathsB,
                                      const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
                                      const std::vector<std::shared_ptr<Wire>>& wires,
                                      const TwistedGroupPreparations* previous, bool keep,
                                      std::shared_ptr<const void> basis = nullptr) {
    auto result = std::make_shared<PreparedTwistedPathReplacements>();
    const CableWireIndex wireIndex(wires);
    auto made = keep ? std::make_shared<TwistedGroupPreparations>() : nullptr;
    // How many entries were added, per side: paths, then envelopes.
    std::array<std::size_t, 4> added{};
    for (const auto& groupPointer : groups) {
        const WireGroup& group = *groupPointer;
        // Only a twisted group gets paths or an envelope.
        if (group.hasTwistedConstruction() && (previous || made)) {
            auto inputs = std::make_shared<TwistedGroupPreparation>(
                twistedGroupInputs(group, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId, wireIndex));
            std::shared_ptr<const TwistedGroupPreparation> preparation;
            const auto found = previous ? previous->byGroupId.constFind(group.id()) : QHash<QString, std::size_t>::const_iterator{};
            if (previous && found != previous->byGroupId.constEnd() &&
                sameTwistedGroupInputs(*previous->groups[*found], *inputs)) {
                preparation = previous->groups[*found];
            } else {
                prepareTwistedGroup(*inputs, group, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId,
                                    wireIndex);
                preparation = inputs;
            }
            // What the group added, in the order it was added.
            for (const std::size_t s : {std::size_t{0}, std::size_t{1}}) {
                WirePathMap& sidePaths = s == 0 ? result->pathsByWireIdA : result->pathsByWireIdB;
                WireGroupEnvelopeMap& envelopes = s == 0 ? result->envelopesByGroupIdA : result->envelopesByGroupIdB;
                for (const auto& [id, path] : preparation->paths[s]) sidePaths.insert(id, path);
                for (const PreparedWireGroupEnvelope& envelope : preparation->envelopes[s])
                    envelopes.insert(group.id(), envelope);
                added[s] += preparation->paths[s].size();
                added[2 + s] += preparation->envelopes[s].size();
            }
            if (made) {
                made->byGroupId.insert(group.id(), made->groups.size());
                made->groups.push_back(std::move(preparation));
            }
            continue;
        }
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const WirePathMap& basePaths = side == CableSide::a ? basePathsA : basePathsB;
            WirePathMap& sidePaths = side == CableSide::a ? result->pathsByWireIdA : result->pathsByWireIdB;
            WireGroupEnvelopeMap& envelopes =
                side == CableSide::a ? result->envelopesByGroupIdA : result->envelopesByGroupIdB;
            const auto record = [&](const WirePathMap& paths, QPointF twistStart, QPointF twistEnd) {
                for (const auto& [id, path] : paths) sidePaths.insert(id, path);
                addEnvelope(group, side, paths, basePaths, twistStart, twistEnd, strokeWidthsByWireId, wireIndex,
                            envelopes);
            };
            recordTwists(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex, record);
        }
    }
    if (made) {
        made->result = result;
        made->basis = std::move(basis);
        made->wireIds = wireIndex.sharedIds();
        made->keysOnce = result->pathsByWireIdA.size() == added[0] && result->pathsByWireIdB.size() == added[1] &&
                         result->envelopesByGroupIdA.size() == added[2] &&
                         result->envelopesByGroupIdB.size() == added[3];
    }
    return SharedTwistedPreparation{std::move(result), std::move(made)};
}

}  // namespace

PreparedTwistedPathReplacements prepareTwistedPathReplacements(const std::vector<std::shared_ptr<WireGroup>>& groups,
                                                               const WirePathMap& basePathsA,
                                                               const WirePathMap& basePathsB,
                                                               const WireValueMap& strokeWidthsByWireId,
                                                               const WireValueMap& laneYsByWireId,
                                                               const std::vector<std::shared_ptr<Wire>>& wires) {
    return prepareTwistedPathReplacements(groups, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId, wires,
                                          nullptr, nullptr);
}

PreparedTwistedPathReplacements prepareTwistedPathReplacements(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const WirePathMap& basePathsA,
    const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
    const std::vector<std::shared_ptr<Wire>>& wires, const TwistedGroupPreparations* previous,
    std::shared_ptr<const TwistedGroupPreparations>* prepared) {
    SharedTwistedPreparation shared = preparedAnew(groups, basePathsA, basePathsB, strokeWidthsByWireId,
                                                   laneYsByWireId, wires, previous, prepared != nullptr);
    if (prepared) *prepared = std::move(shared.made);
    return *shared.result;
}

std::shared_ptr<const PreparedTwistedPathReplacements> prepareTwistedPathReplacements(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const WirePathMap& basePathsA,
    const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
    const std::vector<std::shared_ptr<Wire>>& wires, const std::shared_ptr<const TwistedGroupPreparations>& previous,
    const std::shared_ptr<const void>& basis, std::shared_ptr<const TwistedGroupPreparations>* prepared) {
    std::optional<SharedTwistedPreparation> shared;
    if (previous && basis && previous->basis == basis) {
        shared = preparedOnSameBasis(groups, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId, wires,
                                     previous);
    }
    if (!shared) {
        shared = preparedAnew(groups, basePathsA, basePathsB, strokeWidthsByWireId, laneYsByWireId, wires,
                              previous.get(), true, basis);
    }
    if (prepared) *prepared = std::move(shared->made);
    return std::move(shared->result);
}

GroupShieldPatternLayers groupShieldPatternLayers(GroupShieldType type) {
    switch (type) {
        case GroupShieldType::none:
            return {.foilLayer = false, .hatchDirections = 0, .innerOutline = false};
        case GroupShieldType::foil:
            return {.foilLayer = true, .hatchDirections = 1, .innerOutline = false};
        case GroupShieldType::braid:
            return {.foilLayer = false, .hatchDirections = 2, .innerOutline = false};
        case GroupShieldType::foilAndBraid:
            return {.foilLayer = true, .hatchDirections = 2, .innerOutline = true};
    }
    return {};
}

int groupShieldOuterContourCount(GroupShieldType type, bool followsTwist) {
    return groupShieldPatternLayers(type).innerOutline && !followsTwist ? 2 : 1;
}

std::vector<WireGroupShieldRunRects> wireGroupShieldRunRects(const WireGroupVisualLayout& layout,
                                                             const std::vector<double>& laneYsByWireIndex) {
    std::vector<WireGroupShieldRunRects> rects;
    for (const std::vector<int>& run : layout.memberRuns) {
        if (run.empty() || run.front() < 0 || static_cast<std::size_t>(run.back()) >= laneYsByWireIndex.size()) {
            continue;
        }
        const double firstY = laneYsByWireIndex[static_cast<std::size_t>(run.front())];
        const double lastY = laneYsByWireIndex[static_cast<std::size_t>(run.back())];
        const double margin = run.size() == 1 ? singleLaneMargin : runMargin;
        rects.push_back({
            .left = QRectF(QPointF(layout.jacketLeft - layout.shieldVisualLengthA, firstY - margin),
                           QPointF(layout.jacketLeft + insideJacket, lastY + margin)),
            .right = QRectF(QPointF(layout.jacketRight - insideJacket, firstY - margin),
                            QPointF(layout.jacketRight + layout.shieldVisualLengthB, lastY + margin)),
        });
    }
    return rects;
}

std::vector<PreparedWireGroupShield> prepareWireGroupShields(const std::vector<WireGroupVisualLayout>& layouts,
                                                             const WireGroupEnvelopeMap& envelopesA,
                                                             const WireGroupEnvelopeMap& envelopesB,
                                                             const std::vector<double>& laneYsByWireIndex) {
    std::vector<PreparedWireGroupShield> shields;
    for (const WireGroupVisualLayout& layout : layouts) {
        if (layout.shieldType == GroupShieldType::none) continue;
        PreparedWireGroupShield shield;
        shield.groupId = layout.groupId;
        shield.shieldType = layout.shieldType;
        const PreparedWireGroupEnvelope* envelopeA = envelopesA.find(layout.groupId);
        const PreparedWireGroupEnvelope* envelopeB = envelopesB.find(layout.groupId);
        if (envelopeA == nullptr || envelopeB == nullptr) {
            for (const WireGroupShieldRunRects& run : wireGroupShieldRunRects(layout, laneYsByWireIndex)) {
                shield.runRectsA.push_back(run.left);
                shield.runRectsB.push_back(run.right);
            }
        } else {
            const QPointF endA = shieldEnd(*envelopeA, layout.shieldVisualLengthA);
            const QPointF endB = shieldEnd(*envelopeB, layout.shieldVisualLengthB);
            shield.runRectsA = {twistedShieldRect(*envelopeA, CableSide::a, endA)};
            shield.runRectsB = {twistedShieldRect(*envelopeB, CableSide::b, endB)};
            shield.followsTwist = true;
            shield.twistStartA = envelopeA->twistStart;
            shield.shieldEndA = endA;
            shield.twistStartB = envelopeB->twistStart;
            shield.shieldEndB = endB;
        }
        shields.push_back(std::move(shield));
    }
    return shields;
}

void placeGroupShieldDimensionsByShields(std::vector<WireGroupVisualLayout>& layouts,
                                         const std::vector<PreparedWireGroupShield>& shields, double cableCentreY) {
    // As far off the shield as the layout sets a straight shield's line.
    constexpr double standOff = 6;
    // The line spans the shield's drawn extent outside the jacket (the
    // whole rectangle of a twisted shield; a straight one reaches into the
    // jacket too), just off its first rectangle on the side away from the
    // cable's centre, where placement looks first. A label wider than its
    // line stands beside it towards the cable's middle, past the jacket's
    // edge: the wires fanning out from the jacket's end fill the room
    // between the shield and that edge.
    const auto byShield = [cableCentreY](LinearDimensionLayout& dimension, const QRectF& rect, double left,
                                         double right, double edge, double towards) {
        const bool below = rect.center().y() > cableCentreY;
        const double side = below ? rect.bottom() : rect.top();
        const double outwards = below ? 1 : -1;
        const double lineY = side + outwards * standOff;
        dimension.start = QPointF(left, lineY);
        dimension.end = QPointF(right, lineY);
        // The outline's corners are rounded: there the lines end where
        // its sides begin.
        const double corner = groupShieldCornerRadius(rect);
        const auto origin = [&](double x) {
            const bool inCorner = x < rect.left() + corner || x > rect.right() - corner;
            return QPointF(x, side - outwards * (inCorner ? corner : 0));
        };
        dimension.startExtensionOrigin = origin(left);
        dimension.endExtensionOrigin = origin(right);
        dimension.labelCenterX = std::nullopt;
        const double width = linearDimensionLabelBounds(dimension).width();
        if (width + 2 * dimensionLabelShortestArm <= right - left) return;
        dimension.labelCenterX = towards > 0 ? std::max(right, edge) + dimensionLabelBesideGap + width / 2
                                             : std::min(left, edge) - dimensionLabelBesideGap - width / 2;
    };
    for (WireGroupVisualLayout& layout : layouts) {
        if (!layout.shieldDimensionByShield) continue;
        const auto shield = std::find_if(shields.begin(), shields.end(), [&](const PreparedWireGroupShield& s) {
            return s.groupId == layout.groupId;
        });
        if (shield == shields.end()) continue;
        if (layout.shieldDimensionA && !shield->runRectsA.empty()) {
            const QRectF& rect = shield->runRectsA.front();
            byShield(*layout.shieldDimensionA, rect, rect.left(),
                     shield->followsTwist ? rect.right() : layout.jacketLeft, layout.jacketLeft, 1);
        }
        if (layout.shieldDimensionB && !shield->runRectsB.empty()) {
            const QRectF& rect = shield->runRectsB.front();
            byShield(*layout.shieldDimensionB, rect, shield->followsTwist ? rect.left() : layout.jacketRight,
                     rect.right(), layout.jacketRight, -1);
        }
    }
}

namespace {

// The middle y of the shield rectangle that holds both extension origins
// of `dimension`; none where no rectangle does.
std::optional<double> shieldMiddleOf(const LinearDimensionLayout& dimension,
                                     const std::vector<PreparedWireGroupShield>& shields) {
    if (!dimension.startExtensionOrigin || !dimension.endExtensionOrigin) return std::nullopt;
    for (const PreparedWireGroupShield& shield : shields) {
        for (const std::vector<QRectF>* rects : {&shield.runRectsA, &shield.runRectsB}) {
            for (const QRectF& rect : *rects) {
                const auto onOutline = [&](const QPointF& point) {
                    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() &&
                           point.y() <= rect.bottom();
                };
                if (onOutline(*dimension.startExtensionOrigin) && onOutline(*dimension.endExtensionOrigin)) {
                    return rect.center().y();
                }
            }
        }
    }
    return std::nullopt;
}

LinearDimensionLayout withOriginsMirrored(LinearDimensionLayout dimension, double middle) {
    const QPointF start = *dimension.startExtensionOrigin;
    const QPointF end = *dimension.endExtensionOrigin;
    dimension.startExtensionOrigin = QPointF(start.x(), 2 * middle - start.y());
    dimension.endExtensionOrigin = QPointF(end.x(), 2 * middle - end.y());
    return dimension;
}

}  // namespace

std::optional<LinearDimensionLayout> groupShieldDimensionOnOtherSide(
    const LinearDimensionLayout& dimension, const std::vector<PreparedWireGroupShield>& shields) {
    const std::optional<double> middle = shieldMiddleOf(dimension, shields);
    if (!middle) return std::nullopt;
    LinearDimensionLayout mirrored = withOriginsMirrored(dimension, *middle);
    mirrored.start.setY(2 * *middle - dimension.start.y());
    mirrored.end.setY(2 * *middle - dimension.end.y());
    return mirrored;
}

LinearDimensionLayout groupShieldDimensionFromItsSide(const LinearDimensionLayout& dimension,
                                                      const std::vector<PreparedWireGroupShield>& shields) {
    const std::optional<double> middle = shieldMiddleOf(dimension, shields);
    if (!middle) return dimension;
    if ((dimension.lineY() < *middle) == (dimension.startExtensionOrigin->y() < *middle)) return dimension;
    return withOriginsMirrored(dimension, *middle);
}

LinearDimensionLayout groupShieldDimensionReachingItsShield(const LinearDimensionLayout& placed,
                                                            const PreparedWireGroupShield& shield, bool sideA) {
    // Within two lanes of its shield a dimension reads as the shield's
    // without extension lines.
    constexpr double nearLanes = 2;
    constexpr double laneHeight = 18;
    if (placed.startExtensionOrigin || placed.endExtensionOrigin) return placed;
    const double lineY = placed.lineY();
    const QRectF* nearest = nullptr;
    double nearestDistance = 0;
    for (const QRectF& rect : sideA ? shield.runRectsA : shield.runRectsB) {
        if (isEmptyRect(rect)) continue;
        const double distance = std::min(std::abs(rect.top() - lineY), std::abs(rect.bottom() - lineY));
        if (!nearest || distance < nearestDistance) {
            nearest = &rect;
            nearestDistance = distance;
        }
    }
    if (!nearest) return placed;
    const QRectF& rect = *nearest;
    // Near its shield, the line reads as the shield's where its ticks stand
    // straight over the shield's drawn run; a line laid out from the
    // jacket's edge beside a twisted shield that ends short of it stands
    // over nothing.
    constexpr double overTolerance = 1;
    const auto over = [&](double x) { return x >= rect.left() - overTolerance && x <= rect.right() + overTolerance; };
    if (nearestDistance <= nearLanes * laneHeight && over(placed.start.x()) && over(placed.end.x())) return placed;
    const bool below = lineY > rect.center().y();
    const double side = below ? rect.bottom() : rect.top();
    const double outwards = below ? 1 : -1;
    // The outline's corners are rounded: there the lines end where its
    // sides begin.
    const double corner = groupShieldCornerRadius(rect);
    const auto origin = [&](double x) {
        const bool inCorner = x < rect.left() + corner || x > rect.right() - corner;
        return QPointF(x, side - outwards * (inCorner ? corner : 0));
    };
    LinearDimensionLayout reaching = placed;
    // A line reaching past the shield's drawn run (one laid out from the
    // jacket's edge, where a twisted shield ends short of it) spans the
    // run instead, so that both extension lines end on the shield.
    const bool forwards = placed.start.x() <= placed.end.x();
    double left = std::clamp(std::min(placed.start.x(), placed.end.x()), rect.left(), rect.right());
    double right = std::clamp(std::max(placed.start.x(), placed.end.x()), rect.left(), rect.right());
    if (!(right - left >= 1)) {
        left = rect.left();
        right = rect.right();
    }
    reaching.start.setX(forwards ? left : right);
    reaching.end.setX(forwards ? right : left);
    reaching.startExtensionOrigin = origin(reaching.start.x());
    reaching.endExtensionOrigin = origin(reaching.end.x());
    return reaching;
}

void drawWireGroupShields(QPainter& canvas, const std::vector<PreparedWireGroupShield>& shields) {
    for (const PreparedWireGroupShield& shield : shields) {
        for (const QRectF& rect : shield.runRectsA) {
            drawGroupShieldPattern(canvas, rect, shield.shieldType, shield.followsTwist);
        }
        for (const QRectF& rect : shield.runRectsB) {
            drawGroupShieldPattern(canvas, rect, shield.shieldType, shield.followsTwist);
        }
    }
}

void drawGroupShieldPattern(QPainter& canvas, const QRectF& rect, GroupShieldType type, bool followsTwist) {
    if (isEmptyRect(rect) || type == GroupShieldType::none) return;
    const GroupShieldPatternLayers layers = groupShieldPatternLayers(type);
    const double radius = groupShieldCornerRadius(rect);
    const QPainterPath outline = RoundedRect{.rect = rect, .radius = radius}.toPath();

    if (layers.foilLayer) canvas.fillPath(outline, withOpacity(foilFillColor, foilFillOpacity));

    // Hatch lines run at 45 degrees across the whole height, so they start
    // one height before the left edge and end one height after the right.
    const double height = rect.height();
    {
        const PainterStateScope state(canvas);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setClipPath(outline, Qt::IntersectClip);
        canvas.setBrush(Qt::NoBrush);
        if (layers.foilLayer) {
            canvas.setPen(strokePen(withOpacity(foilHatchColor, foilHatchOpacity), foilHatchWidth));
            for (double x = rect.left() - height; x < rect.right() + height; x += foilHatchSpacing) {
                drawHatchLine(canvas, x, rect.bottom(), x + height, rect.top());
            }
        }
        if (layers.hatchDirections == 2) {
            canvas.setPen(strokePen(withOpacity(braidHatchColor, braidHatchOpacity), braidHatchWidth));
            for (double x = rect.left() - height; x < rect.right() + height; x += braidHatchSpacing) {
                drawHatchLine(canvas, x, rect.bottom(), x + height, rect.top());
                drawHatchLine(canvas, x, rect.top(), x + height, rect.bottom());
            }
        }
    }

    canvas.strokePath(
        outline, strokePen(argbColor(groupShieldOutlineColor), layers.hatchDirections == 2 ? braidOutlineWidth : groupShieldOutlineWidth));
    if (groupShieldOuterContourCount(type, followsTwist) == 2) {
        const QRectF inner = inflatedRect(rect, -innerOutlineInset);
        const double innerRadius = std::max(radius - innerOutlineInset, 0.0);
        canvas.strokePath(RoundedRect{.rect = inner, .radius = innerRadius}.toPath(),
                          strokePen(withOpacity(innerOutlineColor, innerOutlineOpacity), innerOutlineWidth));
    }
}

}  // namespace veltrion
