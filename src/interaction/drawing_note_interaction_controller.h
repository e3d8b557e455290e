#pragma once

#include "models/drawing_note.h"
#include "painters/drawing_note_painter.h"
#include "painters/production_viewport_transform.h"
#include "utils/enum_info.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

enum class DrawingNoteHitType { anchor, textBox };

template <>
struct EnumInfo<DrawingNoteHitType> {
    static constexpr std::string_view typeName = "DrawingNoteHitType";
    static constexpr std::array<std::string_view, 2> names{"anchor", "textBox"};
};

struct DrawingNoteHit {
    QString noteId;
    DrawingNoteHitType type;

    friend bool operator==(const DrawingNoteHit&, const DrawingNoteHit&) = default;
};

// A running drag: what is dragged, where it began and the note after the
// last accepted update. Immutable.
struct DrawingNoteDragState {
    QString noteId;
    DrawingNoteHitType hitType;
    DrawingNote initialNote;
    std::shared_ptr<const PreparedDrawingNote> preparedNote;
    QPointF startPoint;
    DrawingNote currentNote;
    QRectF rawCableBounds;
    double rawCutLengthMm;

    DrawingNoteDragState copyWith(const DrawingNote& current) const;
};

// Hit tests and drags of one drawn cable run's notes in production units.
// Changes nothing itself: a drag answers updated note values, which the
// drawing view previews and commits. Only notes that validate, have a
// unique id and whose prepared geometry agrees exactly with their stored
// values can be hit or dragged; every operation answers none or false for
// missing or non-finite input and raises nothing.
class DrawingNoteInteractionController {
public:
    DrawingNoteInteractionController(std::vector<DrawingNote> notes, PreparedDrawingNotes preparedNotes,
                                     std::optional<QString> cableRunId, const QRectF& rawCableBounds,
                                     double rawCutLengthMm);

    // Raw cable width per millimetre, or none without valid raw geometry.
    std::optional<double> productionUnitsPerMm() const;

    // Anchors (within 10 screen pixels) before boxes, the note painted last
    // first; boxes include their left and top edges only.
    std::optional<DrawingNoteHit> hitTest(QPointF point, const ProductionViewportTransform& transform,
                                          double zoom) const;

    bool beginDrag(const QString& noteId, QPointF startPoint, DrawingNoteHitType hitType);
    // The note with the pointer at `point`, always computed from the initial
    // note and the start point.
    std::optional<DrawingNote> updateDrag(QPointF point);
    std::optional<DrawingNote> finishDrag();
    void cancelDrag();

    const std::optional<DrawingNoteDragState>& dragState() const { return dragState_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::vector<DrawingNote>& notes() const { return notes_; }
    const PreparedDrawingNotes& preparedNotes() const { return preparedNotes_; }

private:
    bool hasValidRawGeometry() const;
    void indexSnapshot();
    bool preparedMatchesNote(const DrawingNote& note, const PreparedDrawingNote& prepared) const;
    QPointF expectedAnchor(const DrawingNote& note, double unitsPerMm) const;

    std::optional<QString> cableRunId_;
    QRectF rawCableBounds_;
    double rawCutLengthMm_;
    std::vector<DrawingNote> notes_;
    PreparedDrawingNotes preparedNotes_;
    QHash<QString, DrawingNote> notesById_;
    QHash<QString, std::shared_ptr<const PreparedDrawingNote>> preparedNotesById_;
    std::optional<DrawingNoteDragState> dragState_;
};

}  // namespace veltrion
