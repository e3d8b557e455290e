#include "support/text_overlaps.h"

#include "painters/cable_painter.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <optional>
#include <set>

namespace veltrion::testing_support {

namespace {

// Touching boxes and hairline contacts are not covering: a glyph box is
// shrunk by this much (in device units) before it is tested.
constexpr double tolerance = 0.25;

bool visible(const RecordedOperation& op) {
    if (op.opacity <= 0) return false;
    const bool stroked = op.pen.style() != Qt::NoPen && op.pen.color().alpha() > 0;
    const bool filled = op.brush.style() != Qt::NoBrush && op.brush.color().alpha() > 0;
    return stroked || filled;
}

struct Text {
    const RecordedOperation* op;
    QRectF bounds;
};

struct Shape {
    const RecordedOperation* op;
    QRectF bounds;  // device bounds with the stroke's reach
    mutable std::optional<QPainterPath> filled;
    mutable std::optional<QPainterPath> stroked;
};

bool isNote(const RecordedOperation& op) { return op.part && op.part->kind == DrawingPartKind::note; }

QString ownerOf(const RecordedOperation& op) { return op.part ? op.part->owner : QString(); }

bool sameOwner(const RecordedOperation& a, const RecordedOperation& b) {
    return a.part && b.part && a.part->owner == b.part->owner;
}

bool clippedAway(const RecordedOperation& op, const QRectF& rect) {
    return op.clipEnabled && !op.clipPath.intersects(rect);
}

bool shapeMeets(const Shape& shape, const QRectF& rect) {
    const RecordedOperation& op = *shape.op;
    if (!shape.bounds.intersects(rect) || clippedAway(op, rect)) return false;
    if (op.brush.style() != Qt::NoBrush && op.brush.color().alpha() > 0 && op.kind != RecordedOperation::Kind::line) {
        if (!shape.filled) shape.filled = op.transform.map(op.path);
        if (shape.filled->intersects(rect)) return true;
    }
    if (op.pen.style() != Qt::NoPen && op.pen.color().alpha() > 0) {
        if (!shape.stroked) {
            QPainterPathStroker stroker;
            const double scale = std::sqrt(std::abs(op.transform.determinant()));
            const double width = op.pen.isCosmetic() ? std::max(op.pen.widthF(), 1.0) : op.pen.widthF() * scale;
            stroker.setWidth(std::max(width, 0.5));
            stroker.setCapStyle(op.pen.capStyle());
            stroker.setJoinStyle(Qt::BevelJoin);
            shape.stroked = stroker.createStroke(op.transform.map(op.path));
        }
        if (shape.stroked->intersects(rect)) return true;
    }
    return false;
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

QString box(const QRectF& r) {
    return QStringLiteral("[%1 %2 %3 %4]")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

}  // namespace

std::vector<TextOverlap> textOverlaps(const std::vector<RecordedOperation>& operations) {
    std::vector<Text> texts;
    std::vector<Shape> shapes;
    for (const RecordedOperation& op : operations) {
        if (op.opacity <= 0) continue;
        if (op.kind == RecordedOperation::Kind::text) {
            if (isNote(op) || op.text.trimmed().isEmpty()) continue;
            const QRectF ink = op.transform.mapRect(op.inkRect.isValid() ? op.inkRect : op.rect);
            const QRectF shrunk = ink.adjusted(tolerance, tolerance, -tolerance, -tolerance);
            if (shrunk.isEmpty() || clippedAway(op, shrunk)) continue;
            texts.push_back({&op, shrunk});
        } else if ((op.kind == RecordedOperation::Kind::path || op.kind == RecordedOperation::Kind::rect ||
                    op.kind == RecordedOperation::Kind::line) &&
                   op.part && op.part->kind != DrawingPartKind::note && visible(op)) {
            const double scale = std::sqrt(std::abs(op.transform.determinant()));
            const double reach = op.pen.style() == Qt::NoPen ? 0 : op.pen.widthF() * scale / 2 + 1;
            shapes.push_back({&op, op.transform.map(op.path).controlPointRect().adjusted(-reach, -reach, reach, reach),
                              std::nullopt, std::nullopt});
        }
    }
    std::vector<TextOverlap> result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Text& text = texts[i];
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Text& other = texts[j];
            if (sameOwner(*text.op, *other.op)) continue;
            if (!text.bounds.intersects(other.bounds)) continue;
            result.push_back({text.op->text, text.bounds, ownerOf(*text.op),
                              QStringLiteral("text ") + quoted(other.op->text), other.bounds});
        }
        for (const Shape& shape : shapes) {
            if (sameOwner(*text.op, *shape.op)) continue;
            if (!shapeMeets(shape, text.bounds)) continue;
            result.push_back({text.op->text, text.bounds, ownerOf(*text.op),
                              drawingPartKindName(shape.op->part->kind) + u' ' + shape.op->part->owner, shape.bounds});
        }
    }
    // One pair per text and part: a part drawn in several strokes counts once.
    std::vector<TextOverlap> unique;
    std::set<QString> seen;
    for (const TextOverlap& overlap : result) {
        if (seen.insert(overlap.text + box(overlap.textBounds) + overlap.other).second) unique.push_back(overlap);
    }
    return unique;
}

std::vector<RecordedOperation> recordedCableParts(const CablePainter& painter) {
    RecordingPaintDevice device(QSize(4000, 4000));
    {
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
