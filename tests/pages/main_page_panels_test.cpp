/*
 * Drives the main page as a user and the application would, and checks that its view follows the
 * controller. Each fixture test holds one controller and one shown view: it changes state through
 * the controller or through real mouse and key events, delivers the pending events so that the
 * view can rebuild, and then reads the widgets. Much of it concerns panel lifetime, so the tests
 * compare widget pointers, creation counts and refresh counts to tell a kept panel from a rebuilt
 * one. A separate table test covers the choice of panel without any view.
 */
#include "pages/main_page_panels.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/cable_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/main_page_view.h"
#include "pages/wire_edits.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"
#include "widgets/layout/app_header.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/workspace_row.h"
#include "widgets/panels/cut_list_panel.h"
#include "widgets/panels/design_check_panel.h"
#include "widgets/panels/document_metadata_panel.h"
#include "widgets/panels/drawing_notes_panel.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/panels/parts_list_panel.h"
#include "widgets/panels/project_text_panels.h"
#include "widgets/panels/settings_panel.h"
#include "widgets/panels/wiring_table_panel.h"
#include "widgets/editor_test_support.h"
#include "utils/length_display_formatter.h"
#include "cut_list/cut_source_reference.h"
#include "import/company_logo_image_decoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedAppLocalizations;

// Holds a started controller and a visible view, the state that the tests using it begin from.
class MainPagePanelsTest : public ::testing::Test {
protected:
    // The controller is started before the view is built on it. The window is really shown because
    // the tests ask isVisible(), which is false for children of a hidden window, and because
    // click() needs a window handle. The explicit size gives the width-dependent layout a known
    // starting point.
    MainPagePanelsTest() {
        page.start();
        view = std::make_unique<MainPageView>(page);
        view->resize(1280, 720);
        view->show();
        deliverPendingEvents();
    }

    // Looked up afresh on each call, since a section change, a new project or a new language can
    // put another widget in this place. A test that wants to prove a panel was kept stores the
    // pointer and compares it with a later call.
    QWidget* panel() const { return view->panels().panel(); }
    // Changes the section straight through the controller, without the sidebar. The view reacts
    // through events, so panel() is only worth reading after they have been delivered.
    void select(EditorSection section) {
        page.selectEditorSection(section);
        deliverPendingEvents();
    }
    // A click on the section's sidebar entry, delivered to the window at the
    // entry's centre (scrolled into view first).
    void click(EditorSection section) {
        SidebarDestination* entry = nullptr;
        // Only visible entries are searched, so a section the sidebar does not currently offer
        // leaves the pointer null.
        for (SidebarDestination* destination : view->workspace().sidebar().visibleEntries())
            if (destination->section() == section) entry = destination;
        // A failing ASSERT leaves only this helper, not the calling test, which goes on with its
        // next line.
        ASSERT_NE(entry, nullptr) << static_cast<int>(section);
        if (auto* scroll = view->workspace().sidebar().findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(entry, 0, 0);
        // The click goes to the window rather than to the entry, so the centre has to be converted
        // into the view's coordinates. This way the event takes Qt's normal route to whichever
        // widget lies at that point, and an entry covered by another widget would not get it.
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                          entry->mapTo(view.get(), entry->rect().center()));
        deliverPendingEvents();
        deliverPendingEvents();
        // Confirms that the click reached the controller, so that a later panel check cannot pass
        // on the section shown before.
        ASSERT_EQ(page.selectedSection(), section);
    }
    // Installs another project as a new or opened one does.
    void install(std::unique_ptr<CableProject> project) {
        // Replacement and clean baseline happen inside one update, which announces both kinds of
        // change together. The lambda moves the project out of this function's parameter by
        // reference, so it has to run before install() returns. No events are delivered here: the
        // caller decides when the view catches up, which the lifetime test relies on.
        page.update(
            [&] {
                page.replaceProject(std::move(project), true, true);
                page.establishCleanBaseline();
            },
            MainPageChange::project | MainPageChange::viewState);
    }

    // The order of these three members matters. The language is in place before the page and the
    // view are built, and destruction runs backwards: the view goes first, then the controller it
    // refers to, then the language.
    ScopedAppLocalizations english{u"en"};
    MainPageController page;
    std::unique_ptr<MainPageView> view;
};

// Nine sections give the same panel with or without a cable run. The last three, cable,
// singleWires and marking, depend on it: with a run they share the settings panel, without one
// they fall back to the cableless panel.
TEST(PropertiesPanelKindTest, TheFirstMatchingRowOfTheDispatch) {
    struct Case {
        EditorSection section;
        PropertiesPanelKind withRun;
        PropertiesPanelKind withoutRun;
    };
    using K = PropertiesPanelKind;
    for (const Case& c : {Case{EditorSection::partsList, K::partsList, K::partsList},
                          Case{EditorSection::document, K::document, K::document},
                          Case{EditorSection::cutList, K::cutList, K::cutList},
                          Case{EditorSection::wiring, K::wiring, K::wiring},
                          Case{EditorSection::generalNotes, K::generalNotes, K::generalNotes},
                          Case{EditorSection::drawingNotes, K::drawingNotes, K::drawingNotes},
                          Case{EditorSection::manufacturing, K::manufacturing, K::manufacturing},
                          Case{EditorSection::testSpecification, K::testSpecification, K::testSpecification},
                          Case{EditorSection::designCheck, K::designCheck, K::designCheck},
                          Case{EditorSection::cable, K::settings, K::cableless},
                          Case{EditorSection::singleWires, K::settings, K::cableless},
                          Case{EditorSection::marking, K::settings, K::cableless}}) {
        // The section is printed as its number because a scoped enumeration has no stream output
        // of its own.
        EXPECT_EQ(propertiesPanelKind(c.section, true), c.withRun) << static_cast<int>(c.section);
        EXPECT_EQ(propertiesPanelKind(c.section, false), c.withoutRun) << static_cast<int>(c.section);
    }
}

TEST_F(MainPagePanelsTest, TheApplicationStartsWithTheWholeWorkspace) {
    for (const char* key : {"app-header", "project-title", "project-actions", "navigation-panel",
                            "navigation-resize-handle", "properties-panel", "properties-panel-region",
                            "properties-resize-handle", "drawing-area", "properties-collapse-toggle"}) {
        auto* widget = view->findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_NE(widget, nullptr) << key;
        EXPECT_TRUE(widget->isVisible()) << key;
    }
    EXPECT_EQ(view->header().projectTitle().text(), u"Untitled");
    // The header sits at the very top and the workspace starts exactly one bar height below it, so
    // neither a gap nor an overlap gets through.
    EXPECT_EQ(view->header().geometry().top(), 0);
    EXPECT_EQ(view->workspace().geometry().top(), AppHeader::barHeight);
}

TEST_F(MainPagePanelsTest, TheViewSwitchStartsBesideTheCollapseButton) {
    auto* toggle = view->findChild<QWidget*>(QStringLiteral("properties-collapse-toggle"));
    auto* mode = view->findChild<QWidget*>(QStringLiteral("drawing-view-mode"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(mode, nullptr);
    // Converts a widget's rectangle to the view's coordinates. Positions of widgets with different
    // parents cannot be compared directly, as each is relative to its own parent.
    const auto inView = [&](const QWidget* widget) {
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
    };
    EXPECT_FALSE(inView(toggle).intersects(inView(mode)));

    // Without the button the switch takes the toolbar's own margin again.
    page.preferences().togglePropertiesCollapsed();
    deliverPendingEvents();
    // The margin below is only meaningful once the button has gone, so the test stops here if it
    // is still shown.
    ASSERT_FALSE(toggle->isVisible());
    auto* area = view->findChild<QWidget*>(QStringLiteral("drawing-area"));
    EXPECT_EQ(inView(mode).left() - inView(area).left(), DrawingPanel::kToolbarMargin);
}

TEST_F(MainPagePanelsTest, EachDocumentSectionShowsItsPanel) {
    // The second argument is a null pointer that carries nothing but its type: decltype(typed)
    // becomes, for instance, PartsListPanel*, which is what the dynamic_cast asks for. The pointer
    // is not dereferenced.
    const auto shows = [&](EditorSection section, auto* typed) {
        select(section);
        EXPECT_NE(dynamic_cast<decltype(typed)>(panel()), nullptr) << static_cast<int>(section);
        EXPECT_TRUE(panel()->isVisible());
        // The column's width wins over the width a panel asks for (the
        // metadata panel asks for more than the default column).
        auto* column = view->findChild<QWidget*>(QStringLiteral("properties-panel"));
        ASSERT_NE(column, nullptr);
        // Maps the panel's right edge into the column and requires it to lie within the column's
        // width. A panel that kept its own larger width would end beyond that and be cut off.
        EXPECT_LE(panel()->mapTo(column, QPoint(panel()->width(), 0)).x(), column->width())
            << static_cast<int>(section);
    };
    shows(EditorSection::partsList, static_cast<PartsListPanel*>(nullptr));
    shows(EditorSection::document, static_cast<DocumentMetadataPanel*>(nullptr));
    shows(EditorSection::cutList, static_cast<CutListPanel*>(nullptr));
    shows(EditorSection::wiring, static_cast<WiringTablePanel*>(nullptr));
    shows(EditorSection::generalNotes, static_cast<GeneralNotesPanel*>(nullptr));
    shows(EditorSection::drawingNotes, static_cast<DrawingNotesPanel*>(nullptr));
    shows(EditorSection::manufacturing, static_cast<ManufacturingInstructionsPanel*>(nullptr));
    shows(EditorSection::testSpecification, static_cast<TestSpecificationPanel*>(nullptr));
    shows(EditorSection::designCheck, static_cast<DesignCheckPanel*>(nullptr));
    // One shown; the panels of generated data left are kept, hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Design check was selected last, so its region is the current one. The regions of the parts
    // list, cut list and wiring table may still exist but must be hidden; a region of any other
    // kind still found here fails the test. The deferred deletions had to be run first, because a
    // region given to deleteLater() remains a child until then.
    int shown = 0;
    for (const PropertiesPanelRegion* region : view->findChildren<PropertiesPanelRegion*>()) {
        const bool kept = region->kind() == PropertiesPanelKind::partsList || region->kind() == PropertiesPanelKind::cutList ||
                          region->kind() == PropertiesPanelKind::wiring;
        EXPECT_TRUE(region == view->panels().region() || (kept && !region->isVisible()))
            << static_cast<int>(region->kind());
        shown += region->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

// Goes through the changes a panel must survive, namely edits, display choices, collapsing and a
// narrow window, and ends with the one that must replace it, a new project. The creation count
// taken at the start is the yardstick for all of them.
TEST_F(MainPagePanelsTest, AnEditKeepsThePanelAndItsDraftANewProjectStartsAfresh) {
    select(EditorSection::generalNotes);
    auto* notes = dynamic_cast<GeneralNotesPanel*>(panel());
    ASSERT_NE(notes, nullptr);
    const int made = view->panels().creationCount();
    // The text is typed into the field itself, so the check on the project below covers the whole
    // way from key press to stored note.
    notes->field()->setFocus();
    QTest::keyClicks(notes->field(), QStringLiteral("Twist"));
    deliverPendingEvents();
    EXPECT_EQ(page.project().generalNotes, u"Twist");
    EXPECT_TRUE(page.isDirty());

    // Another edit and another display choice: the same panel, the text kept.
    EXPECT_TRUE(page.applyEdit([](CableProject& project) { project.cable()->wires.front()->right = 95; }));
    page.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    deliverPendingEvents();
    // Pointer, text and creation count are checked together: the same widget must still be there,
    // with its text, and no other panel may have been made in between.
    EXPECT_EQ(panel(), notes);
    EXPECT_EQ(notes->field()->toPlainText(), u"Twist");
    EXPECT_EQ(view->panels().creationCount(), made);

    // Collapsed, the panel is hidden and kept.
    page.preferences().togglePropertiesCollapsed();
    deliverPendingEvents();
    EXPECT_FALSE(notes->isVisible());
    EXPECT_FALSE(view->workspace().propertiesCollapseToggle().isVisible());
    page.preferences().togglePropertiesCollapsed();
    deliverPendingEvents();
    EXPECT_EQ(panel(), notes);
    EXPECT_TRUE(notes->isVisible());
    // Too narrow a window leaves the column 0 wide: hidden, kept, and the
    // collapse button stays.
    view->resize(320, 720);
    deliverPendingEvents();
    EXPECT_FALSE(notes->isVisible());
    EXPECT_TRUE(view->workspace().propertiesCollapseToggle().isVisible());
    view->resize(1280, 720);
    deliverPendingEvents();
    EXPECT_EQ(panel(), notes);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->field()->toPlainText(), u"Twist");

    // The new project arrives while the same section stays selected, so only the change of project
    // can be the reason for a fresh panel.
    install(MainPageController::createDefaultProject());
    deliverPendingEvents();
    ASSERT_NE(panel(), nullptr);
    EXPECT_NE(view->panels().region()->generation(), 0);
    // Counting tells more than comparing pointers here, because a new widget may be allocated at
    // the address of a deleted one. Exactly one more creation also rules out a needless second
    // rebuild.
    EXPECT_EQ(view->panels().creationCount(), made + 1);
    EXPECT_TRUE(static_cast<GeneralNotesPanel*>(panel())->field()->toPlainText().isEmpty());
}

// Follows the cut list and wiring panels through leaving and reopening. The refresh count shows
// whether a list was built again, the pointer whether it is still the same widget, and the text
// whether its content is current.
TEST_F(MainPagePanelsTest, ASectionOfGeneratedDataReopensAsLeftUnlessSomethingChanged) {
    const auto cardPanel = [&] { return dynamic_cast<CardPanel*>(panel()); };
    const QString cutItemKey =
        QStringLiteral("cut-item-") + CutSourceReference::cableRun(page.project().primaryCableRun()->id()).stableKey();
    // Finds the cable run's card by its key and returns its last line, which holds the length. The
    // model is fetched on each call so that the answer comes from the panel shown now. A missing
    // card gives an empty string.
    const auto cutLength = [&] {
        CardListModel& model = cardPanel()->cardModel();
        const int row = model.rowForKey(cutItemKey);
        return row < 0 ? QString() : model.row(row).lines.back().text;
    };
    click(EditorSection::cutList);
    CardPanel* cutList = cardPanel();
    ASSERT_NE(dynamic_cast<CutListPanel*>(cutList), nullptr);
    // Makes sure that the length typed in later is not there from the start; otherwise finding it
    // afterwards would prove nothing about the edit.
    EXPECT_NE(cutLength(), u"Cut length: 2750 mm");
    click(EditorSection::wiring);
    CardPanel* wiring = cardPanel();
    ASSERT_NE(dynamic_cast<WiringTablePanel*>(wiring), nullptr);
    const int cutListBuilds = cutList->refreshCount();

    // Nothing changed: the same list, not built again, shown alone.
    click(EditorSection::generalNotes);
    EXPECT_FALSE(cutList->isVisible());
    // Counted only after the notes panel has been made, so going back to the cut list must add
    // nothing to it.
    const int made = view->panels().creationCount();
    click(EditorSection::cutList);
    EXPECT_EQ(cardPanel(), cutList);
    EXPECT_TRUE(cutList->isVisible());
    EXPECT_FALSE(wiring->isVisible());
    EXPECT_EQ(cutList->refreshCount(), cutListBuilds);
    EXPECT_EQ(view->panels().creationCount(), made);

    // An edit in another section: the reopened list shows it.
    click(EditorSection::cable);
    testing_support::typeInto(view->findChild<QLineEdit*>(QStringLiteral("raw-cable-length")), QStringLiteral("2750"));
    deliverPendingEvents();
    // Checks the project before the panel, which separates an edit that was not taken over from a
    // list that was not refreshed.
    ASSERT_EQ(page.project().primaryCableRun()->rawCableCutLengthMm(), 2750);
    click(EditorSection::cutList);
    // The hidden panel was kept, so it is the same widget, yet its text has to come from the
    // edited project: 2750 typed in the cable section now reads "Cut length: 2750 mm".
    EXPECT_EQ(cardPanel(), cutList);
    EXPECT_EQ(cutLength(), u"Cut length: 2750 mm");
    // As does a display choice.
    click(EditorSection::generalNotes);
    page.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    deliverPendingEvents();
    click(EditorSection::cutList);
    // The expected text comes from the same formatter with the 2750 mm still stored in the
    // project. A display choice changes the wording, not the stored length.
    EXPECT_EQ(cutLength(), QStringLiteral("Cut length: ") + formatLengthDisplay(LengthDisplaySystem::imperial, 2750));

    // Another language: every panel is made anew, none kept from before.
    click(EditorSection::generalNotes);
    // The wiring panel is hidden when the language changes, so this covers a kept panel and not
    // just the visible one.
    AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(u"de"));
    click(EditorSection::wiring);
    EXPECT_NE(cardPanel(), wiring);
    EXPECT_EQ(cardPanel()->cardModel().lineText(QStringLiteral("wiring-summary-label")),
              u"3 Leiter · keine Spleiße · keine Schirmverbindungen");
    // Once the deferred deletions have run, only the newly made wiring panel may be left. The
    // hidden cut list of the earlier language has to be gone as well, although it was not
    // reopened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChildren<CardPanel*>().size(), 1);
    // The language is set for the whole application, so it goes back to the fixture's English.
    AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(u"en"));
}

// Counts decodings instead of looking at pictures: one while the project is open, and a second
// only after everything that held the image has been released.
TEST_F(MainPagePanelsTest, AProjectsLogoIsDecodedOnceHoweverOftenItsSectionsAreShown) {
    // A real PNG is encoded here, in the same 120 by 40 pixels that the logo declares further
    // down.
    QImage picture(120, 40, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    auto project = MainPageController::createDefaultProject();
    project->companyIdentity =
        CompanyIdentity(QStringLiteral("ACME"), {.logo = CompanyLogo(bytes, CompanyLogoFormat::png, 120, 40)});
    // The counter is not tied to this page, so the test works with the difference from this
    // starting value.
    const int before = companyLogoDecodingCount();
    install(std::move(project));
    // The image need not be there as soon as the project is installed, so the check is repeated
    // until it is or the time runs out.
    QTRY_VERIFY(view->drawingPanel().logoImage() != nullptr);
    // The title-block section shown again and again, in either language:
    // its preview comes from the image the drawing shows.
    const auto previewShown = [&] {
        const auto* metadata = dynamic_cast<DocumentMetadataPanel*>(panel());
        return metadata && !metadata->logoPreview().isNull();
    };
    // Three language settings with two visits each make six showings of the section. Going to the
    // notes in between makes each of them a real reopening.
    for (const QString& language : {u"en"_qs, u"de"_qs, u"en"_qs}) {
        AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(language));
        for (int visit = 0; visit < 2; ++visit) {
            click(EditorSection::document);
            QTRY_VERIFY(previewShown());
            click(EditorSection::generalNotes);
        }
    }
    EXPECT_EQ(companyLogoDecodingCount() - before, 1);
    // Another project: nobody holds the logo any more, and its image goes.
    install(MainPageController::createDefaultProject());
    deliverPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asking for the same bytes again has to decode them once more, which takes the difference
    // from 1 to 2. Had the view or an undeleted panel still held the image, it would have been
    // shared and the count would have stayed at 1.
    ASSERT_TRUE(CompanyLogoImage::of(bytes)->image());
    EXPECT_EQ(companyLogoDecodingCount() - before, 2);
}

TEST_F(MainPagePanelsTest, CableSectionsShowTheSettingsColumnKeptAcrossEdits) {
    // No section is selected beforehand: the page starts in the cable section, with the settings
    // column shown.
    auto* cable = dynamic_cast<SettingsPanel*>(panel());
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->shownSection(), EditorSection::cable);
    QWidget* sectionPanel = cable->sectionPanel();
    EXPECT_TRUE(page.applyEdit([](CableProject& project) { project.cable()->wires.front()->right = 95; }));
    deliverPendingEvents();
    EXPECT_EQ(panel(), cable);
    // The inner section panel is compared as well, since the column could stay while its content
    // was rebuilt inside it.
    EXPECT_EQ(cable->sectionPanel(), sectionPanel);

    select(EditorSection::singleWires);
    auto* singles = dynamic_cast<SettingsPanel*>(panel());
    ASSERT_NE(singles, nullptr);
    EXPECT_EQ(singles->shownSection(), EditorSection::singleWires);
}

TEST_F(MainPagePanelsTest, TheDrawingPanelGetsThePagesValuesAndTheDragPermission) {
    const DrawingPanelConfig& config = view->drawingPanel().config();
    EXPECT_EQ(config.project, &page.project());
    EXPECT_EQ(config.viewController, &page.drawingViewController());
    EXPECT_FALSE(config.drawingShown);
    // No events are delivered between changing the draft state and asking, so the permission must
    // follow at once. While note-1 has a draft it cannot be dragged, note-2 is unaffected, and
    // ending the draft gives note-1 back.
    page.drawingNoteEdits().setDrawingNoteDraftState(QStringLiteral("note-1"), true);
    EXPECT_FALSE(view->drawingPanel().config().canDragDrawingNote(QStringLiteral("note-1")));
    EXPECT_TRUE(view->drawingPanel().config().canDragDrawingNote(QStringLiteral("note-2")));
    page.drawingNoteEdits().setDrawingNoteDraftState(QStringLiteral("note-1"), false);
    EXPECT_TRUE(view->drawingPanel().config().canDragDrawingNote(QStringLiteral("note-1")));

    // The drawing starts hidden, so one toggle shows it. Both changes wait for the same delivery
    // and must both have reached the panel's configuration afterwards.
    page.toggleDrawing();
    page.wireEdits().setShowDimensionLabels(false);
    deliverPendingEvents();
    EXPECT_TRUE(view->drawingPanel().config().drawingShown);
    EXPECT_FALSE(view->drawingPanel().config().showDimensionLabels);
}

TEST_F(MainPagePanelsTest, AReplacedProjectLivesUntilTheViewsOfItsGenerationAreGone) {
    select(EditorSection::cutList);
    // A weak pointer watches the old project without keeping it alive. A shared one would make the
    // final check fail whatever the view did.
    const std::weak_ptr<CableProject> old = page.sharedProject();
    install(MainPageController::createDefaultIndividualWireProject());
    // The view has not rebuilt yet: its panel still points at the old project.
    EXPECT_FALSE(old.expired());
    deliverPendingEvents();
    // The panels of the old generation are only marked for deletion by the rebuild. Running the
    // deferred deletions destroys them, and with them goes the last hold on the old project.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.expired());
    // The selection survives the replacement, so the current panel is again a cut list, now
    // pointing at the new project.
    EXPECT_EQ(static_cast<CutListPanel*>(panel())->config().project, &page.project());
    EXPECT_EQ(view->drawingPanel().config().project, &page.project());
}

TEST_F(MainPagePanelsTest, ACableLessProjectShowsItsCountsAndTheCableLessSettings) {
    // The section is chosen while there is still a cable, so the replacement has to change the
    // panel under an unchanged selection.
    select(EditorSection::singleWires);
    install(MainPageController::createDefaultIndividualWireProject());
    deliverPendingEvents();
    EXPECT_EQ(view->panels().region()->kind(), PropertiesPanelKind::cableless);
    ASSERT_NE(dynamic_cast<CablelessSettingsPanel*>(panel()), nullptr);
    EXPECT_NE(dynamic_cast<SingleWiresSettingsPanel*>(static_cast<CablelessSettingsPanel*>(panel())->sectionPanel()),
              nullptr);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("member-count"))->text(), u"1 individual wire");

    // Adding a cable is the reverse step: the section stays the same, but now that there is a run
    // the dispatch gives the settings panel instead of the cableless one.
    page.runEdit([&] { page.cableEdits().addCable(); });
    deliverPendingEvents();
    EXPECT_EQ(page.selectedSection(), EditorSection::singleWires);
    EXPECT_EQ(view->panels().region()->kind(), PropertiesPanelKind::settings);
    auto* settings = dynamic_cast<SettingsPanel*>(panel());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->shownSection(), EditorSection::singleWires);
    // The individual wire stays beside the new cable, so the label puts the number of cores in
    // front of the same "1 individual wire".
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("member-count"))->text(),
              QString::number(page.project().cable()->wires.size()) + QStringLiteral(" cores · 1 individual wire"));
}

TEST_F(MainPagePanelsTest, BusyFlagsTakeTheHeadersCommandsAway) {
    // A command counts as offered when its callback is set: an empty std::function converts to
    // false. Taking a pointer to member lets one helper check any of the header's callbacks, and
    // the fields are read anew on each call.
    const auto present = [&](std::function<void()> AppHeaderFields::*callback) {
        return bool(view->header().fields().*callback);
    };
    const auto exports = {&AppHeaderFields::onExportPng, &AppHeaderFields::onExportPdf,
                          &AppHeaderFields::onExportExcel};
    // The drawing hidden: no exports.
    EXPECT_FALSE(page.drawingShown());
    EXPECT_TRUE(present(&AppHeaderFields::onToggleDrawing));
    EXPECT_TRUE(present(&AppHeaderFields::onOpenProject));
    EXPECT_TRUE(present(&AppHeaderFields::onOpenPreferences));
    EXPECT_TRUE(present(&AppHeaderFields::onOpenInfo));
    for (auto callback : exports) EXPECT_FALSE(present(callback));
    page.toggleDrawing();
    deliverPendingEvents();
    for (auto callback : exports) EXPECT_TRUE(present(callback));

    // During an export the file commands and the drawing toggle go, while the export callbacks
    // stay set.
    page.exports().setInProgress(true);
    deliverPendingEvents();
    for (auto callback : {&AppHeaderFields::onNewProject, &AppHeaderFields::onOpenProject,
                          &AppHeaderFields::onSaveProject, &AppHeaderFields::onSaveProjectAs,
                          &AppHeaderFields::onToggleDrawing})
        EXPECT_FALSE(present(callback));
    EXPECT_FALSE(view->header().fileMenuButton().isEnabled());
    for (auto callback : exports) EXPECT_TRUE(present(callback));
    // Either a busy indicator on the PDF button or compact exports will do, so the check does not
    // depend on which layout this window width gives.
    EXPECT_TRUE(view->header().exportBusyIndicatorShown(
        *view->findChild<QToolButton*>(QStringLiteral("export-pdf"))) ||
                view->header().compactExports());
    page.exports().setInProgress(false);
    // A file action works the other way round: the exports and the drawing toggle go, but opening
    // a project stays available and the file menu shows that it is busy.
    page.fileSession().setActionInProgress(true);
    deliverPendingEvents();
    EXPECT_FALSE(present(&AppHeaderFields::onToggleDrawing));
    for (auto callback : exports) EXPECT_FALSE(present(callback));
    EXPECT_TRUE(present(&AppHeaderFields::onOpenProject));
    EXPECT_TRUE(view->header().fileBusyIndicatorShown());
    page.fileSession().setActionInProgress(false);
    deliverPendingEvents();

    // Draw / Clear through the header.
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("toggle-drawing")), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_FALSE(page.drawingShown());
    EXPECT_EQ(view->findChild<QToolButton*>(QStringLiteral("toggle-drawing"))->text(), u"Draw");
}

TEST_F(MainPagePanelsTest, TheHeaderFollowsTheWindowsWidthAndTheDirtyFlag) {
    // The header gives way in stages. At 1600 the brand is already compact but the menus are not,
    // at 1000 the menus are too, and at 2200 the exports have their full form and the member count
    // is visible.
    view->resize(1600, 720);
    deliverPendingEvents();
    EXPECT_TRUE(view->header().compactBrand());
    EXPECT_FALSE(view->header().compactMenus());
    view->resize(1000, 720);
    deliverPendingEvents();
    EXPECT_TRUE(view->header().compactMenus());
    view->resize(2200, 720);
    deliverPendingEvents();
    EXPECT_FALSE(view->header().compactExports());
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("member-count"))->isVisible());

    // An unchanged project has nothing to save. The edit below must both enable the command and
    // add the asterisk to the title.
    EXPECT_FALSE(view->header().fileAction(FileAction::save).isEnabled());
    EXPECT_TRUE(page.applyEdit([](CableProject& project) { project.cable()->wires.front()->right = 95; }));
    deliverPendingEvents();
    deliverPendingEvents();
    EXPECT_EQ(view->header().projectTitle().text(), u"Untitled *");
    EXPECT_TRUE(view->header().fileAction(FileAction::save).isEnabled());
}

// For looking at: the whole page with the drawing shown, wide and narrow.
VELTRION_FIXTURE_PICTURE(MainPagePanelsTest, main_page) {
    // The drawing is hidden at the start, so one toggle puts it into both pictures.
    page.toggleDrawing();
    view->resize(2200, 900);
    deliverPendingEvents();
    deliverPendingEvents();
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("main_page_2200.png"))));
    // The narrow picture also shows a different panel, so that the two images cover more of the
    // page.
    select(EditorSection::drawingNotes);
    view->resize(1000, 700);
    deliverPendingEvents();
    deliverPendingEvents();
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("main_page_1000.png"))));
}

}  // namespace
}  // namespace veltrion
