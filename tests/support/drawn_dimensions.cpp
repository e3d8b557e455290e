#include "support/drawn_dimensions.h"

#include "painters/linear_dimension.h"
#include "rendering/drawing_part.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <map>

namespace veltrion::testing_support {

namespace {

// Device units within which two ends are one point.
constexpr double samePoint = 0.05;
// How near an end must come to a drawn shape to reach it, in device units:
// half the dimension pen and a little.
constexpr double reachTolerance = 1.0;

bool strokes(const RecordedOperation& op) {
    return op.pen().style() != Qt::NoPen && op.pen().color().alpha() > 0 && op.opacity() > 0;
}

bool fills(const RecordedOperation& op) {
    return op.kind != RecordedOperation::Kind::line && op.brush().style() != Qt::NoBrush &&
           op.brush().color().alpha() > 0 && op.opacity() > 0;
}

std::optional<QLineF> deviceLine(const RecordedOperation& op) {
    if (op.kind != RecordedOperation::Kind::line || op.path().elementCount() != 2) return std::nullopt;
    return op.transform().map(QLineF(op.path().elementAt(0), op.path().elementAt(1)));
}

bool near(const QPointF& a, const QPointF& b) { return QLineF(a, b).length() < samePoint; }

// What a reader takes for the thing a dimension measures: anything drawn
// but dimensions, texts, labels and notes.
bool countsAsDrawing(const RecordedOperation& op) {
    if (op.kind != RecordedOperation::Kind::path && op.kind != RecordedOperation::Kind::rect &&
        op.kind != RecordedOperation::Kind::line) {
        return false;
    }
    if (op.part && (op.part->kind == DrawingPartKind::dimension || op.part->kind == DrawingPartKind::label ||
                    op.part->kind == DrawingPartKind::note)) {
        return false;
    }
    return strokes(op) || fills(op);
}

bool meets(const RecordedOperation& op, const QRectF& probe) {
    if (op.clipEnabled() && !op.clipPath().intersects(probe)) return false;
    const QPainterPath shape = op.transform().map(op.path());
    const double scale = std::sqrt(std::abs(op.transform().determinant()));
    const double reach = strokes(op) ? op.pen().widthF() * scale / 2 + 1 : 0;
    if (!shape.controlPointRect().adjusted(-reach, -reach, reach, reach).intersects(probe)) return false;
    if (fills(op) && shape.intersects(probe)) return true;
    if (strokes(op)) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(op.pen().isCosmetic() ? op.pen().widthF() : op.pen().widthF() * scale, 0.5));
        stroker.setCapStyle(op.pen().capStyle());
        stroker.setJoinStyle(Qt::BevelJoin);
        if (stroker.createStroke(shape).intersects(probe)) return true;
    }
    return false;
}

QString describePart(const RecordedOperation& op) {
    if (!op.part) return QStringLiteral("unmarked");
    return drawingPartKindName(op.part->kind) + u' ' + op.part->owner;
}

QString point(const QPointF& p) { return QStringLiteral("(%1 %2)").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1); }

}  // namespace

std::vector<DrawnDimension> drawnDimensions(const std::vector<RecordedOperation>& operations) {
    struct Gathered {
        std::size_t first = 0;
        QString text;
        QRectF textBounds;
        std::vector<QLineF> horizontal;
        std::vector<DrawnExtensionLine> vertical;
    };
    std::map<QString, Gathered> byOwner;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        const RecordedOperation& op = operations[index];
        if (!op.part || op.part->kind != DrawingPartKind::dimension) continue;
        auto [it, added] = byOwner.try_emplace(op.part->owner);
        if (added) it->second.first = index;
        Gathered& gathered = it->second;
        if (op.kind == RecordedOperation::Kind::text) {
            gathered.text += op.text;
            gathered.textBounds = gathered.textBounds.isNull()
                                      ? op.transform().mapRect(op.inkRect.isValid() ? op.inkRect : op.rect)
                                      : gathered.textBounds.united(op.transform().mapRect(op.rect));
            continue;
        }
        const std::optional<QLineF> line = deviceLine(op);
        if (!line || !strokes(op)) continue;
        if (std::abs(line->dy()) < samePoint) {
            gathered.horizontal.push_back(*line);
        } else if (std::abs(line->dx()) < samePoint) {
            const QRectF thin = QRectF(line->p1(), line->p2()).normalized().adjusted(-0.1, -0.01, 0.1, 0.01);
            gathered.vertical.push_back({*line, !op.clipEnabled() || op.clipPath().contains(thin)});
        }
    }
    std::vector<std::pair<std::size_t, DrawnDimension>> ordered;
    for (auto& [owner, gathered] : byOwner) {
        if (gathered.horizontal.empty()) continue;
        DrawnDimension dimension;
        dimension.owner = owner;
        dimension.text = gathered.text;
        dimension.textBounds = gathered.textBounds;
        QLineF line = gathered.horizontal.front();
        if (line.x1() > line.x2()) line = QLineF(line.p2(), line.p1());
        dimension.line = line;
        for (const DrawnExtensionLine& vertical : gathered.vertical) {
            const QLineF& v = vertical.line;
            const bool centred = std::abs((v.y1() + v.y2()) / 2 - line.y1()) < samePoint;
            const bool atEnd = std::abs(v.x1() - line.x1()) < samePoint || std::abs(v.x1() - line.x2()) < samePoint;
            if (centred && atEnd) {
                dimension.ticks.push_back(v);
                continue;
            }
            // An extension line leaves an end of the dimension line.
            for (const QPointF& end : {line.p1(), line.p2()}) {
                if (near(v.p1(), end)) {
                    dimension.extensionLines.push_back({v, vertical.whole});
                    break;
                }
                if (near(v.p2(), end)) {
                    dimension.extensionLines.push_back({QLineF(v.p2(), v.p1()), vertical.whole});
                    break;
                }
            }
        }
        ordered.emplace_back(gathered.first, std::move(dimension));
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawnDimension> result;
    for (auto& [index, dimension] : ordered) result.push_back(std::move(dimension));
    return result;
}

std::vector<DimensionEndReach> dimensionEndReach(const DrawnDimension& dimension,
                                                 const std::vector<RecordedOperation>& operations) {
    std::vector<DimensionEndReach> ends;
    for (const QPointF& end : {dimension.line.p1(), dimension.line.p2()}) {
        DimensionEndReach reach;
        QRectF probe;
        for (const DrawnExtensionLine& extension : dimension.extensionLines) {
            if (!near(extension.line.p1(), end) || extension.line.length() < samePoint) continue;
            reach.extension = extension;
        }
        if (reach.extension) {
            reach.reached = reach.extension->line.p2();
            probe = QRectF(reach.reached, reach.reached)
                        .adjusted(-reachTolerance, -reachTolerance, reachTolerance, reachTolerance);
        } else {
            // Without an extension line the tick marks the end: it reaches
            // what it is drawn on.
            reach.reached = end;
            probe = QRectF(end, end).adjusted(-reachTolerance, -linearDimensionTickHalfLength,
                                              reachTolerance, linearDimensionTickHalfLength);
        }
        for (const RecordedOperation& op : operations) {
            if (!countsAsDrawing(op) || !meets(op, probe)) continue;
            reach.meetsDrawing = true;
            reach.met = describePart(op);
            // A marked part tells more than the body under it.
            if (op.part) break;
        }
        ends.push_back(reach);
    }
    return ends;
}

QString describeDimensionReach(const DrawnDimension& dimension, const std::vector<DimensionEndReach>& ends) {
    QString line = QStringLiteral("\"%1\" line %2-%3").arg(dimension.text, point(dimension.line.p1()),
                                                          point(dimension.line.p2()));
    const char* sides[] = {"left", "right"};
    for (std::size_t i = 0; i < ends.size() && i < 2; ++i) {
        const DimensionEndReach& end = ends[i];
        line += QStringLiteral("; %1 ").arg(QLatin1String(sides[i]));
        if (end.extension) {
            line += QStringLiteral("extension to %1%2").arg(point(end.reached),
                                                             end.extension->whole ? QString() : QStringLiteral(" (cut)"));
        } else {
            line += QStringLiteral("tick");
        }
        line += end.meetsDrawing ? QStringLiteral(" meets ") + end.met : QStringLiteral(" meets nothing");
    }
    return line;
}

}  // namespace veltrion::testing_support
