#include "rendering/recording_paint_device.h"

#include "rendering/raster_device.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_fonts.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"
#include "utils/same_bits.h"

#include <QFontMetricsF>
#include <QHash>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace veltrion {

QRectF RecordedOperation::deviceBounds() const {
    switch (kind) {
    case Kind::rect:
    case Kind::image:
        return transform().mapRect(rect);
    case Kind::text:
        return transform().mapRect(rect);
    case Kind::clip:
        return clipPath().boundingRect();
    case Kind::path:
    case Kind::line:
    case Kind::point:
        break;
    }
    return transform().map(path()).boundingRect();
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const QRectF kEverywhere(QPointF(-kInfinity, -kInfinity), QPointF(kInfinity, kInfinity));

// The rectangle of a path's points and control points, read element by
// element: a path's cached bounds are written on first use, which threads
// sharing the path must not race on.
QRectF controlPoints(const QPainterPath& path) {
    const int count = path.elementCount();
    if (count == 0) return {};
    double left = kInfinity, top = kInfinity, right = -kInfinity, bottom = -kInfinity;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        left = std::min(left, element.x);
        right = std::max(right, element.x);
        top = std::min(top, element.y);
        bottom = std::max(bottom, element.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Closed intervals: a zero-sized rectangle (a point, a level line) still
// meets what it touches.
bool meets(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// A copy that shares no data with `path`: the raster engine caches on the
// path it draws, which threads replaying the same record must not share.
QPainterPath ownCopy(const QPainterPath& path) {
    QPainterPath copy;
    copy.addPath(path);
    copy.setFillRule(path.fillRule());
    return copy;
}

// A pen equal to `pen` that shares nothing with it, with the dash pattern
// Qt works out at the first stroke already worked out: the raster engine
// asks a dashed pen for its pattern at every stroke, and a pen fills its
// pattern in on the first ask, which threads replaying the same record
// must not race on. Reads nothing the original fills in on demand (a
// custom pattern is set, never worked out).
QPen unsharedPen(const QPen& pen) {
    QPen copy(pen.brush(), pen.widthF(), pen.style(), pen.capStyle(), pen.joinStyle());
    copy.setMiterLimit(pen.miterLimit());
    copy.setCosmetic(pen.isCosmetic());
    if (pen.style() == Qt::CustomDashLine) copy.setDashPattern(pen.dashPattern());
    copy.setDashOffset(pen.dashOffset());
    static_cast<void>(copy.dashPattern());
    return copy;
}

// The paths a line and a point stand for: from the start to the end,
// which a path leaves out when it is the start again (always for a point)
// or not a usable point.
QPainterPath recordedLinePath(const QLineF& line) {
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    return path;
}

// Whether recordedLinePath(line) reaches the end, without making the path for an
// end of ordinary coordinates.
bool lineReachesEnd(const QLineF& line) {
    const auto ordinary = [](double value) { return std::abs(value) < 1e100; };
    if (ordinary(line.x2()) && ordinary(line.y2())) return !(line.p2() == line.p1());
    return recordedLinePath(line).elementCount() >= 2;
}

// controlPoints(recordedLinePath(line)), without the path.
QRectF lineControlPoints(const QLineF& line) {
    if (!lineReachesEnd(line)) return QRectF(line.p1(), line.p1());
    return QRectF(QPointF(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                  QPointF(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())));
}

}  // namespace

namespace {

bool sameStateBits(const QPointF& a, const QPointF& b) { return sameBits(a, b); }

bool sameStateBits(const QTransform& a, const QTransform& b) {
    return sameBits(a.m11(), b.m11()) && sameBits(a.m12(), b.m12()) && sameBits(a.m13(), b.m13()) &&
           sameBits(a.m21(), b.m21()) && sameBits(a.m22(), b.m22()) && sameBits(a.m23(), b.m23()) &&
           sameBits(a.m31(), b.m31()) && sameBits(a.m32(), b.m32()) && sameBits(a.m33(), b.m33());
}

// Every field of the painter state, bit for bit.
bool sameStateBits(const RecordedPainterState& a, const RecordedPainterState& b) {
    if (&a == &b) return true;
    // Paths element by element: comparing them with == works out their
    // bounds, which a path writes into the data its copies share.
    return samePenBits(a.pen, b.pen) && a.brush == b.brush && sameStateBits(a.transform, b.transform) &&
           sameBits(a.opacity, b.opacity) && a.antialiased == b.antialiased &&
           a.clipEnabled == b.clipEnabled && sameElements(a.clipPath, b.clipPath) &&
           a.compositionMode == b.compositionMode && a.renderHints == b.renderHints &&
           sameStateBits(a.brushOrigin, b.brushOrigin) &&
           a.backgroundMode == b.backgroundMode && a.background == b.background &&
           sameStateBits(a.drawnTransform, b.drawnTransform);
}

}  // namespace

bool samePenBits(const QPen& a, const QPen& b) {
    // Copies of one pen share its data: nothing more to compare (a pen is
    // nothing but the pointer to it).
    static_assert(sizeof(QPen) == sizeof(void*));
    if (std::memcmp(&a, &b, sizeof(QPen)) == 0) return true;
    return a == b && sameBits(a.widthF(), b.widthF()) && sameBits(a.miterLimit(), b.miterLimit()) &&
           sameBits(a.dashOffset(), b.dashOffset());
}

// The state a record was drawn with; the clip number is the recording's
// own.
bool sameRecordedState(const RecordedOperation& a, const RecordedOperation& b) {
    return sameStateBits(a.state(), b.state());
}

const std::shared_ptr<const RecordedPainterState>& RecordedOperation::initialState() {
    static const std::shared_ptr<const RecordedPainterState> state = [] {
        auto made = std::make_shared<RecordedPainterState>();
        static_cast<void>(made->transform.type());
        static_cast<void>(made->drawnTransform.type());
        return made;
    }();
    return state;
}

QPainterPath RecordedOperation::path() const {
    switch (kind) {
    case Kind::rect: {
        QPainterPath rectangle;
        rectangle.addRect(rect);
        return rectangle;
    }
    case Kind::line:
        return recordedLinePath(line_);
    case Kind::point:
        return recordedLinePath(QLineF(position, position));
    case Kind::path:
    case Kind::text:
    case Kind::image:
    case Kind::clip:
        break;
    }
    return path_;
}

QRectF RecordedOperation::paintedBounds() const {
    QRectF logical;
    double deviceMargin = 2;  // antialiased edges
    switch (kind) {
    case Kind::clip:
        return {};
    case Kind::image:
        logical = rect.normalized();
        break;
    case Kind::text: {
        // Glyphs may reach a little past their tight box (hinting,
        // antialiasing, synthetic bold).
        const double margin = 0.25 * std::max(fontPixelSize, 1.0);
        logical = rect.normalized().united(inkRect.normalized()).adjusted(-margin, -margin, margin, margin);
        break;
    }
    case Kind::path:
    case Kind::rect:
    case Kind::line:
    case Kind::point: {
        logical = kind == Kind::rect    ? rect.normalized()
                  : kind == Kind::line  ? lineControlPoints(line_)
                  : kind == Kind::point ? QRectF(position, position)
                                        : controlPoints(path_);
        const QPen& pen = state_->pen;
        if (pen.style() != Qt::NoPen) {
            // A miter may reach out as far as its limit in pen widths; a
            // square cap half a width diagonally.
            const double reach = std::max(1.0, pen.joinStyle() == Qt::MiterJoin ? pen.miterLimit() : 1.0);
            if (pen.isCosmetic()) {
                deviceMargin += std::max(1.0, pen.widthF()) * reach;
            } else {
                const double width = pen.widthF() * reach;
                logical.adjust(-width, -width, width, width);
            }
        }
        break;
    }
    }
    QRectF device =
        state_->transform.mapRect(logical).adjusted(-deviceMargin, -deviceMargin, deviceMargin, deviceMargin);
    if (!isFiniteRect(device)) return kEverywhere;
    if (state_->clipEnabled) {
        const QRectF clip = controlPoints(state_->clipPath).adjusted(-1, -1, 1, 1);
        if (isFiniteRect(clip)) device = device & clip;
        if (device.isEmpty()) return QRectF(device.topLeft(), QSizeF(0, 0));
    }
    return device;
}

double RecordedOperation::deviceTextSize() const {
    return fontPixelSize * std::sqrt(std::abs(transform().determinant()));
}

namespace {

// A run's tight ink box at the origin. A drawing repeats its texts (a
// dimension text hundreds of times), and measuring one lays it out again:
// memoised per thread by the characters and the font's key (fonts are
// per-thread objects in Qt, and the memo needs no lock this way).
QRectF tightTextBox(const QFont& font, const QString& fontKey, const QString& text) {
    thread_local QHash<QString, QHash<QString, QRectF>> memo;
    QHash<QString, QRectF>& ofFont = memo[fontKey];
    if (const auto found = ofFont.constFind(text); found != ofFont.constEnd()) return *found;
    if (ofFont.size() > 20000) ofFont.clear();
    const QRectF box = QFontMetricsF(font).tightBoundingRect(text);
    ofFont.insert(text, box);
    return box;
}

}  // namespace

class RecordingPaintDevice::Engine final : public QPaintEngine {
public:
    explicit Engine(const RecordingPaintDevice& device)
        : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    std::vector<RecordedOperation> operations;

    bool begin(QPaintDevice*) override {
        changing() = RecordedPainterState();
        // What QPainter starts with, without telling the engine.
        current_.renderHints = QPainter::TextAntialiasing;
        clipState_ = 0;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags == 0) return;
        RecordedPainterState& current = changing();
        if (flags & DirtyPen) {
            current.pen = state.pen();
        }
        if (flags & DirtyBrush) {
            current.brush = state.brush();
        }
        if (flags & DirtyTransform) {
            current.transform = state.transform();
        }
        if (flags & DirtyOpacity) {
            current.opacity = state.opacity();
        }
        if (flags & DirtyHints) {
            current.antialiased = state.renderHints().testFlag(QPainter::Antialiasing);
            current.renderHints = state.renderHints();
        }
        if (flags & DirtyBrushOrigin) {
            current.brushOrigin = state.brushOrigin();
        }
        if (flags & DirtyBackgroundMode) {
            current.backgroundMode = state.backgroundMode();
        }
        if (flags & DirtyBackground) {
            current.background = state.backgroundBrush();
        }
        if (flags & DirtyCompositionMode) {
            current.compositionMode = state.compositionMode();
        }
        if (flags & DirtyClipEnabled) {
            current.clipEnabled = state.isClipEnabled();
            recordClip(Qt::NoClip);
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

    void drawPath(const QPainterPath& path) override { record(RecordedOperation::Kind::path).path_ = path; }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) record(RecordedOperation::Kind::rect).rect = rects[i];
    }
    using QPaintEngine::drawRects;

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) record(RecordedOperation::Kind::line).line_ = lines[i];
    }
    using QPaintEngine::drawLines;

    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) record(RecordedOperation::Kind::point).position = points[i];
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
        record(RecordedOperation::Kind::path).path_ = std::move(path);
    }
    using QPaintEngine::drawPolygon;

    void drawTextItem(const QPointF& position, const QTextItem& item) override {
        RecordedOperation& operation = record(RecordedOperation::Kind::text);
        operation.position = position;
        operation.text = item.text();
        operation.font = item.font();
        operation.fontPixelSize = fontPixelSize(operation.font);
        operation.rect = QRectF(position.x(), position.y() - item.ascent(), item.width(),
                                item.ascent() + item.descent());
        operation.inkRect =
            tightTextBox(operation.font, fontKey(operation.font), operation.text).translated(position);
        operation.drawnPosition = position;
        if (placement) {
            operation.state_ = placedState();
            operation.position = placement->layoutToCaller.map(operation.position);
            operation.rect = placement->layoutToCaller.mapRect(operation.rect);
            operation.inkRect = placement->layoutToCaller.mapRect(operation.inkRect);
            operation.fontPixelSize = placement->textSize;
        }
    }

    struct TextPlacement {
        QTransform layoutToCaller;
        double textSize = 0;
    };
    void setPlacement(std::optional<TextPlacement> next) {
        placement = std::move(next);
        placed_.reset();
    }
    std::optional<TextPlacement> placement;
    std::vector<DrawingPart> parts;
    int anonymousParts = 0;

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        RecordedOperation& operation = record(RecordedOperation::Kind::image);
        operation.rect = target;
        operation.image = image;
        operation.sourceRect = source;
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    // The state the next operation would be recorded with, as a record
    // carrying it and the clip number.
    RecordedOperation recordingState() {
        RecordedOperation state;
        state.state_ = sharedState();
        state.clipState = clipState_;
        return state;
    }

    bool appendRecorded(std::span<const RecordedOperation> recorded, const RecordedOperation& from) {
        // State the painter has not passed on yet would be passed on (and
        // a clip change recorded) at the next drawing, after the copies
        // instead of before them.
        if (state != nullptr && state->state() != 0) return false;
        if (placement || !parts.empty() || !sameStateBits(*sharedState(), from.state())) return false;
        for (const RecordedOperation& operation : recorded) {
            if (operation.kind == RecordedOperation::Kind::clip || operation.clipState != from.clipState ||
                operation.part) {
                return false;
            }
        }
        for (const RecordedOperation& operation : recorded) {
            operations.push_back(operation);
            operations.back().clipState = clipState_;
        }
        return true;
    }

private:
    // A font's key, which is written out anew at each ask: a recording
    // draws its texts in a few fonts, whose keys are kept.
    const QString& fontKey(const QFont& font) {
        for (const auto& [known, key] : fontKeys_)
            if (known == font) return key;
        if (fontKeys_.size() >= 8) fontKeys_.erase(fontKeys_.begin());
        return fontKeys_.emplace_back(font, font.key()).second;
    }

    // The state to change: operations recorded from now on get a record of
    // their own.
    RecordedPainterState& changing() {
        shared_.reset();
        placed_.reset();
        return current_;
    }

    // The current state as operations share it, made at the first
    // operation drawn in it.
    const std::shared_ptr<const RecordedPainterState>& sharedState() {
        if (!shared_) {
            auto made = std::make_shared<RecordedPainterState>(current_);
            if (!ownPen_ || !(ownPen_->first == current_.pen))
                ownPen_.emplace(current_.pen, unsharedPen(current_.pen));
            made->pen = ownPen_->second;
            made->drawnTransform = made->transform;
            static_cast<void>(made->transform.type());
            static_cast<void>(made->drawnTransform.type());
            shared_ = std::move(made);
        }
        return shared_;
    }

    // The current state for a text drawn inside the text placement: its
    // transform the caller's.
    const std::shared_ptr<const RecordedPainterState>& placedState() {
        if (!placed_) {
            auto made = std::make_shared<RecordedPainterState>(*sharedState());
            made->transform = placement->layoutToCaller.inverted() * made->drawnTransform;
            static_cast<void>(made->transform.type());
            placed_ = std::move(made);
        }
        return placed_;
    }

    RecordedOperation& record(RecordedOperation::Kind kind) {
        // Copied from a blank record: a default QFont asks the application
        // for its font under a lock.
        RecordedOperation& operation = operations.emplace_back(blank_);
        operation.kind = kind;
        operation.state_ = sharedState();
        operation.clipState = clipState_;
        if (!parts.empty()) operation.part = parts.back();
        return operation;
    }

    void applyClip(Qt::ClipOperation clipOperation, const QPainterPath& logicalPath) {
        RecordedPainterState& current = changing();
        const QPainterPath devicePath = current.transform.map(logicalPath);
        switch (clipOperation) {
        case Qt::NoClip:
            current.clipEnabled = false;
            current.clipPath = QPainterPath();
            break;
        case Qt::ReplaceClip:
            current.clipEnabled = true;
            current.clipPath = devicePath;
            break;
        case Qt::IntersectClip:
            current.clipPath = current.clipEnabled ? current.clipPath.intersected(devicePath) : devicePath;
            current.clipEnabled = true;
            break;
        }
        recordClip(clipOperation, devicePath);
    }

    void recordClip(Qt::ClipOperation clipOperation, const QPainterPath& devicePath = {}) {
        ++clipState_;
        RecordedOperation& operation = record(RecordedOperation::Kind::clip);
        operation.clipSet = devicePath;
        operation.clipOperation = clipOperation;
    }

    const RecordingPaintDevice& device_;
    RecordedPainterState current_;
    int clipState_ = 0;
    std::shared_ptr<const RecordedPainterState> shared_;
    std::shared_ptr<const RecordedPainterState> placed_;
    // The last pen recorded and the recording's own copy of it.
    std::optional<std::pair<QPen, QPen>> ownPen_;
    std::vector<std::pair<QFont, QString>> fontKeys_;
    const RecordedOperation blank_;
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
    engine_->setPlacement(Engine::TextPlacement{layoutToCaller, textSize});
}

void RecordingPaintDevice::endTextPlacement() {
    engine_->setPlacement(std::nullopt);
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

std::vector<RecordedOperation> RecordingPaintDevice::takeOperations() {
    return std::exchange(engine_->operations, {});
}

std::size_t PlainRecordingPaintDevice::operationCount() const {
    return recording_.engine_->operations.size();
}

RecordedOperation PlainRecordingPaintDevice::recordingState() const {
    return recording_.engine_->recordingState();
}

void PlainRecordingPaintDevice::reserveOperations(std::size_t count) { recording_.engine_->operations.reserve(count); }

bool PlainRecordingPaintDevice::appendRecorded(std::span<const RecordedOperation> operations,
                                               const RecordedOperation& from) {
    return recording_.engine_->appendRecorded(operations, from);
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

// --- Indexed recording.

// A text run's glyphs as the painter's own text drawing lays them out (on
// one line, in the direction of the painter that first replayed it),
// relative to the run's baseline origin; not usable when the run needs
// more than its font (a fallback font) or draws lines of its own
// (underline, overline, strike-out).
struct IndexedRecording::ShapedText {
    bool usable = false;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

namespace {

void shapeTextAfresh(const QString& text, const QFont& font, Qt::LayoutDirection direction, QList<quint32>& glyphs,
                     QList<QPointF>& positions, bool& usable) {
    if (text.isEmpty() || font.underline() || font.overline() || font.strikeOut()) return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e7);
    layout.endLayout();
    if (!line.isValid() || line.textLength() != text.size()) return;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().rawFont() != QRawFont::fromFont(font)) return;
    glyphs = runs.front().glyphIndexes();
    positions = runs.front().positions();
    const QPointF origin(line.x(), line.y() + line.ascent());
    for (QPointF& position : positions) position -= origin;
    usable = true;
}

// A text's glyphs and positions depend on its characters, its font and
// the direction only; a drawing replayed after an edit holds nearly every
// text it held before. Memoised per thread (fonts are per-thread objects
// in Qt, and the memo needs no lock this way).
struct RecordedRunKey {
    QString text;
    QString font;
    Qt::LayoutDirection direction;
    bool operator==(const RecordedRunKey&) const = default;
};

struct RecordedRunKeyHash {
    std::size_t operator()(const RecordedRunKey& key) const noexcept {
        return qHashMulti(0, key.text, key.font, int(key.direction));
    }
};

struct ShapedRun {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    bool usable = false;
};

void shapeText(const QString& text, const QFont& font, const QString& fontKey, Qt::LayoutDirection direction,
               QList<quint32>& glyphs, QList<QPointF>& positions, bool& usable) {
    thread_local std::unordered_map<RecordedRunKey, ShapedRun, RecordedRunKeyHash> memo;
    RecordedRunKey key{text, fontKey, direction};
    if (const auto found = memo.find(key); found != memo.end()) {
        glyphs = found->second.glyphs;
        positions = found->second.positions;
        usable = found->second.usable;
        return;
    }
    ShapedRun run;
    shapeTextAfresh(text, font, direction, run.glyphs, run.positions, run.usable);
    glyphs = run.glyphs;
    positions = run.positions;
    usable = run.usable;
    if (memo.size() > 20000) memo.clear();
    memo.emplace(std::move(key), std::move(run));
}

// A copy of `font` that shares nothing with it. Qt keeps the font engine a
// font was last used with in the data its copies share, and swaps it when
// a copy is used on another thread: a recording's fonts (shared by its
// operations and by every thread replaying it) are therefore never handed
// to Qt, only copies of a replay's own, made by changing a copy (which
// detaches it from the shared data) and changing it back.
QFont unsharedFont(const QFont& font) {
    QFont copy(font);
    const QFont::StyleStrategy strategy = copy.styleStrategy();
    copy.setStyleStrategy(strategy == QFont::PreferDefault ? QFont::PreferBitmap : QFont::PreferDefault);
    copy.setStyleStrategy(strategy);
    return copy;
}

// A recorded font as one replay draws it: a copy of its own, and the raw
// font of that copy once a glyph run asks for it.
struct ReplayFont {
    explicit ReplayFont(const QFont& font) : recorded(font), own(unsharedFont(font)) {}
    const QRawFont& raw() {
        if (!rawFont) rawFont = QRawFont::fromFont(own);
        return *rawFont;
    }
    const QString& key() {
        if (!ownKey) ownKey = own.key();
        return *ownKey;
    }
    QFont recorded;
    QFont own;
    std::optional<QRawFont> rawFont;
    std::optional<QString> ownKey;
};

// A run drawn with its baseline origin at `position`, laid out without a
// device as the recording's texts are: the glyphs keep the size they were
// recorded at on every device, and a PDF gets the characters.
void drawLaidOutText(QPainter& painter, QPointF position, const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setNumColumns(text.size());
    layout.endLayout();
    if (!line.isValid()) return;
    line.setPosition(QPointF(0, 0));
    layout.draw(&painter, position - QPointF(line.x(), line.ascent()));
}

}  // namespace

IndexedRecording::~IndexedRecording() = default;

IndexedRecording::IndexedRecording(std::vector<RecordedOperation> operations)
    : operations_(std::move(operations)),
      shapedReady_(std::make_unique<std::atomic<bool>[]>(operations_.size())),
      shaped_(std::make_unique<ShapedText[]>(operations_.size())) {
    operationBounds_.reserve(operations_.size());
    // The clip records each clip is made of: a clip set anew begins a
    // list, one set within the clip in force goes on with it, and one
    // switched off or on again keeps it.
    std::vector<std::uint32_t> steps;
    bool clipEnabled = false;
    for (std::size_t index = 0; index < operations_.size(); ++index) {
        const RecordedOperation& operation = operations_[index];
        if (operation.kind != RecordedOperation::Kind::clip) continue;
        const auto entry = static_cast<std::uint32_t>(index);
        if (operation.clipOperation == Qt::ReplaceClip ||
            (operation.clipOperation == Qt::IntersectClip && !clipEnabled)) {
            steps.assign(1, entry);
        } else if (operation.clipOperation == Qt::IntersectClip) {
            steps.push_back(entry);
        }
        clipEnabled = operation.clipEnabled();
        if (clipEnabled) clipSteps_[operation.clipState] = steps;
    }
    for (const RecordedOperation& operation : operations_) {
        operationBounds_.push_back(operation.paintedBounds());
        const QRectF& painted = operationBounds_.back();
        if (operation.kind == RecordedOperation::Kind::clip) continue;
        if (!isFiniteRect(painted)) {
            bounded_ = false;
            continue;
        }
        bounds_ = bounds_.isNull() ? painted : bounds_.united(painted);
    }
    if (bounds_.isNull()) bounds_ = QRectF(0, 0, 0, 0);
    std::vector<QRectF> painting;
    for (std::size_t index = 0; index < operations_.size(); ++index) {
        if (operations_[index].kind == RecordedOperation::Kind::clip) continue;
        indexed_.push_back(static_cast<std::uint32_t>(index));
        painting.push_back(operationBounds_[index]);
    }
    index_ = RectIndex(painting);
}

std::vector<std::uint32_t> IndexedRecording::operationsMeeting(const QRectF& area) const {
    std::vector<std::uint32_t> result;
    const QRectF query = area.normalized();
    // The index hands over every operation that may meet the area, once
    // each and in recorded order.
    index_.forEachNear(query, 0, [&](std::size_t entry, const QRectF& painted) {
        if (meets(painted, query)) result.push_back(indexed_[entry]);
    });
    return result;
}

void IndexedRecording::replay(QPainter& painter, const QRectF& area) const {
    replayOperations(painter, operationsMeeting(area));
}

void IndexedRecording::replayAll(QPainter& painter) const {
    std::vector<std::uint32_t> all;
    all.reserve(operations_.size());
    for (std::size_t index = 0; index < operations_.size(); ++index)
        if (operations_[index].kind != RecordedOperation::Kind::clip) all.push_back(static_cast<std::uint32_t>(index));
    replayOperations(painter, all);
}

void IndexedRecording::replayOperations(QPainter& painter, const std::vector<std::uint32_t>& indexes) const {
    const PainterStateScope state(painter);
    const QTransform base = painter.worldTransform();
    // A canvas clipped by its owner keeps its clip: a recorded clip (in
    // device coordinates, the whole clip the operation was drawn with) is
    // set within it, and dropped by restoring the canvas's own.
    const bool canvasClipped = painter.hasClipping();
    bool clipSaved = false;
    std::optional<int> clipState;
    const bool pixels = paintsPixels(painter);
    // The fonts of this replay, copies of the recorded ones that share
    // nothing with them, as this thread draws them: a drawing alternates
    // between a few fonts, each looked up once.
    std::vector<ReplayFont> fonts;
    // The state and transform last handed to the painter: operations
    // drawn in one state share its record, and the painter is given it
    // once for them.
    const RecordedPainterState* given = nullptr;
    const QTransform* givenTransform = nullptr;
    for (const std::uint32_t index : indexes) {
        const RecordedOperation& operation = operations_[index];
        const RecordedPainterState& recorded = *operation.state_;
        if (clipState != operation.clipState) {
            clipState = operation.clipState;
            // Saving and restoring around the clip changes the rest of the
            // painter's state too.
            given = nullptr;
            givenTransform = nullptr;
            if (clipSaved) {
                painter.restore();
                clipSaved = false;
            }
            if (recorded.clipEnabled) {
                painter.save();
                clipSaved = true;
                // Recorded in device coordinates.
                painter.setTransform(base);
                const auto steps = clipSteps_.find(operation.clipState);
                if (!pixels && steps != clipSteps_.end() && !steps->second.empty()) {
                    // A vector device keeps every path set, as it was set.
                    bool first = true;
                    for (const std::uint32_t step : steps->second) {
                        painter.setClipPath(ownCopy(operations_[step].clipSet),
                                            first && !canvasClipped ? Qt::ReplaceClip : Qt::IntersectClip);
                        first = false;
                    }
                } else {
                    painter.setClipPath(ownCopy(recorded.clipPath),
                                        canvasClipped ? Qt::IntersectClip : Qt::ReplaceClip);
                }
            }
        }
        if (given != &recorded) {
            if (painter.renderHints() != recorded.renderHints) {
                painter.setRenderHints(~QPainter::RenderHints(), false);
                painter.setRenderHints(recorded.renderHints);
            }
            painter.setPen(recorded.pen);
            painter.setBrush(recorded.brush);
            painter.setBrushOrigin(recorded.brushOrigin);
            painter.setOpacity(recorded.opacity);
            painter.setCompositionMode(recorded.compositionMode);
            painter.setBackgroundMode(recorded.backgroundMode);
            painter.setBackground(recorded.background);
            given = &recorded;
        }
        const bool text = operation.kind == RecordedOperation::Kind::text;
        const QTransform& transform = text ? recorded.drawnTransform : recorded.transform;
        if (givenTransform != &transform) {
            painter.setTransform(transform * base);
            givenTransform = &transform;
        }
        switch (operation.kind) {
        case RecordedOperation::Kind::path:
            painter.drawPath(ownCopy(operation.path_));
            break;
        case RecordedOperation::Kind::rect:
            painter.drawRect(operation.rect);
            break;
        case RecordedOperation::Kind::line:
            if (lineReachesEnd(operation.line_)) painter.drawLine(operation.line_);
            break;
        case RecordedOperation::Kind::point:
            painter.drawPoint(operation.position);
            break;
        case RecordedOperation::Kind::text: {
            auto font = std::find_if(fonts.begin(), fonts.end(),
                                     [&](const ReplayFont& known) { return known.recorded == operation.font; });
            if (font == fonts.end()) font = fonts.insert(fonts.end(), ReplayFont(operation.font));
            if (!pixels) {
                // A vector device gets the text itself, laid out from the
                // recorded font as the recording drew it.
                drawLaidOutText(painter, operation.drawnPosition, operation.text, font->own);
                given = nullptr;  // a layout may leave its own pen behind
                givenTransform = nullptr;
                break;
            }
            ShapedText& shaped = shaped_[index];
            if (!shapedReady_[index].load(std::memory_order_acquire)) {
                const std::lock_guard lock(shaping_);
                if (!shapedReady_[index].load(std::memory_order_relaxed)) {
                    shaped.direction = painter.layoutDirection();
                    shapeText(operation.text, font->own, font->key(), shaped.direction, shaped.glyphs,
                              shaped.positions, shaped.usable);
                    shapedReady_[index].store(true, std::memory_order_release);
                }
            }
            if (shaped.usable && painter.layoutDirection() == shaped.direction) {
                QGlyphRun run;
                run.setRawFont(font->raw());
                run.setGlyphIndexes(shaped.glyphs);
                run.setPositions(shaped.positions);
                painter.drawGlyphRun(operation.drawnPosition, run);
            } else {
                drawLaidOutText(painter, operation.drawnPosition, operation.text, font->own);
                given = nullptr;
                givenTransform = nullptr;
            }
            break;
        }
        case RecordedOperation::Kind::image:
            painter.drawImage(operation.rect, operation.image, operation.sourceRect);
            break;
        case RecordedOperation::Kind::clip:
            break;
        }
    }
    if (clipSaved) painter.restore();
}

}  // namespace veltrion
