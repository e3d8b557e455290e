#include "rendering/recording_paint_device.h"

#include "rendering/drawing_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

#include <cmath>
#include <optional>

namespace veltrion {

QRectF RecordedOperation::deviceBounds() const {
    switch (kind) {
    case Kind::rect:
    case Kind::image:
        return transform.mapRect(rect);
    case Kind::text:
        return transform.mapRect(rect);
    case Kind::clip:
        return clipPath.boundingRect();
    case Kind::path:
    case Kind::line:
    case Kind::point:
        break;
    }
    return transform.map(path).boundingRect();
}

double RecordedOperation::deviceTextSize() const {
    return fontPixelSize * std::sqrt(std::abs(transform.determinant()));
}

class RecordingPaintDevice::Engine final : public QPaintEngine {
public:
    explicit Engine(const RecordingPaintDevice& device)
        : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    std::vector<RecordedOperation> operations;

    bool begin(QPaintDevice*) override {
        current_ = RecordedOperation();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen) {
            current_.pen = state.pen();
        }
        if (flags & DirtyBrush) {
            current_.brush = state.brush();
        }
        if (flags & DirtyTransform) {
            current_.transform = state.transform();
        }
        if (flags & DirtyOpacity) {
            current_.opacity = state.opacity();
        }
        if (flags & DirtyHints) {
            current_.antialiased = state.renderHints().testFlag(QPainter::Antialiasing);
        }
        if (flags & DirtyCompositionMode) {
            current_.compositionMode = state.compositionMode();
        }
        if (flags & DirtyClipEnabled) {
            current_.clipEnabled = state.isClipEnabled();
            recordClip(Qt::NoClip, current_.clipEnabled);
        }
        if (flags & DirtyClipPath) {
            applyClip(state.clipOperation(), state.clipPath());
        }
        if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            applyClip(state.clipOperation(), path);
        }
    }

    void drawPath(const QPainterPath& path) override { record(RecordedOperation::Kind::path, path); }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            RecordedOperation& operation = record(RecordedOperation::Kind::rect, path);
            operation.rect = rects[i];
        }
    }
    using QPaintEngine::drawRects;

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(lines[i].p1());
            path.lineTo(lines[i].p2());
            record(RecordedOperation::Kind::line, path);
        }
    }
    using QPaintEngine::drawLines;

    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(points[i]);
            path.lineTo(points[i]);
            record(RecordedOperation::Kind::point, path).position = points[i];
        }
    }
    using QPaintEngine::drawPoints;

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) {
            return;
        }
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i) {
            path.lineTo(points[i]);
        }
        if (mode != PolylineMode) {
            path.closeSubpath();
            path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        }
        record(RecordedOperation::Kind::path, path);
    }
    using QPaintEngine::drawPolygon;

    void drawTextItem(const QPointF& position, const QTextItem& item) override {
        RecordedOperation& operation = record(RecordedOperation::Kind::text, {});
        operation.position = position;
        operation.text = item.text();
        operation.font = item.font();
        operation.fontPixelSize = fontPixelSize(operation.font);
        operation.rect = QRectF(position.x(), position.y() - item.ascent(), item.width(),
                                item.ascent() + item.descent());
        operation.inkRect = QFontMetricsF(operation.font).tightBoundingRect(operation.text).translated(position);
        if (placement) {
            operation.position = placement->layoutToCaller.map(operation.position);
            operation.rect = placement->layoutToCaller.mapRect(operation.rect);
            operation.inkRect = placement->layoutToCaller.mapRect(operation.inkRect);
            operation.transform = placement->layoutToCaller.inverted() * operation.transform;
            operation.fontPixelSize = placement->textSize;
        }
    }

    struct TextPlacement {
        QTransform layoutToCaller;
        double textSize = 0;
    };
    std::optional<TextPlacement> placement;
    std::vector<DrawingPart> parts;
    int anonymousParts = 0;

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        RecordedOperation& operation = record(RecordedOperation::Kind::image, {});
        operation.rect = target;
        operation.image = image;
        operation.sourceRect = source;
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

private:
    RecordedOperation& record(RecordedOperation::Kind kind, const QPainterPath& path) {
        operations.push_back(current_);
        RecordedOperation& operation = operations.back();
        operation.kind = kind;
        operation.path = path;
        if (!parts.empty()) operation.part = parts.back();
        return operation;
    }

    void applyClip(Qt::ClipOperation clipOperation, const QPainterPath& logicalPath) {
        const QPainterPath devicePath = current_.transform.map(logicalPath);
        switch (clipOperation) {
        case Qt::NoClip:
            current_.clipEnabled = false;
            current_.clipPath = QPainterPath();
            break;
        case Qt::ReplaceClip:
            current_.clipEnabled = true;
            current_.clipPath = devicePath;
            break;
        case Qt::IntersectClip:
            current_.clipPath = current_.clipEnabled ? current_.clipPath.intersected(devicePath) : devicePath;
            current_.clipEnabled = true;
            break;
        }
        recordClip(clipOperation, current_.clipEnabled);
    }

    void recordClip(Qt::ClipOperation clipOperation, bool enabled) {
        RecordedOperation& operation = record(RecordedOperation::Kind::clip, {});
        operation.clipOperation = clipOperation;
        operation.clipEnabled = enabled;
    }

    const RecordingPaintDevice& device_;
    RecordedOperation current_;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<Engine>(*this)) {}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const {
    return engine_.get();
}

const std::vector<RecordedOperation>& RecordingPaintDevice::operations() const {
    return engine_->operations;
}

std::vector<RecordedOperation> RecordingPaintDevice::operations(RecordedOperation::Kind kind) const {
    std::vector<RecordedOperation> result;
    for (const RecordedOperation& operation : engine_->operations) {
        if (operation.kind == kind) {
            result.push_back(operation);
        }
    }
    return result;
}

void RecordingPaintDevice::beginTextPlacement(const QTransform& layoutToCaller, double textSize) {
    engine_->placement = Engine::TextPlacement{layoutToCaller, textSize};
}

void RecordingPaintDevice::endTextPlacement() {
    engine_->placement.reset();
}

void RecordingPaintDevice::beginPart(DrawingPartKind kind, const QString& owner) {
    engine_->parts.push_back(DrawingPart{
        kind, owner.isEmpty() ? QStringLiteral("#%1").arg(++engine_->anonymousParts) : owner});
}

void RecordingPaintDevice::endPart() {
    if (!engine_->parts.empty()) engine_->parts.pop_back();
}

QStringList RecordingPaintDevice::texts() const {
    QStringList result;
    for (const RecordedOperation& operation : engine_->operations) {
        if (operation.kind == RecordedOperation::Kind::text) {
            result.append(operation.text);
        }
    }
    return result;
}

void RecordingPaintDevice::clear() {
    engine_->operations.clear();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return qRound(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / dpi_);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

}  // namespace veltrion
