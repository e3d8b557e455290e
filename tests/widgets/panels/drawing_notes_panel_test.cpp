/*
 * Drives the notes panel through its widgets against a real page and checks what reaches the
 * project. A click or key changes the panel's draft, Apply sends the draft through the page's
 * callbacks, and sync() gives the panel a fresh configuration. Changes made on the page's side
 * become visible in the panel only after sync(). The tests also follow one shared rule: a note
 * with unapplied changes in the editor cannot be dragged in the drawing.
 */
#include "widgets/panels/drawing_notes_panel.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/drawing_note_edits.h"
#include "pages/drawing_notes_callbacks.h"
#include "pages/main_page_controller.h"
#include "preferences/preference_test_stores.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// The panel over a started page (one 100 mm cable run, no notes). sync()
// hands the panel the page's configuration again, as the page's rebuild
// after each change does.
class DrawingNotesPanelTest : public ::testing::Test {
protected:
    // The page is started first, because the configuration is read from its project.
    DrawingNotesPanelTest() {
        page.start();
        panel = std::make_unique<DrawingNotesPanel>(drawingNotesPanelConfig(page));
    }

    void sync() {
        panel->setConfig(drawingNotesPanelConfig(page));
        // Widgets the panel dropped are deleted on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString runId() { return page.project().primaryCableRun()->id(); }

    template <typename T>
    T* find(const QString& key) const {
        // Looked up by object name on every call and not stored, since a sync may replace the
        // widgets. Null when there is none with that name and type.
        return panel->findChild<T*>(key);
    }
    template <typename T>
    bool shown(const QString& key) const {
        // Asks whether the widget itself is hidden. isVisible would be false for all of them, as
        // most tests never show the panel.
        T* widget = find<T>(key);
        return widget && !widget->isHidden();
    }
    QPushButton* button(const char* key) const { return find<QPushButton>(QString::fromLatin1(key)); }
    // There is no text field while no note is open, so typeText needs an open editor.
    QPlainTextEdit* textField() const { return find<QPlainTextEdit>(QStringLiteral("drawing-note-text")); }
    QLineEdit* coordinate(const char* name) const {
        return find<QLineEdit>(QStringLiteral("drawing-note-") + QString::fromLatin1(name));
    }
    DrawingNoteTile* tile(const QString& id) const { return find<DrawingNoteTile>(QStringLiteral("drawing-note-tile-") + id); }
    // A missing label and a hidden one both give an empty text, so one comparison covers "no
    // message".
    QString labelText(const char* key) const {
        QLabel* label = find<QLabel>(QString::fromLatin1(key));
        return label && !label->isHidden() ? label->text() : QString();
    }
    // The old text is selected first, so the typed keys replace it.
    void typeText(const QString& text) {
        textField()->selectAll();
        QTest::keyClicks(textField(), text);
    }
    // Clicks, then lets deletions and queued events run before the panel gets the new state. On a
    // disabled button the click has no effect, so tests that expect a refusal of that kind look at
    // the button itself.
    void apply() {
        button("apply-drawing-note")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        deliverPendingEvents();
        sync();
    }
    DrawingNote storedNote(const QString& id) {
        for (const DrawingNote& note : page.project().drawingNotes())
            if (note.id() == id) return note;
        // An unknown id fails the test but still returns an empty note, so the caller's next
        // comparison fails in the normal way and does not crash.
        ADD_FAILURE() << "no note " << id.toStdString();
        return DrawingNote(QString());
    }
    // Adds a note to the project directly, as a loaded file would.
    DrawingNote addStored(DrawingNoteOptions options, std::optional<QString> cableRunId = std::nullopt) {
        // The primary run is asked for only when no id is given. A test on a project without a run
        // therefore has to pass one.
        DrawingNote note(cableRunId ? *cableRunId : runId(), std::move(options));
        page.project().addDrawingNote(note);
        sync();
        return note;
    }

    // Destroyed in reverse order: the panel first, then the page it calls, then the catalogue.
    ScopedCatalogue catalogue{"en"};
    MainPageController page;
    std::unique_ptr<DrawingNotesPanel> panel;
};

TEST_F(DrawingNotesPanelTest, NoteIsAddedMovedEditedAndReassignedThroughThePage) {
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("drawing-notes-empty")));
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("drawing-notes-no-primary")));

    // Adding: a fresh note in the editor, not yet in the project.
    button("add-drawing-note")->click();
    // Adding selects the new note at once, so there is an id although the project does not hold
    // the note yet.
    const QString id = *panel->state().selectedNoteId();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("drawing-note-editor-") + id));
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("drawing-notes-empty")));
    EXPECT_EQ(button("apply-drawing-note")->text(), u"Add Note"_qs);
    // The note is not stored, so there is nothing to delete. The button appears after Apply below.
    EXPECT_FALSE(shown<QToolButton>(QStringLiteral("delete-drawing-note")));
    // A new note starts with its text box 40 to the side and -20 in the other direction from its
    // anchor.
    EXPECT_EQ(coordinate("offsetX")->text(), u"40"_qs);
    EXPECT_EQ(coordinate("offsetY")->text(), u"-20"_qs);
    typeText(u"Check shield"_qs);
    apply();
    ASSERT_EQ(page.project().drawingNotes().size(), 1u);
    EXPECT_EQ(storedNote(id).text(), u"Check shield"_qs);
    EXPECT_EQ(storedNote(id).cableRunId(), runId());
    ASSERT_NE(tile(id), nullptr);
    EXPECT_TRUE(tile(id)->isSelectedTile());
    EXPECT_TRUE(shown<QToolButton>(QStringLiteral("delete-drawing-note")));
    EXPECT_EQ(button("apply-drawing-note")->text(), u"Apply"_qs);
    // After Apply the draft equals the stored note, so dragging is allowed again.
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(id));

    // Moved in the drawing while the editor is clean: the editor follows.
    page.drawingNoteEdits().updateDrawingNote(id, storedNote(id).copyWith({.anchorPositionMm = 30}));
    sync();
    EXPECT_EQ(coordinate("anchor")->text(), u"30"_qs);

    // Edited: undraggable at once, without a page update.
    QSignalSpy updates(&page, &MainPageController::changed);
    typeText(u"Check shield braid"_qs);
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(id));
    EXPECT_EQ(updates.count(), 0);

    // A move that arrives now does not overwrite the user's draft.
    page.drawingNoteEdits().updateDrawingNote(id, storedNote(id).copyWith({.anchorPositionMm = 50}));
    sync();
    EXPECT_EQ(coordinate("anchor")->text(), u"30"_qs);
    EXPECT_EQ(textField()->toPlainText(), u"Check shield braid"_qs);

    apply();
    EXPECT_EQ(storedNote(id).text(), u"Check shield braid"_qs);
    // Apply stores the whole draft, so its 30 replaces the 50 that came in between.
    EXPECT_EQ(storedNote(id).anchorPositionMm(), 30);
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(id));

    // The note refers to another run: marked, and Apply refuses until it is
    // reassigned; only Apply then stores the new reference.
    page.drawingNoteEdits().updateDrawingNote(id, storedNote(id).copyWith({.cableRunId = u"run_other"_qs}));
    sync();
    EXPECT_TRUE(tile(id)->isMisassigned());
    EXPECT_EQ(labelText("drawing-note-orphan-warning"), u"Invalid CableRun reference: run_other"_qs);
    // The refusal leaves the stored reference as it was, which the check two lines down confirms.
    apply();
    EXPECT_EQ(labelText("drawing-note-reference-error"), u"This note does not reference the primary CableRun."_qs);
    EXPECT_EQ(storedNote(id).cableRunId(), u"run_other"_qs);
    // Reassigning changes the draft and clears the error. The project keeps "run_other" until
    // Apply is clicked.
    button("reassign-drawing-note")->click();
    EXPECT_EQ(labelText("drawing-note-reference-error"), QString());
    EXPECT_EQ(storedNote(id).cableRunId(), u"run_other"_qs);
    apply();
    EXPECT_EQ(storedNote(id).cableRunId(), runId());
    EXPECT_FALSE(tile(id)->isMisassigned());
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("drawing-note-orphan-warning")));
}

TEST_F(DrawingNotesPanelTest, ApplyChecksTheTextAndStoresItAsTyped) {
    const DrawingNote note = addStored({.text = u"old"_qs});
    tile(note.id())->click();

    // Spaces alone count as no text. The error is kept under the field's name and the stored text
    // stays.
    typeText(u"   "_qs);
    apply();
    EXPECT_EQ(panel->state().fieldErrors().at(u"text"_qs), u"Enter note text."_qs);
    EXPECT_EQ(storedNote(note.id()).text(), u"old"_qs);

    // Blanks at the ends are ignored only for the check above. What is stored is the text as
    // typed.
    typeText(u"  leading and trailing  "_qs);
    apply();
    EXPECT_EQ(storedNote(note.id()).text(), u"  leading and trailing  "_qs);
    EXPECT_TRUE(panel->state().fieldErrors().empty());
    // With the draft stored and the errors gone, the editor counts as clean again.
    EXPECT_FALSE(panel->state().isDraftDirty());
}

TEST_F(DrawingNotesPanelTest, InvalidProjectDataIsRefusedWithoutChangingTheProject) {
    // Another note of the project refers to a run that is not the first.
    addStored({.text = u"foreign"_qs}, u"run_gone"_qs);
    const DrawingNote note = addStored({.text = u"mine"_qs});
    tile(note.id())->click();
    // The edited note itself is valid. It is the other note's reference that makes the project
    // invalid, so the message belongs to the whole form and not to a field.
    typeText(u"mine, edited"_qs);
    apply();
    EXPECT_EQ(labelText("drawing-note-form-error"), u"The Drawing Note contains invalid project data."_qs);
    EXPECT_EQ(storedNote(note.id()).text(), u"mine"_qs);
    // The refused edit is still in the editor, and so the note stays blocked for dragging.
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(note.id()));
}

TEST_F(DrawingNotesPanelTest, TypedCoordinateBlocksApplyUntilCommittedOrUnitChanged) {
    const DrawingNote note = addStored({.text = u"n"_qs, .anchorPositionMm = 10});
    tile(note.id())->click();
    QPushButton* applyButton = button("apply-drawing-note");

    // With false the text is typed but not committed. Even this unfinished input has to block both
    // Apply and dragging.
    typeInto(coordinate("anchor"), u"abc"_qs, false);
    EXPECT_FALSE(applyButton->isEnabled());
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(note.id()));
    // Return tries to commit the text. It is no number, so the error is shown and Apply stays
    // disabled.
    QTest::keyClick(coordinate("anchor"), Qt::Key_Return);
    EXPECT_FALSE(applyButton->isEnabled());
    EXPECT_EQ(find<LengthEditor>(u"drawing-note-anchor-editor"_qs)->shownError(), u"Enter a finite number."_qs);

    // The comma is taken as a decimal sign. The result of 12.5 differs from the stored 10, which
    // makes the anchor a changed coordinate.
    typeInto(coordinate("anchor"), u"12,5"_qs);
    EXPECT_TRUE(applyButton->isEnabled());
    EXPECT_EQ(panel->state().changedCoordinates(), std::set<QString>{u"anchor"_qs});
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(note.id()));
    // Typing the stored value back leaves nothing to apply.
    typeInto(coordinate("anchor"), u"10"_qs);
    EXPECT_TRUE(panel->state().changedCoordinates().empty());
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(note.id()));

    // A lone minus sign is the start of a number but not one yet, so it blocks like any other
    // uncommitted text.
    typeInto(coordinate("offsetY"), u"-"_qs, false);
    EXPECT_FALSE(applyButton->isEnabled());
    // Another unit gives the field a new text, and the uncommitted minus goes with the old one.
    // The untouched -20 mm is shown in the new unit and counts as unchanged.
    page.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    sync();
    EXPECT_TRUE(applyButton->isEnabled());
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(note.id()));
    EXPECT_EQ(coordinate("offsetY")->text(), lengthModelText(LengthDisplaySystem::imperial, -20.0));
}

TEST_F(DrawingNotesPanelTest, WithoutCableRunNothingCanBeAddedOrReassigned) {
    // Both steps run within one page update, so the project is replaced and taken as the clean
    // state together.
    page.update([&] {
        page.replaceProject(MainPageController::createDefaultIndividualWireProject(), false, false);
        page.establishCleanBaseline();
    });
    // The panel is built anew on the replaced project. Like the setup, it gets a configuration
    // made after the page's state is complete.
    panel = std::make_unique<DrawingNotesPanel>(drawingNotesPanelConfig(page));
    const DrawingNote note = addStored({.text = u"left over"_qs}, u"run_1"_qs);

    EXPECT_EQ(labelText("drawing-notes-no-primary"), u"A primary CableRun is required to add a Drawing Note."_qs);
    EXPECT_FALSE(button("add-drawing-note")->isEnabled());
    EXPECT_TRUE(tile(note.id())->isMisassigned());
    tile(note.id())->click();
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("drawing-note-orphan-warning")));
    // The note is marked as misassigned, but reassigning is not offered, as there is no primary
    // run to refer to.
    EXPECT_FALSE(shown<QPushButton>(QStringLiteral("reassign-drawing-note")));
}

TEST_F(DrawingNotesPanelTest, TilesAreSortedByIdWithCollapsedText) {
    // Added in the opposite order of their ids, so the order of adding cannot pass for sorting.
    const DrawingNote second = addStored({.id = u"note_2"_qs, .text = u"  two\n\tlines  here "_qs});
    const DrawingNote first = addStored({.id = u"note_1"_qs, .text = u" \n "_qs});
    // Blanks and line breaks alone give the placeholder. In the other tile each run of them
    // becomes one space and those at the ends are dropped.
    EXPECT_EQ(tile(first.id())->text(), u"(Empty note)"_qs);
    EXPECT_EQ(tile(second.id())->text(), u"two lines here"_qs);
    QWidget* firstTile = tile(first.id());
    QWidget* secondTile = tile(second.id());
    // The positions compared below come from the layout, so the panel is shown and its events are
    // handled first.
    panel->show();
    deliverPendingEvents();
    EXPECT_LT(firstTile->y(), secondTile->y());
    EXPECT_FALSE(tile(first.id())->isSelectedTile());
    tile(second.id())->click();
    EXPECT_TRUE(tile(second.id())->isSelectedTile());
    // While a new note is in the editor no tile is the open one.
    button("add-drawing-note")->click();
    // The new note is selected now and has no tile of its own, so no other tile may look like the
    // open one.
    EXPECT_FALSE(tile(second.id())->isSelectedTile());
}

TEST_F(DrawingNotesPanelTest, UnappliedChangesEndWithSelectionDeleteOrPanel) {
    const DrawingNote a = addStored({.text = u"a"_qs});
    const DrawingNote b = addStored({.text = u"b"_qs});
    tile(a.id())->click();
    typeText(u"a2"_qs);
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(a.id()));

    // Another note: the draft is dropped without a question.
    tile(b.id())->click();
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(a.id()));
    EXPECT_EQ(textField()->toPlainText(), u"b"_qs);

    typeText(u"b2"_qs);
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(b.id()));
    // Deleted while its draft is still unapplied, so both the stored note and the draft have to
    // go.
    find<QToolButton>(u"delete-drawing-note"_qs)->click();
    deliverPendingEvents();
    sync();
    // The deleted id is no longer blocked. A leftover block would hit a later note with the same
    // id.
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(b.id()));
    EXPECT_EQ(page.project().drawingNotes().size(), 1u);
    EXPECT_EQ(panel->state().draft(), std::nullopt);
    EXPECT_EQ(tile(b.id()), nullptr);

    tile(a.id())->click();
    typeText(u"a3"_qs);
    EXPECT_FALSE(page.drawingNoteEdits().canDragDrawingNote(a.id()));
    // Destroying the panel also ends its draft. The page lives on and must not keep the block of a
    // panel that is gone.
    panel.reset();
    EXPECT_TRUE(page.drawingNoteEdits().canDragDrawingNote(a.id()));
}

TEST_F(DrawingNotesPanelTest, GermanTextsOfTheEditor) {
    // Placed over the fixture's English catalogue and gone at the end of this test, before the
    // fixture's own. The sync lets the panel read its texts again.
    ScopedCatalogue german("de");
    sync();
    // Opened after the change of language, so the editor's labels are made with German texts.
    button("add-drawing-note")->click();
    const QString id = *panel->state().selectedNoteId();
    QWidget* editor = find<QWidget>(QStringLiteral("drawing-note-editor-") + id);
    ASSERT_NE(editor, nullptr);
    const QList<QLabel*> labels = editor->findChildren<QLabel*>();
    // Compares the whole text of a label, so a partly translated or extended label does not count.
    const auto hasLabel = [&](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
    };
    EXPECT_TRUE(hasLabel(u"Neue Zeichnungsnotiz"_qs));
    EXPECT_TRUE(hasLabel(u"Ankerposition ab Seite A"_qs));
    EXPECT_TRUE(hasLabel(u"Textfeldversatz Y"_qs));
    EXPECT_EQ(button("apply-drawing-note")->text(), u"Notiz hinzufügen"_qs);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A panel whose page went first (shut-down) ends without reaching it.
TEST(DrawingNotesPanelLifetimeTest, PanelOutlivingThePageEndsQuietly) {
    testing_support::ScopedCatalogue catalogue("en");
    // Both are held by pointers, so that the test can choose the order in which they end.
    auto page = std::make_unique<MainPageController>();
    page->start();
    auto panel = std::make_unique<DrawingNotesPanel>(drawingNotesPanelConfig(*page));
    panel->findChild<QPushButton*>(u"add-drawing-note"_qs)->click();
    // The typed draft matters: it leaves the panel with a block on dragging that it would normally
    // lift at the page when it ends.
    QTest::keyClicks(panel->findChild<QPlainTextEdit*>(u"drawing-note-text"_qs), u"draft"_qs);
    // The page ends first, the opposite of the usual order. The panel then has to notice this and
    // not call it. There is no expectation, as getting past the last line is the check.
    page.reset();
    panel.reset();
}

}  // namespace
}  // namespace veltrion
