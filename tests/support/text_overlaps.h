#pragma once

// Which texts of a drawing cover what: every text run with its painted
// glyph box, checked against every other text, against the strokes and
// fills of the marked parts (wires, dimensions, connectors, heat shrinks,
// markers, splices, labels) it does not belong to, and against the edge of
// the sheet and the clip it is drawn in.

#include "rendering/recording_paint_device.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {
class CablePainter;
class ProductionDrawingPainter;
}

namespace veltrion::testing_support {

// One text covering something: another text, a part's stroke or fill, or
// cut by the sheet's edge or a clip.
struct TextOverlap {
    QString text;
    QRectF textBounds;  // device coordinates
    QString textOwner;  // the part the text belongs to, empty outside every part
    QString other;      // "text \"Drain: 6\"", "wire cw1", "sheet edge" or "clip"
    QRectF otherBounds;
    // A note the user placed takes part: where the user puts notes is the
    // user's choice, so such pairs are reported apart.
    bool byUser = false;
};

// The pairs of a recording, each once, in drawing order. Records that are
// invisible (no pen and no brush, fully transparent) or clipped away where
// the text is take no part; neither does what lies under a text's own
// opaque plate (a background drawn for the text before it, after that
// drawing). With `sheet` (device coordinates), a text reaching beyond it
// is reported as cut by the sheet's edge.
std::vector<TextOverlap> textOverlaps(const std::vector<RecordedOperation>& operations,
                                      std::optional<QRectF> sheet = std::nullopt);

// The pairs that are not the user's, and those that are.
std::vector<TextOverlap> drawingOverlaps(const std::vector<TextOverlap>& overlaps);
std::vector<TextOverlap> userNoteOverlaps(const std::vector<TextOverlap>& overlaps);

// The cable drawing laid out and drawn afresh onto a recording device, so
// every record carries its part.
std::vector<RecordedOperation> recordedCableParts(const CablePainter& painter);

// A whole stack of drawing layers (cable drawing, single wires with their
// connectors, notes, units note, sheet with title block) as it is painted
// in production units, the cable layer drawn afresh so that its records
// carry their parts too; `sheet` is the stack's visual bounds in the
// recording's device coordinates.
struct RecordedSheet {
    std::vector<RecordedOperation> operations;
    QRectF sheet;
};
RecordedSheet recordedSheet(const std::shared_ptr<const ProductionDrawingPainter>& stack);

// The pairs of a stack as recorded above.
std::vector<TextOverlap> sheetTextOverlaps(const std::shared_ptr<const ProductionDrawingPainter>& stack);

// One line per pair: "\"Drain: 6\" [x y w h] covers text \"Breakout 40\" [...]".
QString describeTextOverlap(const TextOverlap& overlap);
QString describeTextOverlaps(const std::vector<TextOverlap>& overlaps);

}  // namespace veltrion::testing_support
