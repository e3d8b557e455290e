#pragma once

#include "rendering/rect_index.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "rendering/drawing_part.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace veltrion {

// The painter state operations were drawn with. Made once whenever the
// state changes and shared by every operation drawn in it, and by the
// recordings those are handed to: immutable once made, with what Qt fills
// in on first use (a pen's dash pattern, a transform's kind) filled in,
// on a pen of its own, so that threads replaying it only read it.
struct RecordedPainterState {
    QPen pen;
    QBrush brush;
    QTransform transform;  // logical to device coordinates
    double opacity = 1.0;
    bool antialiased = false;
    bool clipEnabled = false;
    QPainterPath clipPath;  // in device coordinates; valid when clipEnabled
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints renderHints;
    QPointF brushOrigin;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QBrush background;
    // The transform the painter drew with: `transform` but for texts drawn
    // inside a text placement, whose `transform` is the caller's.
    QTransform drawnTransform;
};

// What a painter drew, in the order it drew it: a paint device whose
// engine records every operation with the painter state it was drawn with.
// Tests assert on these records instead of pixels.
//
// Geometry is recorded in the painter's logical coordinates (before
// `transform`), as the painter passed it. Texts are recorded per run with
// the font they were drawn in; the position is the run's baseline origin.
//
// DrawingTextLayout draws every text from a font 64 times larger under a
// scale back (Qt lays out only whole pixel sizes exactly). It tells this
// device so (as a DrawingStructureListener), and its texts are recorded as the caller placed them:
// `position`, `rect` and `transform` in the caller's coordinates and
// `fontPixelSize` the style's size (the QFont is the larger one drawn).
// Texts replayed from a QPicture show the larger font under the scale;
// deviceTextSize() is the glyphs' size on the device either way.
struct RecordedOperation {
    enum class Kind {
        path,      // drawPath, ellipses, arcs, polygons and polylines
        rect,      // drawRect and fillRect (one record per rectangle)
        line,      // drawLine (one record per line), in path() too
        point,     // drawPoint (one record per point)
        text,      // a run of text
        image,     // drawImage (pixmaps are recorded as images)
        clip,      // the clip changed (see clipPath / clipEnabled)
    };

    RecordedOperation() = default;
    RecordedOperation(const RecordedOperation&) = default;
    RecordedOperation& operator=(const RecordedOperation&) = default;
    // A path or font moved is copied, which only counts one more user of
    // its data and cannot throw: said so, a growing list of records moves
    // them instead of copying each.
    RecordedOperation(RecordedOperation&&) noexcept = default;
    RecordedOperation& operator=(RecordedOperation&&) noexcept = default;
    ~RecordedOperation() = default;
    // clip: how the clip changed (NoClip when clipping was switched off).
    Qt::ClipOperation clipOperation = Qt::NoClip;
    Kind kind = Kind::path;

    QRectF rect;          // rect: the rectangle; image: the target; text: the run's box
    QPointF position;     // text: baseline origin; point: the point
    QString text;         // text: the run's characters
    QFont font;           // text: the font as drawn
    double fontPixelSize = 0;  // text: the glyphs' size in logical units (fontPixelSize())
    QImage image;         // image: the source image (or the drawn part of it)
    QRectF sourceRect;    // image: the source rectangle
    // text: the painted glyphs' tight box, in the same coordinates as `rect`.
    QRectF inkRect;
    // The part of the drawing this was painted for (see DrawingPartScope);
    // none outside every scope.
    std::optional<DrawingPart> part;
    // clip: the path this record set, in device coordinates (none when the
    // clip was switched off or on).
    QPainterPath clipSet;
    // Raised whenever the clip changes: operations with the same number
    // share one clip.
    int clipState = 0;
    // text: the position the run was drawn at, before a text placement
    // moved it into the caller's coordinates; what a replay draws.
    QPointF drawnPosition;

    // path, rect, line, point: the shape as a path (a rectangle, line or
    // point is kept as such and made into its path when asked).
    QPainterPath path() const;
    // path: the path as recorded (its data shared with the copies of the
    // record); line: the line. What a comparison of records reads.
    const QPainterPath& recordedPath() const { return path_; }
    const QLineF& recordedLine() const { return line_; }

    // Painter state the operation was drawn with.
    const RecordedPainterState& state() const { return *state_; }
    const QPen& pen() const { return state_->pen; }
    const QBrush& brush() const { return state_->brush; }
    const QTransform& transform() const { return state_->transform; }  // logical to device coordinates
    double opacity() const { return state_->opacity; }
    bool antialiased() const { return state_->antialiased; }
    bool clipEnabled() const { return state_->clipEnabled; }
    const QPainterPath& clipPath() const { return state_->clipPath; }  // valid when clipEnabled
    QPainter::CompositionMode compositionMode() const { return state_->compositionMode; }
    QPainter::RenderHints renderHints() const { return state_->renderHints; }
    const QPointF& brushOrigin() const { return state_->brushOrigin; }
    Qt::BGMode backgroundMode() const { return state_->backgroundMode; }
    const QBrush& background() const { return state_->background; }
    // text: the transform the run was drawn with; what a replay draws.
    const QTransform& drawnTransform() const { return state_->drawnTransform; }

    // text: the size of the glyphs on the device (fontPixelSize scaled by
    // the transform); with an identity transform at the start of painting,
    // the size a DrawingTextStyle asked for.
    double deviceTextSize() const;

    // The recorded shape's bounds in device coordinates (path, rect, line,
    // point, image), for quick geometric assertions.
    QRectF deviceBounds() const;

    // Where the operation may change pixels, in device coordinates, with
    // room to spare: the stroke's width with its joins and caps, a text's
    // run and ink boxes with a margin, antialiased edges, within the clip.
    // Empty for a clip record; an infinite rectangle when the bounds are
    // not finite.
    QRectF paintedBounds() const;

private:
    friend class RecordingPaintDevice;
    friend class IndexedRecording;
    static const std::shared_ptr<const RecordedPainterState>& initialState();

    QPainterPath path_;  // path
    QLineF line_;        // line
    std::shared_ptr<const RecordedPainterState> state_ = initialState();
};

// Whether two pens are equal with their reals bit for bit (Qt compares a
// custom dash offset fuzzily).
bool samePenBits(const QPen& a, const QPen& b);

// Whether two operations were recorded with the same painter state, bit
// for bit, their clip numbering aside (a clip path counts as the same only
// where both are empty or share their data).
bool sameRecordedState(const RecordedOperation& a, const RecordedOperation& b);

// A QPaintDevice of a given size and resolution whose paint engine records
// operations. The DPI (96 unless given) decides how QPainter turns point
// sizes into pixels, as on any device.
class RecordingPaintDevice : public QPaintDevice, public DrawingStructureListener {
public:
    explicit RecordingPaintDevice(QSize size = QSize(1000, 1000), int dpi = 96);
    ~RecordingPaintDevice() override;

    RecordingPaintDevice(const RecordingPaintDevice&) = delete;
    RecordingPaintDevice& operator=(const RecordingPaintDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    // Everything recorded since construction or the last clear(), in order.
    const std::vector<RecordedOperation>& operations() const;
    // Only the operations of one kind, in order.
    std::vector<RecordedOperation> operations(RecordedOperation::Kind kind) const;
    // Runs drawn inside a text placement are recorded in the caller's
    // coordinates; operations inside a part carry its mark.
    void beginTextPlacement(const QTransform& layoutToCaller, double textSize) override;
    void endTextPlacement() override;
    void beginPart(DrawingPartKind kind, const QString& owner) override;
    void endPart() override;

    // The characters of every text record, in order (a layout whose text
    // mixes fonts may give several runs).
    QStringList texts() const;
    void clear();
    // Hands the recorded operations over, leaving none.
    std::vector<RecordedOperation> takeOperations();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class PlainRecordingPaintDevice;
    class Engine;
    QSize size_;
    int dpi_;
    std::unique_ptr<Engine> engine_;
};

// Records what RecordingPaintDevice records, but is no listener: painting
// code sees a plain device, as it sees a picture, marks no parts and draws
// exactly what it draws there. For recordings made only to be replayed.
class PlainRecordingPaintDevice : public QPaintDevice {
public:
    explicit PlainRecordingPaintDevice(QSize size = QSize(1000, 1000), int dpi = 96) : recording_(size, dpi) {}

    QPaintEngine* paintEngine() const override { return recording_.paintEngine(); }
    // Hands the recorded operations over, leaving none.
    std::vector<RecordedOperation> takeOperations() { return recording_.takeOperations(); }
    // Room for `count` operations in all, made at once: a recording about
    // as long as an earlier one then grows without moving what it holds.
    void reserveOperations(std::size_t count);

    // Where the recording stands: how many operations it holds, and the
    // state the next one is recorded with, as the painter last passed it on
    // (after a save() or restore() of the painter, all of its state).
    std::size_t operationCount() const;
    RecordedOperation recordingState() const;
    // Appends copies of `operations`, recorded by another plain recording
    // from the state `from` (its recordingState() then) without changing
    // the clip, as drawing them again here would record them: each takes
    // this recording's clip numbering. False, appending nothing, where the
    // painter holds state it has not passed on yet, where this recording's
    // state is not `from`, or where the operations change or left the clip.
    bool appendRecorded(std::span<const RecordedOperation> operations, const RecordedOperation& from);

protected:
    int metric(PaintDeviceMetric metric) const override { return recording_.metric(metric); }

private:
    RecordingPaintDevice recording_;
};

// A recording indexed by where its operations paint, so that a part of it
// can be replayed without visiting the rest: replaying the operations that
// meet a rectangle gives there the pixels of replaying them all.
//
// Immutable once made; replays may run on several threads at once: what
// Qt fills in on first use (a pen's dash pattern, a transform's kind) is
// filled in when an operation's painter state is recorded (see
// RecordedPainterState), and each replay draws from its own copies of the
// paths and fonts.
//
// Replays onto any device: a raster device gets each text's glyphs as laid
// out at its first replay, a vector device (a PDF) the text itself; texts
// keep the size they were recorded at whatever the device's resolution. A
// canvas clipped by its owner stays clipped: recorded clips apply within
// its clip.
class IndexedRecording {
public:
    explicit IndexedRecording(std::vector<RecordedOperation> operations);
    ~IndexedRecording();
    IndexedRecording(const IndexedRecording&) = delete;
    IndexedRecording& operator=(const IndexedRecording&) = delete;

    const std::vector<RecordedOperation>& operations() const { return operations_; }
    // The union of the operations' painted bounds (device coordinates).
    QRectF bounds() const { return bounds_; }
    // Whether every operation paints within bounds() (false when one's
    // painted bounds are not finite).
    bool bounded() const { return bounded_; }
    // The indexes of the operations whose painted bounds meet `area`
    // (device coordinates, edges included), ascending.
    std::vector<std::uint32_t> operationsMeeting(const QRectF& area) const;

    // Replays the operations meeting `area`, in their recorded order and
    // with their recorded state, onto `painter`, whose world transform maps
    // the recording's device coordinates to the target. The painter's state
    // is restored afterwards.
    void replay(QPainter& painter, const QRectF& area) const;
    void replayAll(QPainter& painter) const;

private:
    void replayOperations(QPainter& painter, const std::vector<std::uint32_t>& indexes) const;

    std::vector<RecordedOperation> operations_;
    std::vector<QRectF> operationBounds_;
    QRectF bounds_;
    bool bounded_ = true;
    // The painted bounds of the operations that paint (all but clips),
    // filed once, so that a question about an area looks only at the
    // operations near it; `indexed_` names the operation of each entry.
    RectIndex index_;
    std::vector<std::uint32_t> indexed_;
    // For each clip state, the clip records whose paths, set one after the
    // other, give its clip: what a vector device is given, as it was drawn.
    std::unordered_map<int, std::vector<std::uint32_t>> clipSteps_;
    // The glyphs of each text run, laid out at its first replay and drawn
    // from then on without laying the run out again.
    struct ShapedText;
    // Each text is shaped once, by whichever replay reaches it first; a
    // flag read without the lock tells the others it is done (a once flag
    // a text would cost a system call at every first replay).
    std::unique_ptr<std::atomic<bool>[]> shapedReady_;
    mutable std::mutex shaping_;
    std::unique_ptr<ShapedText[]> shaped_;
};

}  // namespace veltrion
