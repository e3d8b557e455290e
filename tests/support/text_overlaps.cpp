/*
 * Finds texts in a recorded drawing that are cut off or that meet the marks or texts of other
 * parts. recordedCableParts and recordedSheet run a painter on a recording device, textOverlaps
 * compares the operations in device coordinates, and describeTextOverlaps turns the findings into
 * lines for messages. An operation's place in the list is its drawing order, which decides what a
 * text's plate hides. Operations whose parts have the same owner are not held against each other.
 */
#include "support/text_overlaps.h"

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "rendering/production_drawing_painter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

namespace veltrion::testing_support {

namespace {

// Touching boxes and hairline contacts are not covering: a glyph box is
// shrunk by this much (in device units) before it is tested.
constexpr double tolerance = 0.25;

bool visible(const RecordedOperation& op) {
    if (op.opacity() <= 0) return false;
    const bool stroked = op.pen().style() != Qt::NoPen && op.pen().color().alpha() > 0;
    const bool filled = op.brush().style() != Qt::NoBrush && op.brush().color().alpha() > 0;
    return stroked || filled;
}

struct Text {
    // Points into the caller's operation list, which must stay unchanged while a Text or Shape is
    // in use.
    const RecordedOperation* op;
    std::size_t index;  // in drawing order
    // Upright box around the ink. For turned text it is larger than the text itself, so the plate
    // test uses glyphs instead.
    QRectF bounds;
    // The shrunk glyph box as drawn, turned with the text.
    QPainterPath glyphs;
};

struct Shape {
    const RecordedOperation* op;
    std::size_t index;
    QRectF bounds;  // device bounds with the stroke's reach
    // The exact outlines, made by shapeMeets when a text first comes near and kept for the texts
    // after it; mutable because it receives the shape as const.
    mutable std::optional<QPainterPath> filled;
    mutable std::optional<QPainterPath> stroked;
};

bool isNote(const RecordedOperation& op) { return op.part && op.part->kind == DrawingPartKind::note; }

QString ownerOf(const RecordedOperation& op) { return op.part ? op.part->owner : QString(); }

// Two operations without a part do not count as having the same owner, so their texts are still
// compared.
bool sameOwner(const RecordedOperation& a, const RecordedOperation& b) {
    return a.part && b.part && a.part->owner == b.part->owner;
}

bool clippedAway(const RecordedOperation& op, const QRectF& rect) {
    return op.clipEnabled() && !op.clipPath().intersects(rect);
}

// Goes from cheap to costly: bounding box and clip, then the filled area, then the stroked
// outline. A line has no inside, so its brush is ignored.
bool shapeMeets(const Shape& shape, const QRectF& rect) {
    const RecordedOperation& op = *shape.op;
    if (!shape.bounds.intersects(rect) || clippedAway(op, rect)) return false;
    if (op.brush().style() != Qt::NoBrush && op.brush().color().alpha() > 0 && op.kind != RecordedOperation::Kind::line) {
        if (!shape.filled) shape.filled = op.transform().map(op.path());
        if (shape.filled->intersects(rect)) return true;
    }
    if (op.pen().style() != Qt::NoPen && op.pen().color().alpha() > 0) {
        if (!shape.stroked) {
            QPainterPathStroker stroker;
            // The root of the determinant is the mean scale: doubling both axes gives 4 and so 2,
            // a pure turn gives 1. A cosmetic pen keeps its width under any transform and is not
            // scaled.
            const double scale = std::sqrt(std::abs(op.transform().determinant()));
            const double width = op.pen().isCosmetic() ? std::max(op.pen().widthF(), 1.0) : op.pen().widthF() * scale;
            // A stroke of no width would have no area to meet the text, hence the least width.
            stroker.setWidth(std::max(width, 0.5));
            stroker.setCapStyle(op.pen().capStyle());
            stroker.setJoinStyle(Qt::BevelJoin);
            shape.stroked = stroker.createStroke(op.transform().map(op.path()));
        }
        if (shape.stroked->intersects(rect)) return true;
    }
    return false;
}

// A text's plate: a fill of the text's own part, or a band it strokes
// (a sleeve over a wire, its label along it), drawn before the text and
// (nearly) opaque, that holds the text's whole glyph box as drawn. What
// was drawn before the plate does not show through it.
bool isPlateFor(const RecordedOperation& plate, const RecordedOperation& text, const QPainterPath& glyphs) {
    if (plate.kind != RecordedOperation::Kind::rect && plate.kind != RecordedOperation::Kind::path) return false;
    if (!sameOwner(plate, text) || plate.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    // Alpha and opacity multiply: 0.95 at opacity 0.9 is 0.855, too little for a plate.
    if (plate.brush().style() == Qt::SolidPattern && plate.brush().color().alphaF() * plate.opacity() >= 0.9 &&
        plate.transform().map(plate.path()).contains(glyphs)) {
        return true;
    }
    const QPen& pen = plate.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic() ||
        pen.color().alphaF() * plate.opacity() < 0.9) {
        return false;
    }
    // The band is stroked in the plate's own coordinates and mapped afterwards, so an uneven scale
    // widens it as it does in the drawing. Simplifying merges overlapping pieces of the outline
    // before it is asked what it contains.
    QPainterPathStroker stroker;
    stroker.setWidth(pen.widthF());
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    return plate.transform().map(stroker.createStroke(plate.path()).simplified()).contains(glyphs);
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// textOverlaps also uses this string in the key that drops duplicates, so the rounding to one
// decimal decides which boxes count as equal.
QString box(const QRectF& r) {
    return QStringLiteral("[%1 %2 %3 %4]")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

}  // namespace

// The first pass sorts the operations into texts, shapes and plate candidates and reports cut
// texts; the second compares each text with the later texts and with the shapes. Without a sheet
// the edge check is left out.
std::vector<TextOverlap> textOverlaps(const std::vector<RecordedOperation>& operations, std::optional<QRectF> sheet) {
    std::vector<Text> texts;
    std::vector<Shape> shapes;
    std::vector<std::size_t> fills;  // candidates for plates: fills and bands
    std::vector<TextOverlap> result;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        const RecordedOperation& op = operations[index];
        if (op.opacity() <= 0) continue;
        if (op.kind == RecordedOperation::Kind::text) {
            if (op.text.trimmed().isEmpty()) continue;
            const QRectF ink = op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect);
            // Ink no more than 0.5 wide or high shrinks to nothing here and is skipped.
            const QRectF shrunk = ink.adjusted(tolerance, tolerance, -tolerance, -tolerance);
            if (shrunk.isEmpty() || clippedAway(op, shrunk)) continue;
            const QRectF local = op.inkRect.isValid() ? op.inkRect : op.rect;
            QPainterPath glyphs;
            glyphs.addPolygon(
                op.transform().map(QPolygonF(local.adjusted(tolerance, tolerance, -tolerance, -tolerance))));
            glyphs.closeSubpath();
            texts.push_back({&op, index, shrunk, glyphs});
            // Cut: by a clip that holds only part of the glyphs, by the
            // sheet's edge.
            if (op.clipEnabled() && !op.clipPath().contains(shrunk)) {
                result.push_back({op.text, shrunk, ownerOf(op), QStringLiteral("clip"),
                                  op.clipPath().boundingRect(), isNote(op)});
            }
            if (sheet && !sheet->contains(shrunk)) {
                result.push_back({op.text, shrunk, ownerOf(op), QStringLiteral("sheet edge"), *sheet, isNote(op)});
            }
        } else if ((op.kind == RecordedOperation::Kind::path || op.kind == RecordedOperation::Kind::rect ||
                    op.kind == RecordedOperation::Kind::line) &&
                   op.part && visible(op)) {
            const double scale = std::sqrt(std::abs(op.transform().determinant()));
            // Half the drawn pen width and one unit to spare: width 3 at scale 2 reaches 4. A
            // rough bound will do, since shapeMeets tests the outline itself.
            const double reach = op.pen().style() == Qt::NoPen ? 0 : op.pen().widthF() * scale / 2 + 1;
            shapes.push_back({&op, index,
                              op.transform().map(op.path()).controlPointRect().adjusted(-reach, -reach, reach, reach),
                              std::nullopt, std::nullopt});
            if (op.kind != RecordedOperation::Kind::line &&
                (op.brush().style() == Qt::SolidPattern || op.pen().style() == Qt::SolidLine)) {
                // Added in drawing order, which keeps the list sorted for the binary search below.
                fills.push_back(index);
            }
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Text& text = texts[i];
        const bool noteText = isNote(*text.op);
        // The latest plate of the text's own: what lies under it is hidden.
        std::size_t hiddenBefore = 0;
        // Starts at the last fill drawn before the text and walks back, so the first plate found
        // is the latest. If none is found, hiddenBefore stays 0 and hides nothing.
        for (auto fill = std::upper_bound(fills.begin(), fills.end(), text.index); fill != fills.begin();) {
            --fill;
            const RecordedOperation& plate = operations[*fill];
            if (!sameOwner(plate, *text.op)) continue;
            if (isPlateFor(plate, *text.op, text.glyphs)) {
                hiddenBefore = *fill;
                break;
            }
        }
        // Starting at i + 1 meets each pair once, reported under the text drawn first. Plates play
        // no part between two texts.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Text& other = texts[j];
            if (sameOwner(*text.op, *other.op)) continue;
            if (!text.bounds.intersects(other.bounds)) continue;
            result.push_back({text.op->text, text.bounds, ownerOf(*text.op),
                              QStringLiteral("text ") + quoted(other.op->text), other.bounds,
                              noteText || isNote(*other.op)});
        }
        for (const Shape& shape : shapes) {
            // Only shapes older than the plate are passed over; those drawn after the text still
            // count, as they can lie on top of it.
            if (shape.index < hiddenBefore) continue;
            if (sameOwner(*text.op, *shape.op)) continue;
            if (!shapeMeets(shape, text.bounds)) continue;
            result.push_back({text.op->text, text.bounds, ownerOf(*text.op),
                              drawingPartKindName(shape.op->part->kind) + u' ' + shape.op->part->owner, shape.bounds,
                              noteText || isNote(*shape.op)});
        }
    }
    // One pair per text and part: a part drawn in several strokes counts once.
    std::vector<TextOverlap> unique;
    // The other part's bounds are not in the key, so of several strokes the first found is kept
    // with its own bounds.
    std::set<QString> seen;
    for (const TextOverlap& overlap : result) {
        if (seen.insert(overlap.text + box(overlap.textBounds) + overlap.other).second) unique.push_back(overlap);
    }
    return unique;
}

// Together with userNoteOverlaps this splits a list by byUser: each entry lands in exactly one of
// the two, in its old order.
std::vector<TextOverlap> drawingOverlaps(const std::vector<TextOverlap>& overlaps) {
    std::vector<TextOverlap> result;
    std::copy_if(overlaps.begin(), overlaps.end(), std::back_inserter(result),
                 [](const TextOverlap& overlap) { return !overlap.byUser; });
    return result;
}

std::vector<TextOverlap> userNoteOverlaps(const std::vector<TextOverlap>& overlaps) {
    std::vector<TextOverlap> result;
    std::copy_if(overlaps.begin(), overlaps.end(), std::back_inserter(result),
                 [](const TextOverlap& overlap) { return overlap.byUser; });
    return result;
}

std::vector<RecordedOperation> recordedCableParts(const CablePainter& painter) {
    RecordingPaintDevice device(QSize(4000, 4000));
    {
        // The inner scope ends the painter before the recording is read.
        QPainter canvas(&device);
        canvas.setRenderHint(QPainter::Antialiasing);
        painter.paintLogicalUncached(canvas, painter.drawingLayout());
    }
    std::vector<RecordedOperation> drawn;
    for (const RecordedOperation& op : device.operations()) {
        if (op.kind != RecordedOperation::Kind::clip) drawn.push_back(op);
    }
    return drawn;
}

RecordedSheet recordedSheet(const std::shared_ptr<const ProductionDrawingPainter>& stack) {
    const QRectF bounds = stack->productionVisualBounds();
    // Room around the sheet, so that what reaches beyond it is recorded
    // (and drawn: some layers leave out what lies off the device).
    constexpr double room = 200;
    // Bounds of 1000 by 700.5 give a device of 1400 by 1101.
    const QSize size(static_cast<int>(std::ceil(bounds.width() + 2 * room)),
                     static_cast<int>(std::ceil(bounds.height() + 2 * room)));
    const QPointF shift = QPointF(room, room) - bounds.topLeft();
    // Each call uses a new device but the same shift, so the separate recordings can be joined in
    // one list.
    const auto record = [&](const std::function<void(QPainter&)>& paint) {
        RecordingPaintDevice device(size);
        {
            QPainter canvas(&device);
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.translate(shift);
            paint(canvas);
        }
        return device.takeOperations();
    };
    std::vector<RecordedOperation> all = record([&](QPainter& canvas) { stack->paintProductionLogical(canvas); });
    // Every layer paints the one below first: the cable layer's replay is
    // the recording's beginning. It is replaced by the cable drawing drawn
    // afresh, whose records carry their parts.
    std::vector<RecordedOperation> drawn;
    std::size_t cableOperations = 0;
    if (const std::shared_ptr<const CablePainter> cable = primaryCablePainterOf(stack)) {
        // Recorded only for its length, which tells how many operations to drop from the start of
        // the whole recording.
        cableOperations = record([&](QPainter& canvas) { cable->paintProductionLogical(canvas); }).size();
        drawn = record([&](QPainter& canvas) { cable->paintLogicalUncached(canvas, cable->drawingLayout()); });
    }
    // The smaller value guards against a cable recording longer than the whole. Without a cable
    // painter the count is 0 and the whole recording is kept.
    for (std::size_t i = std::min(cableOperations, all.size()); i < all.size(); ++i) drawn.push_back(std::move(all[i]));
    // Clip records are removed last because the count above includes them; taking them out of one
    // list earlier would shift the cut.
    std::erase_if(drawn, [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::clip; });
    return {std::move(drawn), bounds.translated(shift)};
}

std::vector<TextOverlap> sheetTextOverlaps(const std::shared_ptr<const ProductionDrawingPainter>& stack) {
    const RecordedSheet sheet = recordedSheet(stack);
    return textOverlaps(sheet.operations, sheet.sheet);
}

// The owner is left out when empty; otherwise a line reads like "L1" (owner) [box] covers text
// "X1" [box].
QString describeTextOverlap(const TextOverlap& overlap) {
    QString line = quoted(overlap.text);
    if (!overlap.textOwner.isEmpty()) line += QStringLiteral(" (") + overlap.textOwner + u')';
    return line + u' ' + box(overlap.textBounds) + QStringLiteral(" covers ") + overlap.other + u' ' +
           box(overlap.otherBounds);
}

QString describeTextOverlaps(const std::vector<TextOverlap>& overlaps) {
    QStringList lines;
    for (const TextOverlap& overlap : overlaps) lines << describeTextOverlap(overlap);
    return lines.join(u'\n');
}

}  // namespace veltrion::testing_support
