#pragma once

#include "models/wire_group.h"
#include "painters/linear_dimension.h"
#include "utils/length_display_preferences.h"
#include "rendering/drawing_text.h"
#include "utils/wire_label_display.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace veltrion {

class DrawingTextCatalog;
class Wire;

// Where the annotations of one wire group go at both ends of the cable:
// its bracket across the member lanes, its name, its drain label and the
// drawn extent and dimension of its group shield. Groups take one
// annotation lane each, stacked upwards from the cable's shield dimension.
struct WireGroupVisualLayout {
    QString groupId;
    // 12 wide, from the first to the last member lane.
    QRectF bracketRectA;
    QRectF bracketRectB;
    // Lane y of every drawn member, by ascending wire index.
    std::vector<double> memberYs;
    QRectF nameLabelRectA;
    QRectF nameLabelRectB;
    // The name stands just above the group's first lane, by its brackets,
    // instead of on the stack above the wires.
    bool nameBesideGroup = false;
    // Present exactly when the drain label is shown.
    std::optional<QRectF> drainLabelRectA;
    std::optional<QRectF> drainLabelRectB;
    QString nameText;
    std::optional<QString> drainText;
    std::optional<double> drainWireY;
    // Index of the group in the run's group list.
    int groupIndex = 0;
    GroupShieldType shieldType = GroupShieldType::none;
    // Runs of consecutive member wire indexes.
    std::vector<std::vector<int>> memberRuns;
    double jacketLeft = 0;
    double jacketRight = 0;
    // Drawn length of the group shield outside the jacket, at most 70.
    double shieldVisualLengthA = 0;
    double shieldVisualLengthB = 0;
    // Present exactly when the group has a shield; their texts and values
    // state the real lengths.
    std::optional<LinearDimensionLayout> shieldDimensionA;
    std::optional<LinearDimensionLayout> shieldDimensionB;
    // The shield dimensions stand by the shield, with extension lines from
    // its outline, rather than on the stack above the wires: for every
    // shielded group without a drain label.
    bool shieldDimensionByShield = false;

    friend bool operator==(const WireGroupVisualLayout&, const WireGroupVisualLayout&) = default;
};

// The group name as drawn: 11, weight 600, one line of at most 120.
DrawingTextLayout wireGroupNameLabelPainter(const QString& text);
// The drain label as drawn: 10, weight 500, one line of at most 120.
DrawingTextLayout wireGroupDrainLabelPainter(const QString& text);

// One layout per group that has a drawn member, in group order. The lanes
// grow upwards from the cable's shield dimension line (cableShieldDimensionY,
// or a line derived from the topmost wire lane when none is given); a
// group without drawn members takes no lane but keeps its index and its
// place among the groups of its type. Member ids that name no wire, or a
// wire without a lane, drop out. A group below the first lanes without a
// drain label has its name just above its first lane instead, beside its
// brackets, where that place lies below the lane above it and clear of
// the names placed there before and of what `besideTaken` holds at both
// sides; a shielded group without a drain label has its shield dimensions
// by its shield (see placeGroupShieldDimensionsByShields), and takes no
// lane for them. Labels on the stack that meet what `besideTaken` holds
// move towards the cable body, and where no such move clears them rise a
// little until one does. `besideTaken` tells whether a label's rectangle,
// grown by the reach of an outline's stroke, meets what the names keep
// clear of (the connectors' outlines and the print on the jacket); none
// by default.
using GroupNameTaken = std::function<bool(const QRectF& grownLabel)>;
std::vector<WireGroupVisualLayout> wireGroupVisualLayouts(std::optional<double> cableShieldDimensionY,
                                                          const DrawingTextCatalog& drawingTexts,
                                                          const std::vector<std::shared_ptr<WireGroup>>& groups,
                                                          LengthDisplaySystem lengthSystem, WireLabelMode wireLabelMode,
                                                          const std::vector<double>& laneYsByWireIndex,
                                                          double jacketLeft, double jacketRight,
                                                          const std::vector<std::shared_ptr<Wire>>& wires,
                                                          const GroupNameTaken& besideTaken = {});

// The indexes without duplicates, ascending, split into runs of
// consecutive numbers: 0, 1, 3, 4, 5, 7 gives [0, 1], [3, 4, 5], [7].
std::vector<std::vector<int>> contiguousWireGroupMemberRuns(std::vector<int> wireIndexes);

// The distance between two dimension lines whose labels must not touch:
// half the height of each text in the dimension text style, plus 6.
double dimensionTextLaneSeparation(const QString& text1, const QString& text2);

// The drawn length of a group shield outside the jacket: the length kept
// within 0..70, 0 when it is not finite.
double groupShieldVisualLength(double lengthMm);

}  // namespace veltrion
