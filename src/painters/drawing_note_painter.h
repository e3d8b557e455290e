#pragma once

#include "rendering/production_drawing_painter.h"
#include "rendering/drawing_text.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace veltrion {

class DrawingNote;

// A note's text laid out in lines no wider than a width (broken at spaces,
// and at line breaks of the text), each line centred in the widest.
class CentredNoteText {
public:
    CentredNoteText() = default;
    CentredNoteText(const QString& text, const DrawingTextStyle& style, double maxWidth);

    const std::vector<DrawingTextLayout>& lines() const { return lines_; }
    double width() const { return width_; }
    double height() const { return height_; }
    QSizeF size() const { return {width_, height_}; }
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    std::vector<DrawingTextLayout> lines_;
    double width_ = 0;
    double height_ = 0;
};

// A note text laid out as CentredNoteText(text, style, maxWidth) lays it
// out, from a memo shared by all threads (bounded; keyed on the text, every
// field of the style and the width, the reals by their bits): a drawing
// prepares its notes anew at every edit, nearly all of them unchanged.
std::shared_ptr<const CentredNoteText> centredNoteText(const QString& text, const DrawingTextStyle& style,
                                                       double maxWidth);

// A drawing note laid out in production units: a text box, a leader from
// the box to the anchor and an arrow head at the anchor. Immutable; shared
// by pointer and compared by identity.
struct PreparedDrawingNote {
    QString noteId;
    QPointF anchor;
    QPointF textBoxOrigin;
    QRectF boxRect;
    QRectF textRect;
    QPointF leaderStart;
    QPointF leaderEnd;
    QPointF arrowTip;
    QPointF arrowLeft;
    QPointF arrowRight;
    QRectF visualBounds;
    CentredNoteText textPainter;

    // The closed arrow head triangle.
    QPainterPath arrowPath() const;
};

using PreparedDrawingNotes = std::vector<std::shared_ptr<const PreparedDrawingNote>>;

// Where a line from the centre of `box` toward `target` leaves the box; the
// middle of the bottom edge when the target is the centre.
QPointF boxEdgeToward(const QRectF& box, QPointF target);

// Lays out the notes of one cable run against the raw cable rectangle (in
// production units) and the raw cut length in millimetres, in the order
// given. Invalid notes (blank or repeated id, another run, blank text,
// values or geometry not finite) are left out; an unusable frame gives no
// notes at all. Nothing is raised.
PreparedDrawingNotes prepareDrawingNotes(std::span<const DrawingNote> notes, const QString& cableRunId,
                                         const QRectF& rawCableRect, double rawCutLengthMm);

// Paints the notes in list order, in production units.
void paintPreparedDrawingNotes(QPainter& canvas, const PreparedDrawingNotes& notes);

// The notes shown while the user drags one: none outside a drag. Belongs to
// the drawing view; the note layer repaints on every change.
class DrawingNotePreviewNotifier final : public QObject {
    Q_OBJECT
public:
    explicit DrawingNotePreviewNotifier(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<PreparedDrawingNotes>& value() const { return value_; }
    void setValue(std::optional<PreparedDrawingNotes> value);

Q_SIGNALS:
    void changed();

private:
    std::optional<PreparedDrawingNotes> value_;
};

// What the note layers of one preview notifier show when painted on the
// thread that holds this, for as long as it lives: `notes` in place of the
// notifier's value (the layers' own prepared notes when none). The UI
// thread writes the preview on every move of a drag; work it hands to
// another thread captures the preview as it was when the work started and
// paints under this, so that the worker never reads the notifier.
// Scopes nest; the innermost one of a notifier counts.
class DrawingNotePreviewCapture final {
public:
    DrawingNotePreviewCapture(const DrawingNotePreviewNotifier* notifier, std::optional<PreparedDrawingNotes> notes);
    ~DrawingNotePreviewCapture();
    DrawingNotePreviewCapture(const DrawingNotePreviewCapture&) = delete;
    DrawingNotePreviewCapture& operator=(const DrawingNotePreviewCapture&) = delete;

    // The innermost capture of `notifier` on this thread, if any.
    static const DrawingNotePreviewCapture* of(const DrawingNotePreviewNotifier* notifier);
    const std::optional<PreparedDrawingNotes>& notes() const { return notes_; }

private:
    const DrawingNotePreviewNotifier* notifier_;
    std::optional<PreparedDrawingNotes> notes_;
    const DrawingNotePreviewCapture* outer_;
};

// The layer that adds the drawing notes on top of the layer below.
class DrawingNotePainter final : public ProductionDrawingPainter {
public:
    static constexpr double kMaximumScale = 1.5;
    static constexpr double kPadding = 12;

    // inner must not be null; the preview notifier may be.
    DrawingNotePainter(std::shared_ptr<const ProductionDrawingPainter> inner, PreparedDrawingNotes preparedNotes,
                       std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview = {});

    const std::shared_ptr<const ProductionDrawingPainter>& inner() const { return inner_; }
    const PreparedDrawingNotes& preparedNotes() const { return preparedNotes_; }
    const std::shared_ptr<DrawingNotePreviewNotifier>& drawingNotePreview() const { return drawingNotePreview_; }

    // The preview's notes while it holds a list, else the prepared ones;
    // under a capture of the preview on this thread, what it captured.
    const PreparedDrawingNotes& effectivePreparedNotes() const;

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;
    // The layer below and the prepared notes; never the preview, so that
    // the fit of the drawing stays put during a drag.
    QRectF productionVisualBounds() const override;
    QSizeF productionLogicalSize() const override;
    // The preview notifier: every change of the preview repaints the layer.
    QObject* repaintNotifier() const override { return drawingNotePreview_.get(); }

private:
    std::shared_ptr<const ProductionDrawingPainter> inner_;
    PreparedDrawingNotes preparedNotes_;
    std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview_;
    mutable std::once_flag boundsOnce_;
    mutable QRectF bounds_;
};

}  // namespace veltrion
