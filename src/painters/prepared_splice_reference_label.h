#pragma once

#include "painters/prepared_electrical_splice.h"
#include "painters/wire_path_pieces.h"
#include "rendering/drawing_text.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace veltrion {

// The reference text laid out on one line in the reference style (11, weight
// 600, 0xFF263238), without a width limit.
DrawingTextLayout electricalSpliceReferenceTextPainter(const QString& text);

// Labels every splice whose trimmed reference is not blank, in splice id
// order, at the first of its candidate positions that keeps 2 units clear
// of the cable body's span, the further obstacles (wire labels, heat
// shrinks, connectors), labels placed before, its own circle and the wire
// paths of its side; at the last candidate when none is clear. The splices
// come back in their input order, each copied with its label or with none.
std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const WirePathsBySide& wirePathsBySide, const std::vector<QRectF>& furtherObstacles,
    const std::vector<PreparedElectricalSplice>& preparedSplices, const QHash<QString, double>& strokeWidths);
// The same with each side's wires (A, then B; null for a side without
// paths) cut once for every user of the pieces. A candidate is clear only
// where `isFree` (when given) also finds it free: what the drawing placed
// besides the obstacles listed, asked by place.
std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const std::array<const WirePathPieces*, 2>& wirePiecesBySide,
    const std::vector<QRectF>& furtherObstacles, const std::vector<PreparedElectricalSplice>& preparedSplices,
    const QHash<QString, double>& strokeWidths,
    const std::function<bool(const QRectF&)>& isFree = {});

// The wire paths cut into pieces of 8 units of arc length, each piece's
// bounds grown by half the wire's stroke width (at least 0.5); wires in id
// order.
std::vector<QRectF> electricalSpliceReferencePathObstacles(const WirePathMap& wirePaths,
                                                           const QHash<QString, double>& strokeWidths);

// The 27 label positions of a splice in order of preference: centred above,
// centred below, outward beside the circle, then the outward one moved up
// and down in steps of 8 to 96.
std::vector<QRectF> spliceReferenceCandidates(const PreparedElectricalSplice& splice, QSizeF labelSize);

// Paints the label, if the splice has one.
void drawPreparedElectricalSpliceReference(QPainter& canvas, const PreparedElectricalSplice& splice);

}  // namespace veltrion
