#include "support/drawn_dimensions.h"

#include "painters/linear_dimension.h"
#include "rendering/drawing_part.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace veltrion::testing_support {

namespace {

// How far a label's plate reaches beyond its text.
constexpr double labelPlateMargin = 5;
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

// A line no clip cuts, or cut only under texts' plates.
bool wholeToTheReader(const RecordedOperation& op, const QRectF& thin, const std::vector<QRectF>& plates) {
    if (!op.clipEnabled() || op.clipPath().contains(thin)) return true;
    QPainterPath under;
    under.setFillRule(Qt::WindingFill);
    for (const QRectF& plate : plates) {
        if (plate.intersects(thin)) under.addRect(plate.intersected(thin));
    }
    QPainterPath shown = op.clipPath().united(under.simplified());
    // Along the line, every piece of it is shown or under a plate.
    const QPointF middle = thin.center();
    for (double y = thin.top(); y <= thin.bottom(); y += 0.5) {
        if (!shown.contains(QPointF(middle.x(), y))) return false;
    }
    return true;
}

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

QString describePart(const RecordedOperation& op) {
    if (!op.part) return QStringLiteral("unmarked");
    return drawingPartKindName(op.part->kind) + u' ' + op.part->owner;
}

QString point(const QPointF& p) { return QStringLiteral("(%1 %2)").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1); }

// What is drawn and counts as a feature, each with the rectangle it may
// reach, so that a probe looks closely only at the few shapes near it. A
// stroked shape is looked at piece by piece (its lines and curves, each
// with the rectangle its stroke may cover), and only the pieces near a
// probe are stroked: a long wire runs near many probes, and stroking it
// whole for each would be costly.
class FeatureShapes {
public:
    explicit FeatureShapes(const std::vector<RecordedOperation>& operations) : operations_(operations) {
        for (std::size_t index = 0; index < operations.size(); ++index) {
            const RecordedOperation& op = operations[index];
            if (!countsAsDrawing(op)) continue;
            const double scale = std::sqrt(std::abs(op.transform().determinant()));
            const double reach = strokes(op) ? op.pen().widthF() * scale / 2 + 1 : 0;
            const QRectF bounds = op.transform().map(op.path()).controlPointRect();
            shapes_.push_back({bounds.adjusted(-reach, -reach, reach, reach), index, {}, {}});
        }
    }

    // The first marked feature `probe` meets in drawing order, else the
    // last unmarked one; none where it meets nothing.
    const RecordedOperation* met(const QRectF& probe) {
        const RecordedOperation* found = nullptr;
        for (Shape& shape : shapes_) {
            if (!shape.reach.intersects(probe) || !meets(shape, probe)) continue;
            found = &operations_[shape.index];
            // A marked part tells more than the body under it.
            if (found->part) break;
        }
        return found;
    }

    bool anyMeets(const QRectF& probe) {
        return std::any_of(shapes_.begin(), shapes_.end(),
                           [&](Shape& shape) { return shape.reach.intersects(probe) && meets(shape, probe); });
    }

private:
    // A line (two points) or a cubic curve (four) of a shape's outline, in
    // device coordinates, and whether it continues the piece before it.
    struct Piece {
        std::array<QPointF, 4> points;
        bool curve = false;
        bool continues = false;
        QRectF reach;
    };

    struct Shape {
        QRectF reach;
        std::size_t index;
        std::optional<QPainterPath> filled;
        std::optional<std::vector<Piece>> pieces;
    };

    static std::vector<Piece> piecesOf(const QPainterPath& path, double reach) {
        std::vector<Piece> pieces;
        QPointF last;
        bool started = false;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            if (element.isMoveTo()) {
                last = element;
                started = false;
                continue;
            }
            Piece piece;
            piece.continues = started;
            if (element.isCurveTo() && i + 2 < path.elementCount()) {
                piece.curve = true;
                piece.points = {last, element, path.elementAt(i + 1), path.elementAt(i + 2)};
                i += 2;
            } else {
                piece.points = {last, element, QPointF(), QPointF()};
            }
            QRectF bounds(piece.points[0], piece.points[1]);
            if (piece.curve) {
                bounds = bounds.normalized().united(QRectF(piece.points[2], piece.points[3]).normalized());
            }
            piece.reach = bounds.normalized().adjusted(-reach, -reach, reach, reach);
            last = piece.curve ? piece.points[3] : piece.points[1];
            started = true;
            pieces.push_back(piece);
        }
        return pieces;
    }

    // As the reader sees it: the shape's fill or its stroke touches `probe`.
    bool meets(Shape& shape, const QRectF& probe) {
        const RecordedOperation& op = operations_[shape.index];
        if (op.clipEnabled() && !op.clipPath().intersects(probe)) return false;
        if (fills(op)) {
            if (!shape.filled) shape.filled = op.transform().map(op.path());
            if (shape.filled->intersects(probe)) return true;
        }
        if (!strokes(op)) return false;
        const double scale = std::sqrt(std::abs(op.transform().determinant()));
        const double width = std::max(op.pen().isCosmetic() ? op.pen().widthF() : op.pen().widthF() * scale, 0.5);
        if (!shape.pieces) shape.pieces = piecesOf(op.transform().map(op.path()), width / 2 + 1);
        // The pieces near the probe, joined where they follow each other.
        QPainterPath nearby;
        bool joined = false;
        for (const Piece& piece : *shape.pieces) {
            if (!piece.reach.intersects(probe)) {
                joined = false;
                continue;
            }
            if (!joined || !piece.continues) nearby.moveTo(piece.points[0]);
            if (piece.curve) {
                nearby.cubicTo(piece.points[1], piece.points[2], piece.points[3]);
            } else {
                nearby.lineTo(piece.points[1]);
            }
            joined = true;
        }
        if (nearby.isEmpty()) return false;
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(op.pen().capStyle());
        stroker.setJoinStyle(Qt::BevelJoin);
        return stroker.createStroke(nearby).intersects(probe);
    }

    const std::vector<RecordedOperation>& operations_;
    std::vector<Shape> shapes_;
};

// The part of the segment from a to b that lies inside `rect`, as the
// fractions [t0, t1] of its length; none where it misses the rectangle.
std::optional<std::pair<double, double>> segmentInside(const QPointF& a, const QPointF& b, const QRectF& rect) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return std::nullopt;
    return std::pair{t0, t1};
}

QRectF thinRect(const QLineF& line, double half) {
    return QRectF(line.p1(), line.p2()).normalized().adjusted(-half, -half, half, half);
}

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
    // Where texts stand on their plates: a clip that hides an extension
    // line there leaves it whole to the reader, as a plate over it would.
    std::vector<QRectF> plates;
    for (const RecordedOperation& op : operations) {
        if (op.kind != RecordedOperation::Kind::text || op.text.trimmed().isEmpty()) continue;
        plates.push_back(op.transform().mapRect(op.rect).adjusted(-labelPlateMargin, -labelPlateMargin,
                                                                  labelPlateMargin, labelPlateMargin));
    }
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
            gathered.vertical.push_back({*line, wholeToTheReader(op, thin, plates)});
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

namespace {

std::vector<DimensionEndReach> endReach(const DrawnDimension& dimension, FeatureShapes& features) {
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
        if (const RecordedOperation* met = features.met(probe)) {
            reach.meetsDrawing = true;
            reach.met = describePart(*met);
        }
        ends.push_back(reach);
    }
    return ends;
}

}  // namespace

std::vector<DimensionEndReach> dimensionEndReach(const DrawnDimension& dimension,
                                                 const std::vector<RecordedOperation>& operations) {
    FeatureShapes features(operations);
    return endReach(dimension, features);
}

std::vector<std::vector<DimensionEndReach>> dimensionEndReaches(const std::vector<DrawnDimension>& dimensions,
                                                                const std::vector<RecordedOperation>& operations) {
    FeatureShapes features(operations);
    std::vector<std::vector<DimensionEndReach>> reaches;
    reaches.reserve(dimensions.size());
    for (const DrawnDimension& dimension : dimensions) reaches.push_back(endReach(dimension, features));
    return reaches;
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

QStringList floatingDimensions(const std::vector<DrawnDimension>& dimensions,
                               const std::vector<RecordedOperation>& operations, double reach) {
    FeatureShapes features(operations);
    QStringList floating;
    for (const DrawnDimension& dimension : dimensions) {
        std::vector<DimensionEndReach> ends;
        bool extensionToNothing = false;
        bool tied = false;
        for (const QPointF& end : {dimension.line.p1(), dimension.line.p2()}) {
            DimensionEndReach described;
            described.reached = end;
            QRectF probe;
            for (const DrawnExtensionLine& extension : dimension.extensionLines) {
                if (near(extension.line.p1(), end) && extension.line.length() >= samePoint) described.extension = extension;
            }
            if (described.extension) {
                described.reached = described.extension->line.p2();
                probe = QRectF(described.reached, described.reached)
                            .adjusted(-reachTolerance, -reachTolerance, reachTolerance, reachTolerance);
            } else {
                // Straight above or below the tick, where an extension line
                // would run to.
                probe = QRectF(end, end).adjusted(-reachTolerance, -reach, reachTolerance, reach);
            }
            described.meetsDrawing = features.anyMeets(probe);
            described.met = described.meetsDrawing ? QStringLiteral("something") : QString();
            extensionToNothing = extensionToNothing || (described.extension && !described.meetsDrawing);
            tied = tied || described.meetsDrawing;
            ends.push_back(described);
        }
        if (extensionToNothing || !tied) floating << describeDimensionReach(dimension, ends);
    }
    return floating;
}

QStringList leadersAcrossDimensions(const std::vector<DrawnDimension>& dimensions,
                                    const std::vector<RecordedOperation>& operations) {
    // Within this of a dimension's line or tick a leader touches it.
    constexpr double touching = 1.0;
    // A leader this near an extension line, over this length, runs along it
    // (a leader that leaves an extension line's origin at a slant parts from
    // it sooner).
    constexpr double alongDistance = 1.5;
    constexpr double alongLength = 12;
    QStringList crossings;
    for (const RecordedOperation& op : operations) {
        if (!op.part || (op.part->kind != DrawingPartKind::label && op.part->kind != DrawingPartKind::marker)) continue;
        // A group's brackets are marked as the group's, as its name is, but
        // they outline the group's rows, which its wires' dimensions cross
        // by design: they lead nowhere.
        if (op.part->owner.startsWith(QLatin1String("group "))) continue;
        const std::optional<QLineF> leader = deviceLine(op);
        if (!leader || !strokes(op) || leader->length() < samePoint) continue;
        const QRectF leaderBounds = thinRect(*leader, alongDistance);
        // The piece of the leader inside `rect`, where it shows (a clip may
        // hide a leader under a label's plate).
        const auto shownInside = [&](const QRectF& rect) -> std::optional<double> {
            if (!leaderBounds.intersects(rect)) return std::nullopt;
            const auto inside = segmentInside(leader->p1(), leader->p2(), rect);
            if (!inside) return std::nullopt;
            const QPointF middle = leader->pointAt((inside->first + inside->second) / 2);
            if (op.clipEnabled() && !op.clipPath().intersects(QRectF(middle, middle).adjusted(-0.5, -0.5, 0.5, 0.5))) {
                return std::nullopt;
            }
            return (inside->second - inside->first) * leader->length();
        };
        for (const DrawnDimension& dimension : dimensions) {
            QString what;
            if (shownInside(thinRect(dimension.line, touching))) {
                what = QStringLiteral("crosses the line");
            }
            for (const QLineF& tick : dimension.ticks) {
                if (what.isEmpty() && shownInside(thinRect(tick, touching))) what = QStringLiteral("crosses a tick");
            }
            for (const DrawnExtensionLine& extension : dimension.extensionLines) {
                const std::optional<double> along = shownInside(thinRect(extension.line, alongDistance));
                if (what.isEmpty() && along && *along > alongLength) what = QStringLiteral("runs along an extension line");
            }
            if (what.isEmpty()) continue;
            crossings << QStringLiteral("leader %1-%2 of %3 %4 of \"%5\"")
                             .arg(point(leader->p1()), point(leader->p2()), op.part->owner, what, dimension.text);
        }
    }
    return crossings;
}

}  // namespace veltrion::testing_support
