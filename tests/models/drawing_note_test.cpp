/*
 * Exercises drawing notes and the separate check over a list of them. Building a note accepts any
 * text or number, and problems come to light when the list is validated against the primary run id
 * and the raw cable length. The check collects issues by kind, in the order first found, and
 * reports each kind once however many notes share it. Notes draw their ids from a numbered
 * allocator, so the expected numbers need it to start afresh for each test.
 */
#include "models/drawing_note.h"

#include "models/stable_id_allocator.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using NoteIssue = DrawingNoteValidationIssue;

// Returns the issues as an ordered vector, so comparisons check the order and also that no kind is
// repeated.
std::vector<NoteIssue> noteIssuesOf(const DrawingNoteValidation& validation) {
    return validation.issues().values();
}

TEST(DrawingNote, DefaultsPlaceTheTextBoxRightOfAndAboveTheAnchor) {
    const DrawingNote note(QStringLiteral("cable_run_1"));
    EXPECT_EQ(note.id(), QStringLiteral("drawing_note_1"));
    EXPECT_EQ(note.cableRunId(), QStringLiteral("cable_run_1"));
    EXPECT_EQ(note.text(), QString());
    EXPECT_EQ(note.anchorPositionMm(), 0.0);
    EXPECT_EQ(note.anchorTransverseOffsetMm(), 0.0);
    EXPECT_EQ(note.textBoxOffsetXMm(), 40.0);
    EXPECT_EQ(note.textBoxOffsetYMm(), -20.0);
    // Numbering runs across notes of different runs and does not restart for each run.
    EXPECT_EQ(DrawingNote(QStringLiteral("r")).id(), QStringLiteral("drawing_note_2"));
}

TEST(DrawingNote, AcceptsAnyValuesAndReservesGivenIds) {
    // The constructor refuses nothing: a blank run id, a blank text, NaN and infinity are all
    // stored. This lets a faulty note be loaded and then reported by the validation.
    const DrawingNote note(QStringLiteral(" "), {.id = QStringLiteral("drawing_note_1"),
                                                 .text = QStringLiteral("  "),
                                                 .anchorPositionMm = nan,
                                                 .textBoxOffsetYMm = -inf});
    EXPECT_EQ(note.id(), QStringLiteral("drawing_note_1"));
    // Has to use isnan, because NaN does not compare equal even to itself.
    EXPECT_TRUE(std::isnan(note.anchorPositionMm()));
    // The id given above counts as reserved, so the generator skips number 1.
    EXPECT_EQ(DrawingNote(QStringLiteral("r")).id(), QStringLiteral("drawing_note_2"));
}

TEST(DrawingNote, CopyKeepsIdAndUnchangedFields) {
    const DrawingNote note(QStringLiteral("run"), {.text = QStringLiteral("Label here"),
                                                   .anchorPositionMm = 12.5,
                                                   .anchorTransverseOffsetMm = 3});
    // Only the two named values change. The transverse offset stays at 3 and the vertical text box
    // offset at its default of -20.
    const DrawingNote moved = note.copyWith({.anchorPositionMm = 30, .textBoxOffsetXMm = -5});
    EXPECT_EQ(moved.id(), note.id());
    EXPECT_EQ(moved.text(), QStringLiteral("Label here"));
    EXPECT_EQ(moved.cableRunId(), QStringLiteral("run"));
    EXPECT_EQ(moved.anchorPositionMm(), 30.0);
    EXPECT_EQ(moved.anchorTransverseOffsetMm(), 3.0);
    EXPECT_EQ(moved.textBoxOffsetXMm(), -5.0);
    EXPECT_EQ(moved.textBoxOffsetYMm(), -20.0);
    EXPECT_NE(moved, note);

    const DrawingNote same = note.copyWith();
    EXPECT_EQ(same, note);
    EXPECT_EQ(hashValue(same), hashValue(note));
    EXPECT_EQ(note.copyWith({.cableRunId = QStringLiteral("other")}).cableRunId(),
              QStringLiteral("other"));
    // Copies do not use up allocator numbers.
    EXPECT_EQ(DrawingNote(QStringLiteral("run")).id(), QStringLiteral("drawing_note_2"));
}

TEST(DrawingNote, EqualityIsNumericSoNotANumberMatchesOnlyItself) {
    const DrawingNote note(QStringLiteral("run"), {.textBoxOffsetXMm = nan});
    // True although the offset is NaN, so comparing a note with itself cannot rest on its numbers
    // alone.
    EXPECT_TRUE(note == note);
    // A plain copy of the same note is unequal, since NaN differs from NaN. Equality cannot show
    // that a note with such a value is unchanged.
    EXPECT_FALSE(note == note.copyWith());
    const DrawingNote zero(QStringLiteral("run"), {.id = QStringLiteral("n"), .anchorPositionMm = 0.0});
    const DrawingNote negativeZero(QStringLiteral("run"),
                                   {.id = QStringLiteral("n"), .anchorPositionMm = -0.0});
    EXPECT_EQ(zero, negativeZero);
    // 0.0 and -0.0 are equal but have different bits. A hash taken over the raw bits would break
    // the rule that equal notes have equal hashes.
    EXPECT_EQ(hashValue(zero), hashValue(negativeZero));
}

TEST(DrawingNoteValidation, NoNotesAreValidWhateverTheRawLength) {
    // Without notes there is nothing to place on the cable, so neither the NaN length nor the
    // empty run id is reported.
    EXPECT_TRUE(validateDrawingNotes({}, QString(), nan).isValid());
    EXPECT_TRUE(validateDrawingNotes({}, QStringLiteral("run"), -1).isValid());
}

TEST(DrawingNoteValidation, ReportsIssuesInTheOrderFirstFound) {
    const DrawingNote note(QStringLiteral("run"), {.text = QStringLiteral("Text")});
    // The length is checked before the notes, hence its issue comes first. The note itself is
    // sound but belongs to "run", which is not the empty primary id.
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note}, QString(), nan)),
              (std::vector<NoteIssue>{NoteIssue::rawCableLengthNotFinite, NoteIssue::cableRunIsNotPrimary}));
    // A length of zero is accepted, while -0.5 below is already negative.
    EXPECT_TRUE(validateDrawingNotes({note}, QStringLiteral("run"), 0).isValid());
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note}, QStringLiteral("run"), -0.5)),
              std::vector<NoteIssue>{NoteIssue::rawCableLengthNegative});
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note}, QStringLiteral("run"), inf)),
              std::vector<NoteIssue>{NoteIssue::rawCableLengthNotFinite});

    // The id holds a space and an ideographic space, the text a no-break space. Both must count as
    // blank, so the test for blanks has to know Unicode white space and not just the ASCII kind.
    const DrawingNote broken(QStringLiteral(""), {.id = QStringLiteral(" \u3000"),
                                                  .text = QStringLiteral("\u00A0"),
                                                  .anchorPositionMm = nan,
                                                  .anchorTransverseOffsetMm = inf,
                                                  .textBoxOffsetXMm = -inf,
                                                  .textBoxOffsetYMm = nan});
    // The sound first note adds nothing. The broken one has an empty run id, which is reported as
    // blank and not also as differing from the primary run.
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note, broken}, QStringLiteral("run"), 100)),
              (std::vector<NoteIssue>{NoteIssue::idBlank, NoteIssue::textBlank, NoteIssue::cableRunIdBlank,
                                  NoteIssue::anchorPositionNotFinite,
                                  NoteIssue::anchorTransverseOffsetNotFinite,
                                  NoteIssue::textBoxOffsetXNotFinite, NoteIssue::textBoxOffsetYNotFinite}));
}

TEST(DrawingNoteValidation, DuplicateIdsCountOnlyAmongNonBlankIds) {
    const auto note = [](const QString& id) {
        return DrawingNote(QStringLiteral("run"), {.id = id, .text = QStringLiteral("t")});
    };
    // The id "a" occurs three times, which makes two repeats but a single issue.
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note("a"), note("b"), note("a"), note("a")},
                                            QStringLiteral("run"), 10)),
              std::vector<NoteIssue>{NoteIssue::duplicateId});
    // Two blank ids are equal as well, yet they are reported as blank and not as duplicates.
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({note(""), note("")}, QStringLiteral("run"), 10)),
              std::vector<NoteIssue>{NoteIssue::idBlank});
    // IDs are compared exactly, untrimmed.
    EXPECT_TRUE(validateDrawingNotes({note("a"), note(" a")}, QStringLiteral("run"), 10).isValid());
}

TEST(DrawingNoteValidation, RunIdMustEqualThePrimaryRunIdExactly) {
    // The run id is compared without trimming, so " run " does not match "run".
    const DrawingNote padded(QStringLiteral(" run "), {.text = QStringLiteral("t")});
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({padded}, QStringLiteral("run"), 10)),
              std::vector<NoteIssue>{NoteIssue::cableRunIsNotPrimary});
    // This run id equals the primary one, but being blank it is still refused. Matching does not
    // excuse a blank id.
    const DrawingNote blankPrimary(QStringLiteral(" "), {.text = QStringLiteral("t")});
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({blankPrimary}, QStringLiteral(" "), 10)),
              std::vector<NoteIssue>{NoteIssue::cableRunIdBlank});
    // A blank primary id has no issue of its own. It shows up through the note, whose run "x" does
    // not match it.
    const DrawingNote onOtherRun(QStringLiteral("x"), {.text = QStringLiteral("t")});
    EXPECT_EQ(noteIssuesOf(validateDrawingNotes({onOtherRun}, QStringLiteral("  "), 10)),
              std::vector<NoteIssue>{NoteIssue::cableRunIsNotPrimary});
}

}  // namespace
}  // namespace veltrion
