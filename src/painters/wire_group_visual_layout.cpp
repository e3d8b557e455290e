#include "painters/wire_group_visual_layout.h"

#include "l10n/drawing_text_catalog.h"
#include "models/wire.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/length_display_formatter.h"
#include "l10n/wire_group_display.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace veltrion {

namespace {

constexpr std::uint32_t labelTextColor = 0xFF455A64;
constexpr double labelMaxWidth = 120;
constexpr double bracketOffset = 58;
constexpr double bracketWidth = 12;
constexpr double groupLabelPaddingX = 6;
constexpr double groupLabelPaddingY = 4;
constexpr double labelGap = 6;
constexpr double groupLaneGap = 7;
constexpr double nameAboveFirstLane = 8;
// How far a name label beside its group moves at a time.
constexpr double besideShiftStep = 6;
// A label keeps this far off an obstacle's outline: half the width of the
// stroke a connector's outline is drawn with.
constexpr double obstacleStrokeReach = 1;
// How far, at most, and by how much at a time a group's labels on the
// stack rise above a connector reaching up to them that no move towards
// the cable body clears.
constexpr double maximumStackLift = 60;
constexpr double stackLiftStep = 2;
constexpr double maximumShieldVisualLength = 70;
constexpr double dimensionLaneGap = 6;
// The margin a straight group shield keeps around a run of several wires,
// and around a single wire.
constexpr double shieldRunMargin = 7;
constexpr double shieldSingleWireMargin = 5;
// How far a group shield's dimension line stands off the shield's outline.
constexpr double shieldDimensionStandOff = 6;
// The cable's shield dimension lies this far below the topmost wire lane
// when the caller gives none: measured with the texts of a typical shield
// and breakout dimension, which are never shown.
constexpr double cableShieldLineBelowTopLane = 22;

QString groupShieldDimensionText(const DrawingTextCatalog& texts, LengthDisplaySystem system, double lengthMm) {
    return texts.dimension(u"group_shield", QStringLiteral("Group shield"), formatLengthDisplay(system, lengthMm));
}

// A group shield's dimension line at `lineY`; with extension lines from
// the shield's outline at `shieldTop` where it stands by its shield.
LinearDimensionLayout groupShieldDimension(double startX, double endX, double lineY, std::optional<double> shieldTop,
                                           QString text, double lengthMm) {
    const auto origin = [&](double x) {
        return shieldTop ? std::optional<QPointF>(QPointF(x, *shieldTop)) : std::nullopt;
    };
    return LinearDimensionLayout{
        .start = QPointF(startX, lineY),
        .end = QPointF(endX, lineY),
        .text = std::move(text),
        .value = lengthMm,
        .labelOffset = 0,
        .labelCenterX = std::nullopt,
        .startExtensionOrigin = origin(startX),
        .endExtensionOrigin = origin(endX),
    };
}

// A label background with its top at `top`, centred on centreX.
QRectF labelRect(double centreX, double width, double height, double top) {
    return QRectF(centreX - width / 2, top, width, height);
}

// Where a group's name label (with its drain label under it) stands beside
// its group: just above the group's first lane, beside its brackets, where it fits
// between that lane and the lane above it clear of the labels placed so
// far and of the obstacles: centred on the brackets, or else moved towards
// the cable body, step by step, until its outer edge nears the jacket's
// edge. Nothing where it does not fit: then it goes on the stack above the
// wires.
struct GroupNameBeside {
    double bottom;
    double shift;
};

struct GroupNameCandidate {
    double firstLaneY;
    // The top of what the stack above the wires holds so far.
    double stackBottom;
    double width;
    double height;
    // The brackets' x at side A and side B.
    double bracketA;
    double bracketB;
};

// Whether what a name keeps clear of (nothing without a question) meets
// the label at either side, grown by the reach of an outline's stroke.
bool takenAtEither(const GroupNameTaken& taken, const QRectF& atA, const QRectF& atB) {
    return taken && (taken(inflatedRect(atA, obstacleStrokeReach)) || taken(inflatedRect(atB, obstacleStrokeReach)));
}

std::optional<GroupNameBeside> groupNameBeside(const GroupNameCandidate& name, const std::vector<double>& laneYs,
                                               const std::vector<QRectF>& besideLabels,
                                               const GroupNameTaken& besideTaken) {
    const double bottom = name.firstLaneY - nameAboveFirstLane;
    if (!(bottom > name.stackBottom)) return std::nullopt;
    const double top = bottom - name.height;
    // The first lanes' groups are next to the stack already.
    bool laneAbove = false;
    for (const double laneY : laneYs) {
        if (!(laneY < name.firstLaneY)) continue;
        if (laneY > top - nameAboveFirstLane) return std::nullopt;
        laneAbove = true;
    }
    if (!laneAbove) return std::nullopt;
    // Where a backshell reaches past the brackets, the name may stand
    // partly over the jacket's edge.
    const double furthestShift = bracketOffset + name.width / 2 - besideShiftStep;
    for (double shift = 0; shift <= std::max(0.0, furthestShift); shift += besideShiftStep) {
        const QRectF rect = labelRect(name.bracketA + shift, name.width, name.height, top);
        const QRectF mirrored = labelRect(name.bracketB - shift, name.width, name.height, top);
        const bool clear =
            std::none_of(besideLabels.begin(), besideLabels.end(),
                         [&](const QRectF& placed) { return placed.intersects(rect); }) &&
            !takenAtEither(besideTaken, rect, mirrored);
        if (clear) return GroupNameBeside{bottom, shift};
    }
    return std::nullopt;
}

// How far a group's labels on the stack move from their brackets towards
// the cable body so that a connector reaching up past the wires (a tall
// housing, a backshell, a boot) does not cover them: as far as a name
// beside its group may move; none where they meet nothing. Nothing where
// no such move clears them.
std::optional<double> stackShift(double bracketA, double bracketB, double width, double top, double bottom,
                                 const GroupNameTaken& taken) {
    const double furthestShift = bracketOffset + width / 2 - besideShiftStep;
    for (double shift = 0; shift <= std::max(0.0, furthestShift); shift += besideShiftStep) {
        const QRectF rect(QPointF(bracketA + shift - width / 2, top), QPointF(bracketA + shift + width / 2, bottom));
        const QRectF mirrored(QPointF(bracketB - shift - width / 2, top), QPointF(bracketB - shift + width / 2, bottom));
        if (!takenAtEither(taken, rect, mirrored)) return shift;
    }
    return std::nullopt;
}

// A group's labels on the stack: how far they rise (a lane further up)
// and move towards the cable body to clear the obstacles, the nearest
// place first; where none within reach is clear they keep their first
// place.
struct StackPlace {
    double lift = 0;
    double shift = 0;
};

StackPlace stackPlace(double bracketA, double bracketB, double width, double top, double bottom,
                      const GroupNameTaken& taken) {
    for (double lift = 0; lift <= maximumStackLift; lift += stackLiftStep) {
        const std::optional<double> shift = stackShift(bracketA, bracketB, width, top - lift, bottom - lift, taken);
        if (shift) return {lift, *shift};
    }
    return {};
}

}  // namespace

DrawingTextLayout wireGroupNameLabelPainter(const QString& text) {
    return DrawingTextLayout(
        text,
        DrawingTextStyle{.color = argbColor(labelTextColor), .size = 11, .weight = 600, .heightFactor = std::nullopt},
        TextLayoutOptions{.maxWidth = labelMaxWidth});
}

DrawingTextLayout wireGroupDrainLabelPainter(const QString& text) {
    return DrawingTextLayout(
        text,
        DrawingTextStyle{.color = argbColor(labelTextColor), .size = 10, .weight = 500, .heightFactor = std::nullopt},
        TextLayoutOptions{.maxWidth = labelMaxWidth});
}

double dimensionTextLaneSeparation(const QString& text1, const QString& text2) {
    return dimensionTextPainter(text1).height() / 2 + dimensionTextPainter(text2).height() / 2 + dimensionLaneGap;
}

double groupShieldVisualLength(double lengthMm) {
    if (!std::isfinite(lengthMm)) return 0;
    return std::clamp(lengthMm, 0.0, maximumShieldVisualLength);
}

std::vector<std::vector<int>> contiguousWireGroupMemberRuns(std::vector<int> wireIndexes) {
    std::sort(wireIndexes.begin(), wireIndexes.end());
    wireIndexes.erase(std::unique(wireIndexes.begin(), wireIndexes.end()), wireIndexes.end());
    std::vector<std::vector<int>> runs;
    for (const int index : wireIndexes) {
        if (runs.empty() || index != runs.back().back() + 1) {
            runs.push_back({index});
        } else {
            runs.back().push_back(index);
        }
    }
    return runs;
}

std::vector<WireGroupVisualLayout> wireGroupVisualLayouts(std::optional<double> cableShieldDimensionY,
                                                          const DrawingTextCatalog& drawingTexts,
                                                          const std::vector<std::shared_ptr<WireGroup>>& groups,
                                                          LengthDisplaySystem lengthSystem, WireLabelMode wireLabelMode,
                                                          const std::vector<double>& laneYsByWireIndex,
                                                          double jacketLeft, double jacketRight,
                                                          const std::vector<std::shared_ptr<Wire>>& wires,
                                                          const GroupNameTaken& besideTaken) {
    // A later duplicate id overrides an earlier one.
    QHash<QString, int> indexById;
    for (std::size_t i = 0; i < wires.size(); ++i) indexById.insert(wires[i]->id(), static_cast<int>(i));
    const auto hasLane = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < laneYsByWireIndex.size();
    };

    const double minLaneY =
        laneYsByWireIndex.empty() ? 0 : *std::min_element(laneYsByWireIndex.begin(), laneYsByWireIndex.end());
    const double cableShieldLineY = cableShieldDimensionY.value_or(
        minLaneY + cableShieldLineBelowTopLane -
        dimensionTextLaneSeparation(QStringLiteral("Shield 25"), QStringLiteral("Breakout 80")));
    const double shieldTextHeight = dimensionTextPainter(QStringLiteral("Shield 25")).height();
    double laneBottom = cableShieldLineY - shieldTextHeight / 2 - groupLaneGap;

    std::vector<WireGroupVisualLayout> layouts;
    // The name labels placed beside their groups (side A's; side B's mirror them).
    std::vector<QRectF> besideLabels;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const WireGroup& group = *groups[i];
        std::vector<int> memberIndexes;
        for (const QString& id : group.wireIds) {
            const auto found = indexById.constFind(id);
            if (found != indexById.constEnd() && hasLane(*found)) memberIndexes.push_back(*found);
        }
        std::sort(memberIndexes.begin(), memberIndexes.end());
        memberIndexes.erase(std::unique(memberIndexes.begin(), memberIndexes.end()), memberIndexes.end());
        if (memberIndexes.empty()) continue;

        const double yFirst = laneYsByWireIndex[static_cast<std::size_t>(memberIndexes.front())];
        const double yLast = laneYsByWireIndex[static_cast<std::size_t>(memberIndexes.back())];

        WireGroupVisualLayout layout;
        layout.groupId = group.id();
        layout.groupIndex = static_cast<int>(i);
        layout.shieldType = group.shieldType;
        layout.jacketLeft = jacketLeft;
        layout.jacketRight = jacketRight;
        layout.nameText = presentedWireGroupName(group, wireGroupTypeOrdinal(groups, i), drawingTexts);
        const DrawingTextLayout name = wireGroupNameLabelPainter(layout.nameText);

        const bool shielded = group.shieldType != GroupShieldType::none;
        std::optional<int> drainIndex;
        if (shielded && group.drainWireId) {
            const auto found = indexById.constFind(*group.drainWireId);
            if (found != indexById.constEnd() && hasLane(*found) &&
                !std::binary_search(memberIndexes.begin(), memberIndexes.end(), *found)) {
                drainIndex = *found;
            }
        }
        double drainWidth = 0;
        double drainHeight = 0;
        if (drainIndex) {
            const Wire& drainWire = *wires[static_cast<std::size_t>(*drainIndex)];
            layout.drainText = QStringLiteral("Drain: ") +
                               effectiveWireLabelFromValue(*drainIndex, drainWire.customLabel, wireLabelMode);
            const DrawingTextLayout drain = wireGroupDrainLabelPainter(*layout.drainText);
            drainWidth = drain.width() + groupLabelPaddingX;
            drainHeight = drain.height() + groupLabelPaddingY;
        }

        layout.memberRuns = contiguousWireGroupMemberRuns(memberIndexes);

        const double xa = jacketLeft - bracketOffset;
        const double xb = jacketRight + bracketOffset;
        layout.bracketRectA = QRectF(QPointF(xa, yFirst), QPointF(xa + bracketWidth, yLast));
        layout.bracketRectB = QRectF(QPointF(xb - bracketWidth, yFirst), QPointF(xb, yLast));

        const double shieldTextLaneHeight =
            dimensionTextPainter(groupShieldDimensionText(drawingTexts, lengthSystem,
                                                          std::max(group.shieldLengthLeft, group.shieldLengthRight)))
                .height();
        const double nameWidth = name.width() + groupLabelPaddingX;
        const double nameHeight = name.height() + groupLabelPaddingY;
        // Every group has its name by its brackets where it fits, a drain
        // label just under the name, and then its shield dimension by its
        // shield; where they do not fit, the labels go on the stack above
        // the wires, from where a drain reference leads down to the drain
        // wire, and the shield dimension with them.
        const double besideHeight = drainIndex ? nameHeight + labelGap + drainHeight : nameHeight;
        const std::optional<GroupNameBeside> beside =
            groupNameBeside({.firstLaneY = yFirst,
                             .stackBottom = laneBottom,
                             .width = std::max(nameWidth, drainWidth),
                             .height = besideHeight,
                             .bracketA = xa,
                             .bracketB = xb},
                            laneYsByWireIndex, besideLabels, besideTaken);
        const bool shieldDimensionByShield = shielded && (!drainIndex || beside);
        // On the stack, from its bottom up: the shield dimension's lane, the
        // drain label, the name, risen together where a connector reaches up.
        const double firstLineY = laneBottom - shieldTextLaneHeight / 2;
        const double firstDrainTop = firstLineY - shieldTextLaneHeight / 2 - labelGap - drainHeight;
        const double firstNameBottom =
            drainIndex ? firstDrainTop - labelGap : std::min(yFirst - nameAboveFirstLane, laneBottom);
        const StackPlace onStack =
            beside ? StackPlace{}
                   : stackPlace(xa, xb, std::max(nameWidth, drainWidth), firstNameBottom - nameHeight,
                                drainIndex ? firstDrainTop + drainHeight : firstNameBottom, besideTaken);
        const double shieldLineY = firstLineY - onStack.lift;
        const double drainTop = firstDrainTop - onStack.lift;
        const double nameBottom = beside ? beside->bottom - (besideHeight - nameHeight) : firstNameBottom - onStack.lift;
        const double nameShift = beside ? beside->shift : onStack.shift;
        layout.nameBesideGroup = beside.has_value();

        layout.nameLabelRectA = labelRect(xa + nameShift, nameWidth, nameHeight, nameBottom - nameHeight);
        layout.nameLabelRectB = labelRect(xb - nameShift, nameWidth, nameHeight, nameBottom - nameHeight);
        if (drainIndex) {
            const double top = beside ? beside->bottom - drainHeight : drainTop;
            layout.drainLabelRectA = labelRect(xa + nameShift, drainWidth, drainHeight, top);
            layout.drainLabelRectB = labelRect(xb - nameShift, drainWidth, drainHeight, top);
            layout.drainWireY = laneYsByWireIndex[static_cast<std::size_t>(*drainIndex)];
        }

        layout.shieldVisualLengthA = groupShieldVisualLength(group.shieldLengthLeft);
        layout.shieldVisualLengthB = groupShieldVisualLength(group.shieldLengthRight);
        if (shielded) {
            // The drawn extent is capped; the text and value keep the real
            // length. By the shield, the line stands just above the outline
            // of the shield's first run, with extension lines from it, so
            // that it still reaches the shield when placement moves it.
            const double shieldTop =
                yFirst - (layout.memberRuns.front().size() > 1 ? shieldRunMargin : shieldSingleWireMargin);
            const double lineY = shieldDimensionByShield ? shieldTop - shieldDimensionStandOff : shieldLineY;
            const auto dimension = [&](double startX, double endX, double lengthMm) {
                return groupShieldDimension(startX, endX, lineY,
                                            shieldDimensionByShield ? std::optional<double>(shieldTop) : std::nullopt,
                                            groupShieldDimensionText(drawingTexts, lengthSystem, lengthMm), lengthMm);
            };
            layout.shieldDimensionA =
                dimension(jacketLeft - layout.shieldVisualLengthA, jacketLeft, group.shieldLengthLeft);
            layout.shieldDimensionB =
                dimension(jacketRight, jacketRight + layout.shieldVisualLengthB, group.shieldLengthRight);
        }

        for (const int index : memberIndexes) {
            layout.memberYs.push_back(laneYsByWireIndex[static_cast<std::size_t>(index)]);
        }
        layout.shieldDimensionByShield = shieldDimensionByShield;
        if (beside) {
            besideLabels.push_back(layout.nameLabelRectA);
            if (layout.drainLabelRectA) besideLabels.push_back(*layout.drainLabelRectA);
        } else {
            laneBottom = layout.nameLabelRectA.top() - groupLaneGap;
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

}  // namespace veltrion
