#pragma once

// Which texts of a drawing cover what: every text run with its painted
// glyph box, checked against every other text and against the strokes and
// fills of the marked parts (wires, dimensions, connectors, heat shrinks,
// markers, splices, labels) it does not belong to.

#include "rendering/recording_paint_device.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace veltrion {
class CablePainter;
}

namespace veltrion::testing_support {

// One text covering something: another text, or a part's stroke or fill.
struct TextOverlap {
    QString text;
    QRectF textBounds;  // device coordinates
    QString textOwner;  // the part the text belongs to, empty outside every part
    QString other;      // "text \"Drain: 6\"" or "wire cw1"
    QRectF otherBounds;
};

// The pairs of a recording, each once, in drawing order. Texts of notes
// are left out (the user places them); so are records that are invisible
// (no pen and no brush, fully transparent) or clipped away where the text
// is.
std::vector<TextOverlap> textOverlaps(const std::vector<RecordedOperation>& operations);

// The cable drawing laid out and drawn afresh onto a recording device, so
// every record carries its part.
std::vector<RecordedOperation> recordedCableParts(const CablePainter& painter);

// One line per pair: "\"Drain: 6\" [x y w h] covers text \"Breakout 40\" [...]".
QString describeTextOverlap(const TextOverlap& overlap);
QString describeTextOverlaps(const std::vector<TextOverlap>& overlaps);

}  // namespace veltrion::testing_support
