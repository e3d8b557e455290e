/*
 * Creates, copies and compares drawing notes and checks a whole list of them. Construction and
 * copying accept any text and number, so faulty values stay in the note until validateDrawingNotes
 * turns them into issues. That check walks the list once and gathers issues in a set, which tells
 * what is wrong but not in which note.
 */
#include "models/drawing_note.h"

#include "models/stable_id_allocator.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <QSet>

#include <cmath>

namespace veltrion {

DrawingNote::DrawingNote(QString cableRunId, DrawingNoteOptions options)
    : id_(ids().resolve(options.id)),
      cableRunId_(std::move(cableRunId)),
      text_(std::move(options.text)),
      anchorPositionMm_(options.anchorPositionMm),
      anchorTransverseOffsetMm_(options.anchorTransverseOffsetMm),
      textBoxOffsetXMm_(options.textBoxOffsetXMm),
      textBoxOffsetYMm_(options.textBoxOffsetYMm) {}

StableIdAllocator& DrawingNote::ids() {
    // One allocator serves all notes; it is created on first use.
    static StableIdAllocator allocator(QStringLiteral("drawing_note"));
    return allocator;
}

// Only an absent change keeps the current value: an empty text or a zero position that is given
// does replace it. The ID cannot be changed here.
DrawingNote DrawingNote::copyWith(const DrawingNoteCopyOptions& changes) const {
    return DrawingNote(changes.cableRunId.value_or(cableRunId_),
                       {
                           .id = id_,
                           .text = changes.text.value_or(text_),
                           .anchorPositionMm = changes.anchorPositionMm.value_or(anchorPositionMm_),
                           .anchorTransverseOffsetMm =
                               changes.anchorTransverseOffsetMm.value_or(anchorTransverseOffsetMm_),
                           .textBoxOffsetXMm = changes.textBoxOffsetXMm.value_or(textBoxOffsetXMm_),
                           .textBoxOffsetYMm = changes.textBoxOffsetYMm.value_or(textBoxOffsetYMm_),
                       });
}

bool operator==(const DrawingNote& a, const DrawingNote& b) {
    // Needed for not-a-number positions, which are unequal even to themselves: without this line
    // such a note would not equal itself.
    if (&a == &b) return true;
    return a.id_ == b.id_ && a.cableRunId_ == b.cableRunId_ && a.text_ == b.text_ &&
           a.anchorPositionMm_ == b.anchorPositionMm_ &&
           a.anchorTransverseOffsetMm_ == b.anchorTransverseOffsetMm_ &&
           a.textBoxOffsetXMm_ == b.textBoxOffsetXMm_ && a.textBoxOffsetYMm_ == b.textBoxOffsetYMm_;
}

std::size_t hashValue(const DrawingNote& note) {
    return hashFields(note.id(), note.cableRunId(), note.text(), note.anchorPositionMm(),
                      note.anchorTransverseOffsetMm(), note.textBoxOffsetXMm(),
                      note.textBoxOffsetYMm());
}

DrawingNoteValidation validateDrawingNotes(const std::vector<DrawingNote>& notes,
                                           const QString& primaryCableRunId,
                                           double rawCableLengthMm) {
    // A set, so three notes with blank texts still give one textBlank.
    InsertionOrderedSet<DrawingNoteValidationIssue> issues;
    if (notes.empty()) return DrawingNoteValidation(issues);

    using Issue = DrawingNoteValidationIssue;
    // The order matters: negative infinity is reported as not finite and never reaches the sign
    // test. Zero passes.
    if (!std::isfinite(rawCableLengthMm))
        issues.insert(Issue::rawCableLengthNotFinite);
    else if (rawCableLengthMm < 0)
        issues.insert(Issue::rawCableLengthNegative);

    QSet<QString> seenIds;
    for (const DrawingNote& note : notes) {
        // Blank IDs stay out of seenIds, so two notes without an ID give idBlank but not
        // duplicateId. Other IDs are compared exactly, white space included.
        if (isBlank(note.id())) {
            issues.insert(Issue::idBlank);
        } else {
            if (seenIds.contains(note.id())) issues.insert(Issue::duplicateId);
            seenIds.insert(note.id());
        }
        if (isBlank(note.text())) issues.insert(Issue::textBlank);
        // At most one run issue per note. With a blank primary ID, every note that names a run
        // counts as not on the primary one.
        if (isBlank(note.cableRunId()))
            issues.insert(Issue::cableRunIdBlank);
        else if (isBlank(primaryCableRunId) || note.cableRunId() != primaryCableRunId)
            issues.insert(Issue::cableRunIsNotPrimary);
        // Positions need only be finite; negative ones and ones beyond the raw length raise no
        // issue here.
        if (!std::isfinite(note.anchorPositionMm())) issues.insert(Issue::anchorPositionNotFinite);
        if (!std::isfinite(note.anchorTransverseOffsetMm()))
            issues.insert(Issue::anchorTransverseOffsetNotFinite);
        if (!std::isfinite(note.textBoxOffsetXMm())) issues.insert(Issue::textBoxOffsetXNotFinite);
        if (!std::isfinite(note.textBoxOffsetYMm())) issues.insert(Issue::textBoxOffsetYNotFinite);
    }
    return DrawingNoteValidation(issues);
}

}  // namespace veltrion
