#pragma once

// Every dimension of a recorded drawing as the reader sees it: its line,
// its ticks, its extension lines, its label, and for each end of the line
// whether it reaches something drawn that is not a dimension or a text.

#include "rendering/recording_paint_device.h"

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veltrion::testing_support {

struct DrawnExtensionLine {
    // From the dimension line's end to the far end, in device coordinates.
    QLineF line;
    // Drawn in one piece: no clip cuts it, but where it passes under a
    // text's plate.
    bool whole = true;
};

struct DrawnDimension {
    QString owner;
    QString text;
    QRectF textBounds;
    // The dimension line, left to right (a point where both ends coincide).
    QLineF line;
    std::vector<QLineF> ticks;
    std::vector<DrawnExtensionLine> extensionLines;
};

// The dimensions of a recording, in the order their lines were drawn.
std::vector<DrawnDimension> drawnDimensions(const std::vector<RecordedOperation>& operations);

// What one end of a dimension line reaches: the extension line leaving
// that end (if any), and whether its far end, or the tick itself where
// there is no extension line, touches a stroke or fill of the drawing that
// is neither a dimension nor a text nor a note.
struct DimensionEndReach {
    std::optional<DrawnExtensionLine> extension;
    QPointF reached;
    bool meetsDrawing = false;
    // The part met, as "wire w1", "connector X1" or "unmarked" (the cable's
    // body and the sheet are drawn outside every part).
    QString met;
};

// The two ends of `dimension` (left, then right).
std::vector<DimensionEndReach> dimensionEndReach(const DrawnDimension& dimension,
                                                 const std::vector<RecordedOperation>& operations);

// The ends of every dimension of `dimensions`, in their order: as
// dimensionEndReach gives them, with the drawing looked at once for all.
std::vector<std::vector<DimensionEndReach>> dimensionEndReaches(const std::vector<DrawnDimension>& dimensions,
                                                                const std::vector<RecordedOperation>& operations);

// One line: "\"Breakout 40\" [x y w h] line (x1 y1)-(x2 y2): left ext to (x y) meets wire w1; right ...".
QString describeDimensionReach(const DrawnDimension& dimension, const std::vector<DimensionEndReach>& ends);

// The dimensions a reader cannot follow to what they measure: those tied
// to nothing at either end, and those with an extension line whose far end
// meets nothing. An end is tied by an extension line whose far end meets
// something drawn (but dimensions, texts, labels and notes), or, without
// one, by such a drawing within `reach` (three dimension lanes by default)
// straight above or below its tick: a dimension standing by one end of what
// it measures (a breakout by its wire's row) is followed from there. One
// line each, as describeDimensionReach gives it; in the order of
// `dimensions`.
QStringList floatingDimensions(const std::vector<DrawnDimension>& dimensions,
                               const std::vector<RecordedOperation>& operations, double reach = 3 * 18.0);

// The leaders (lines of labels and markers: an identification's leader, a
// marker's, a drain reference) that cross a dimension's line or tick, or
// run along one of its extension lines so that the two read as one. One
// line each: "leader (x1 y1)-(x2 y2) of <owner> crosses a tick of \"Schirm 10 mm\"".
QStringList leadersAcrossDimensions(const std::vector<DrawnDimension>& dimensions,
                                    const std::vector<RecordedOperation>& operations);

}  // namespace veltrion::testing_support
