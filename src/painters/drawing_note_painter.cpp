/*
 * Lays out the notes attached to a cable run and paints them over another drawing. Notes given in
 * millimetres are first turned into prepared geometry in drawing units, with text layouts taken
 * from a memo shared by all threads. The painter then draws its inner drawing and, on top, one set
 * of notes: a set captured on this thread, the live preview, or its own. Its bounds are worked out
 * once, from its own notes.
 */
#include "painters/drawing_note_painter.h"

#include "rendering/drawing_part.h"

#include "models/drawing_note.h"
#include "painters/cable_cross_section_painter.h"
#include "painters/production_viewport_transform.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace veltrion {
namespace {

// Wrapping width of the text alone; a line that fills it gives a box of 240 + 2 * 8 = 256.
constexpr double kTextMaxWidth = 240;
constexpr double kBoxPaddingX = 8;
constexpr double kBoxPaddingY = 6;
constexpr double kBoxRadius = 3;
// The arrow head reaches 9 back from the anchor and is 2 * 4 = 8 wide at its base.
constexpr double kArrowLength = 9;
constexpr double kArrowHalfWidth = 4;

// The box is sized from text measured in this style, so a change here moves box edges and leaders
// too.
DrawingTextStyle noteTextStyle() {
    DrawingTextStyle style;
    style.color = argbColor(0xFF24313B);
    style.size = 12;
    style.weight = 500;
    style.heightFactor = 1.25;
    return style;
}

// Works out the geometry of one note, where u is drawing units per millimetre. With r.left() at
// 100 and u at 0.5, a position of 400 mm puts the anchor at x = 300, and a box offset of 40 mm
// moves the box's top left corner 20 further right. Returns null if a coordinate overflows.
std::shared_ptr<const PreparedDrawingNote> prepareNote(const DrawingNote& note, const QRectF& r, double u,
                                                       double centreY) {
    const QPointF anchor(r.left() + note.anchorPositionMm() * u, centreY + note.anchorTransverseOffsetMm() * u);
    const QPointF origin = anchor + QPointF(note.textBoxOffsetXMm() * u, note.textBoxOffsetYMm() * u);
    // Finite millimetres can still overflow once multiplied by u, so the products are checked
    // again.
    if (!isFinitePoint(anchor) || !isFinitePoint(origin)) return nullptr;

    auto prepared = std::make_shared<PreparedDrawingNote>();
    prepared->noteId = note.id();
    prepared->anchor = anchor;
    prepared->textBoxOrigin = origin;
    prepared->textPainter = *centredNoteText(note.text(), noteTextStyle(), kTextMaxWidth);
    const QSizeF textSize = prepared->textPainter.size();
    // Text of 100 by 30 gives a box of 116 by 42.
    prepared->boxRect = QRectF(origin, QSizeF(textSize.width() + 2 * kBoxPaddingX,
                                              textSize.height() + 2 * kBoxPaddingY));
    const QPointF centre = prepared->boxRect.center();
    prepared->textRect = QRectF(centre - QPointF(textSize.width() / 2, textSize.height() / 2), textSize);

    prepared->leaderStart = boxEdgeToward(prepared->boxRect, anchor);
    const QPointF toAnchor = anchor - prepared->leaderStart;
    const double length = std::hypot(toAnchor.x(), toAnchor.y());
    // The length is zero when the anchor lies exactly where the leader leaves the box; the arrow
    // then points down instead of dividing by zero.
    const QPointF direction = length > 0 ? toAnchor / length : QPointF(0, 1);
    const QPointF normal(-direction.y(), direction.x());
    // For a downward direction (0, 1) the base lies 9 above the anchor and the normal is (-1, 0),
    // which puts arrowLeft 4 to the left and arrowRight 4 to the right.
    const QPointF base = anchor - kArrowLength * direction;
    prepared->arrowLeft = base + kArrowHalfWidth * normal;
    prepared->arrowRight = base - kArrowHalfWidth * normal;
    prepared->leaderEnd = anchor;
    prepared->arrowTip = anchor;

    // Growing the leader's span by 1 covers half of its 1.25 wide stroke and gives thickness to a
    // horizontal or vertical leader. The last growth by 1 does the same for the box outline.
    QRectF bounds = rectUnion(prepared->boxRect, inflatedRect(spannedRect(prepared->leaderStart, anchor), 1));
    bounds = rectUnion(bounds, spannedRect(prepared->arrowLeft, prepared->arrowRight));
    bounds = rectUnion(bounds, QRectF(anchor - QPointF(1, 1), QSizeF(2, 2)));
    prepared->visualBounds = inflatedRect(bounds, 1);
    // Adding sizes to very large finite coordinates can still overflow, hence this last check.
    if (!isFiniteRect(prepared->visualBounds)) return nullptr;
    return prepared;
}

// What a note text's layout reads: the text, the style (the reals by
// their bits, so that no two layouts that could differ share an entry)
// and the width.
struct NoteTextKey {
    QString text;
    DrawingTextStyle style;
    double maxWidth = 0;
};

// By bits, 0.0 and -0.0 are different, while a NaN equals itself, so a key holding one can be
// found again.
quint64 bitsOf(double value) { return std::bit_cast<quint64>(value); }

// Whether heightFactor is set is compared apart from its value, so an unset factor is not taken
// for a set 0.
bool operator==(const NoteTextKey& a, const NoteTextKey& b) {
    const DrawingTextStyle& s = a.style;
    const DrawingTextStyle& t = b.style;
    return a.text == b.text && bitsOf(a.maxWidth) == bitsOf(b.maxWidth) && s.color == t.color &&
           bitsOf(s.size) == bitsOf(t.size) && s.weight == t.weight && s.italic == t.italic &&
           bitsOf(s.letterSpacing) == bitsOf(t.letterSpacing) && s.heightFactor.has_value() == t.heightFactor.has_value() &&
           bitsOf(s.heightFactor.value_or(0)) == bitsOf(t.heightFactor.value_or(0)) && s.shaped == t.shaped;
}

// Must only hash what operator== compares, or equal keys could get different hashes. An unset
// heightFactor hashes like -1; such a clash costs one more comparison and cannot mix up entries.
struct NoteTextKeyHash {
    std::size_t operator()(const NoteTextKey& key) const {
        const DrawingTextStyle& s = key.style;
        return qHashMulti(0, key.text, bitsOf(key.maxWidth), static_cast<quint64>(s.color.rgba64()), bitsOf(s.size), s.weight,
                          s.italic, bitsOf(s.letterSpacing), bitsOf(s.heightFactor.value_or(-1)), s.shaped);
    }
};

// Entries at most: far more notes than a drawing holds.
constexpr std::size_t kMemoisedNoteTexts = 4096;

}  // namespace

// Looks the layout up under the lock, builds it unlocked if missing, then locks again to store it.
// Callers share an immutable layout.
std::shared_ptr<const CentredNoteText> centredNoteText(const QString& text, const DrawingTextStyle& style,
                                                       double maxWidth) {
    static std::mutex mutex;
    static std::unordered_map<NoteTextKey, std::shared_ptr<const CentredNoteText>, NoteTextKeyHash> memo;
    NoteTextKey key{text, style, maxWidth};
    {
        const std::lock_guard lock(mutex);
        if (const auto found = memo.find(key); found != memo.end()) return found->second;
    }
    // Laid out unlocked: another thread may lay the same text out meanwhile,
    // and either equal layout may be kept.
    auto laidOut = std::make_shared<const CentredNoteText>(text, style, maxWidth);
    const std::lock_guard lock(mutex);
    // A full memo is emptied as a whole. Layouts already handed out live on through their shared
    // pointers.
    if (memo.size() >= kMemoisedNoteTexts) memo.clear();
    // If another thread stored the same text first, try_emplace leaves that entry in place and its
    // layout is returned, so later callers share one object.
    return memo.try_emplace(std::move(key), std::move(laidOut)).first->second;
}

CentredNoteText::CentredNoteText(const QString& text, const DrawingTextStyle& style, double maxWidth) {
    // Line breaks in the text start new lines; each paragraph wraps at
    // spaces on its own.
    for (const QString& paragraph : text.split(u'\n')) {
        const WrappedDrawingText wrapped(paragraph, style, maxWidth);
        for (const DrawingTextLayout& line : wrapped.lines()) {
            lines_.push_back(line);
            width_ = std::max(width_, line.width());
            height_ += line.height();
        }
    }
}

void CentredNoteText::paint(QPainter& painter, QPointF topLeft) const {
    double y = topLeft.y();
    for (const DrawingTextLayout& line : lines_) {
        // Centres each line in the widest one: a line of 60 in a width of 100 starts 20 to the
        // right.
        line.paint(painter, QPointF(topLeft.x() + (width_ - line.width()) / 2, y));
        y += line.height();
    }
}

QPainterPath PreparedDrawingNote::arrowPath() const {
    QPainterPath path(arrowTip);
    path.lineTo(arrowLeft);
    path.lineTo(arrowRight);
    path.closeSubpath();
    return path;
}

// Finds where the ray from the box centre towards the target crosses the edge. A target inside the
// box still gives a point on the edge, beyond the target.
QPointF boxEdgeToward(const QRectF& box, QPointF target) {
    const QPointF centre = box.center();
    const double dx = target.x() - centre.x();
    const double dy = target.y() - centre.y();
    // A target at the centre has no direction; the middle of the bottom edge stands in.
    if (dx == 0 && dy == 0) return QPointF(centre.x(), box.bottom());
    // A zero component sets no limit of its own.
    double factor = std::numeric_limits<double>::infinity();
    if (dx != 0) factor = std::min(factor, box.width() / 2 / std::abs(dx));
    if (dy != 0) factor = std::min(factor, box.height() / 2 / std::abs(dy));
    // The smaller factor belongs to the edge met first. For a box of 116 by 42 and a target 200
    // right and 100 down, 58 / 200 = 0.29 and 21 / 100 = 0.21, so the ray leaves through the
    // bottom edge, 42 right of the centre.
    return centre + QPointF(dx, dy) * factor;
}

// Keeps the order of the input, which is also the painting order. Notes that can't be placed are
// left out without an error, so the result may be shorter than the input but holds no null
// entries; painting relies on that.
PreparedDrawingNotes prepareDrawingNotes(std::span<const DrawingNote> notes, const QString& cableRunId,
                                         const QRectF& rawCableRect, double rawCutLengthMm) {
    const QRectF& r = rawCableRect;
    // The comparisons are written as negations so that NaN fails them too.
    if (cableRunId.trimmed().isEmpty() || !std::isfinite(rawCutLengthMm) || !(rawCutLengthMm > 0) ||
        !(r.left() < r.right()) || !(r.top() < r.bottom()) || !std::isfinite(r.width()) || !(r.width() > 0))
        return {};

    // Ids are counted over all notes before filtering by cable run, so two notes with one id are
    // both dropped even if they belong to different runs.
    QHash<QString, int> idCounts;
    for (const DrawingNote& note : notes) ++idCounts[note.id()];

    // One scale serves both directions: a rectangle 600 wide for a cut length of 1200 mm gives 0.5
    // units per millimetre, along the cable and across it.
    const double u = r.width() / rawCutLengthMm;
    const double centreY = r.top() + r.height() / 2;
    PreparedDrawingNotes prepared;
    for (const DrawingNote& note : notes) {
        if (note.id().trimmed().isEmpty() || idCounts.value(note.id()) != 1) continue;
        if (note.cableRunId() != cableRunId || note.text().trimmed().isEmpty()) continue;
        if (!std::isfinite(note.anchorPositionMm()) || !std::isfinite(note.anchorTransverseOffsetMm()) ||
            !std::isfinite(note.textBoxOffsetXMm()) || !std::isfinite(note.textBoxOffsetYMm()))
            continue;
        if (auto laidOut = prepareNote(note, r, u, centreY)) prepared.push_back(std::move(laidOut));
    }
    return prepared;
}

void paintPreparedDrawingNotes(QPainter& canvas, const PreparedDrawingNotes& notes) {
    if (notes.empty()) return;
    // The notes' lines share one font for the paint.
    const TextLayoutReuseScope reusedTexts;
    // Keeps the pen and other painter settings changed below from reaching whatever is painted
    // next.
    const PainterStateScope state(canvas);
    prepareDrawingPainter(canvas);
    const QColor leaderColour = argbColor(0xFF455A64);
    for (const auto& note : notes) {
        // Each note is a part of its own: notes may lie on each other.
        const DrawingPartScope part(canvas, DrawingPartKind::note, QStringLiteral("note ") + note->noteId);
        QPainterPath box;
        box.addRoundedRect(note->boxRect, kBoxRadius, kBoxRadius);
        canvas.fillPath(box, argbColor(0xFFFDFEFE));
        canvas.strokePath(box, strokePen(argbColor(0xFF7B8790), 1));
        // The leader comes after the box and the text comes last, so neither the box fill nor the
        // leader can cover the text.
        canvas.setPen(strokePen(leaderColour, 1.25));
        canvas.drawLine(note->leaderStart, note->leaderEnd);
        canvas.fillPath(note->arrowPath(), leaderColour);
        note->textPainter.paint(canvas, note->textRect.topLeft());
    }
}

// Stores the value before emitting, so a slot that reads it gets the new notes. The signal is sent
// even if the value is equal to the old one; an empty optional ends the preview.
void DrawingNotePreviewNotifier::setValue(std::optional<PreparedDrawingNotes> value) {
    value_ = std::move(value);
    Q_EMIT changed();
}

DrawingNotePainter::DrawingNotePainter(std::shared_ptr<const ProductionDrawingPainter> inner,
                                       PreparedDrawingNotes preparedNotes,
                                       std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview)
    : inner_(std::move(inner)), preparedNotes_(std::move(preparedNotes)),
      drawingNotePreview_(std::move(drawingNotePreview)) {
    Q_ASSERT(inner_);
}

namespace {
// The innermost preview capture of this thread.
thread_local const DrawingNotePreviewCapture* innermostNotePreviewCapture = nullptr;
}  // namespace

// Captures form a stack on each thread, linked through outer_. They must be destroyed on the
// thread that made them and in reverse order, as scoped locals are, because the destructor just
// puts the outer one back.
DrawingNotePreviewCapture::DrawingNotePreviewCapture(const DrawingNotePreviewNotifier* notifier,
                                                     std::optional<PreparedDrawingNotes> notes)
    : notifier_(notifier), notes_(std::move(notes)), outer_(innermostNotePreviewCapture) {
    innermostNotePreviewCapture = this;
}

DrawingNotePreviewCapture::~DrawingNotePreviewCapture() { innermostNotePreviewCapture = outer_; }

const DrawingNotePreviewCapture* DrawingNotePreviewCapture::of(const DrawingNotePreviewNotifier* notifier) {
    // Searches from the innermost capture outwards, so a nested capture for the same notifier
    // hides the outer one.
    for (const DrawingNotePreviewCapture* capture = innermostNotePreviewCapture; capture; capture = capture->outer_)
        if (capture->notifier_ == notifier) return capture;
    return nullptr;
}

// Returns a reference and not a copy, so whatever holds the chosen set must outlive its use.
const PreparedDrawingNotes& DrawingNotePainter::effectivePreparedNotes() const {
    if (!drawingNotePreview_) return preparedNotes_;
    // A capture wins over the live value even when it holds no notes: it then stands for no
    // preview, and the painter's own notes are used.
    if (const DrawingNotePreviewCapture* captured = DrawingNotePreviewCapture::of(drawingNotePreview_.get()))
        return captured->notes() ? *captured->notes() : preparedNotes_;
    if (drawingNotePreview_->value()) return *drawingNotePreview_->value();
    return preparedNotes_;
}

void DrawingNotePainter::paint(QPainter& canvas, QSizeF size) const {
    paintFittedProduction(*this, canvas, size, productionVisualBounds(), kMaximumScale, kPadding);
}

bool DrawingNotePainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    const auto* old = dynamic_cast<const DrawingNotePainter*>(&previous);
    // Notes prepared afresh are new objects and count as a change even if they look the same. A
    // new preview value isn't seen here; it is announced by the notifier's changed signal.
    return !old || old->inner_ != inner_ || old->preparedNotes_ != preparedNotes_ ||
           old->drawingNotePreview_ != drawingNotePreview_;
}

void DrawingNotePainter::paintProductionLogical(QPainter& canvas) const {
    // The drawing below and the notes are one paint: texts it records again
    // and again (cavity numbers, dimension values) are shaped once or twice.
    const TextLayoutReuseScope reusedTexts;
    inner_->paintProductionLogical(canvas);
    paintPreparedDrawingNotes(canvas, effectivePreparedNotes());
}

QRectF DrawingNotePainter::productionVisualBounds() const {
    // The inner drawing's bounds record it: asked for at the first use.
    std::call_once(boundsOnce_, [this] {
        QRectF bounds = inner_->productionVisualBounds();
        // Only the painter's own notes count, so the bounds stay fixed while a preview moves a
        // note about.
        for (const auto& note : preparedNotes_) bounds = rectUnion(bounds, note->visualBounds);
        bounds_ = bounds;
    });
    return bounds_;
}

QSizeF DrawingNotePainter::productionLogicalSize() const { return productionVisualBounds().size(); }

}  // namespace veltrion
