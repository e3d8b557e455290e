// No edit leaves a project that cannot be saved or opened again. The raw
// cable, its jacket removals and its jacket windows hang together: no value
// typed into one of them may break that, and a project that breaks it all
// the same (made so in the model) is neither written nor drawn, with the
// reason in the window's language.

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/jacket_window.h"
#include "pages/cable_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_file_session.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_commands_fixture.h"
#include "pages/main_page_view.h"
#include "pages/single_wire_edits.h"
#include "project_io/project_file_controller.h"
#include "project_io/velt_project_file_format.h"
#include "support/scoped_app_localizations.h"
#include "widgets/editor_test_support.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/panels/editor_section.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::lengthErrorOf;
using testing_support::ScopedAppLocalizations;

// A storage that asks where to save apart from the write, as the desktop's
// does, and keeps what was written where.
class RecordingStorage final : public ProjectFileStorage {
public:
    int saveDialogs = 0;
    std::map<QString, QByteArray> files;
    std::optional<ProjectFileSelection> toOpen;

    std::optional<ProjectFileSelection> chooseProjectToOpen() override { return toOpen; }
    std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray&, const QString&) override {
        ADD_FAILURE() << "the dialog is asked apart from the write";
        return std::nullopt;
    }
    bool choosesSaveLocationApart() const override { return true; }
    std::optional<ProjectFileSaveLocation> chooseSaveLocation(const QString&) override {
        ++saveDialogs;
        return ProjectFileSaveLocation{QStringLiteral("cable.velt"),
                                       ProjectNativeLocation{QStringLiteral("/projects/cable.velt")}};
    }
    void saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation& location) override {
        files[location.path] = bytes;
    }
};

// The page and its window over a 2500 mm cable with jacket removals of 35 mm
// at both ends and jacket windows from 600 and 1500 mm, 100 mm long each: the
// raw cable must be at least 35 + 1600 + 35 = 1670 mm long, and a removal
// at most 2500 - 35 - 1600 = 865 mm.
class JacketLengthsTest : public ::testing::Test {
protected:
    JacketLengthsTest() {
        MainPageServices services;
        services.projectFileController =
            std::make_unique<ProjectFileController>(storage, std::make_shared<VeltProjectFileFormat>());
        services.errorReporter = [](std::exception_ptr, const QString&) {};
        page = std::make_unique<MainPageController>(std::move(services));
        page->start();
        page->updateDrawing([](CableProject& project) {
            project.cable()->length = 2500;
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                project.endFor(side)->jacketExposure->enabled = true;
                project.endFor(side)->jacketExposure->setLengthMm(35);
            }
        });
        page->cableEdits().addJacketWindow(JacketWindow(600, 100));
        page->cableEdits().addJacketWindow(JacketWindow(1500, 100));
        page->update([&] { page->establishCleanBaseline(); });
        view = std::make_unique<MainPageView>(*page);
        page->setDialogParent(view.get());
        view->resize(1280, 800);
        view->show();
        QApplication::setActiveWindow(view.get());
        deliverPendingEvents();
    }

    CableProject& project() { return page->project(); }
    double removal(CableSide side) { return project().endFor(side)->jacketExposure->lengthMm(); }
    QString shownMessage() const {
        return view->findChild<QLabel*>(QStringLiteral("project-message-text"))->text();
    }
    // Whether the project as it is now is written and opened again.
    bool savesAndOpens() {
        try {
            const VeltProjectFileFormat format;
            format.readProject(format.writeProject(project()));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Types the text into the field of the key in the section, as a user
    // does, and presses Enter.
    void type(EditorSection section, const QString& key, const QString& text) {
        page->setSelectedSection(section);
        deliverPendingEvents();
        auto* field = view->findChild<QLineEdit*>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        testing_support::typeInto(field, text);
        deliverPendingEvents();
    }

    std::shared_ptr<RecordingStorage> storage = std::make_shared<RecordingStorage>();
    std::unique_ptr<MainPageController> page;
    std::unique_ptr<MainPageView> view;
};

// Every field whose value the jacket's rule depends on, typed through the
// window in millimetres and in inches: a value that breaks the rule is
// refused in its field with the rule and the limit in the window's
// language, before anything changes; the limit shown (rounded to what the
// field shows) is taken; the project always saves and opens again.
TEST_F(JacketLengthsTest, EveryFieldOfTheJacketsLengthsRefusesWhatWouldBreakThem) {
    struct Case {
        const char* language;
        LengthDisplaySystem system;
        EditorSection section;
        const char* key;
        const char* typed;
        // The error line; none when the value is taken.
        std::optional<QString> refusal;
    };
    const auto nb = [](const char* text) { return QString::fromUtf8(text).replace(u'~', QChar(0x00A0)); };
    const LengthDisplaySystem mm = LengthDisplaySystem::metric;
    const LengthDisplaySystem in = LengthDisplaySystem::imperial;
    const EditorSection cable = EditorSection::cable;
    const QString rawRule = nb("Enter a length of at least 1670~mm: the raw cable must hold the jacket removals "
                               "(70~mm) and the jacket windows (ending at 1600~mm).");
    const QString rawRuleInches = nb("Enter a length of at least 65.75~in: the raw cable must hold the jacket "
                                     "removals (2.76~in) and the jacket windows (ending at 62.99~in).");
    const QString removalRule = nb("Enter a length of at most 865~mm: the raw cable (2500~mm) must also hold the "
                                   "jacket removal at the other end (35~mm) and the jacket windows (ending at "
                                   "1600~mm).");
    const Case cases[] = {
        // The raw cable cut length against the removals and windows: a
        // length that leaves window 2 beyond the jacket body, one shorter
        // than the removals themselves, the smallest step below the limit.
        {"en", mm, cable, "raw-cable-length", "1480", rawRule},
        {"en", mm, cable, "raw-cable-length", "12", rawRule},
        {"en", mm, cable, "raw-cable-length", "1669.999999", rawRule},
        {"en", mm, cable, "raw-cable-length", "1670", std::nullopt},
        {"de", mm, cable, "raw-cable-length", "1480",
         nb("Geben Sie eine Länge von mindestens 1670~mm ein: Das Rohkabel muss die Mantelentfernungen (70~mm) und "
            "die Mantelfenster (Endposition 1600~mm) aufnehmen.")},
        {"en", mm, cable, "raw-cable-length", "0", QStringLiteral("Length must be greater than zero.")},
        // In inches, at their smallest steps: 1670 mm is 65.748 in, shown
        // as 65.75 in, which is taken; a hundredth less is not.
        {"en", in, cable, "raw-cable-length", "0.001", rawRuleInches},
        {"en", in, cable, "raw-cable-length", "65.74", rawRuleInches},
        {"en", in, cable, "raw-cable-length", "65.75", std::nullopt},
        // The jacket removals against the raw cable, the other removal and
        // the windows.
        {"en", mm, EditorSection::sideA, "a-jacket-exposure-length", "866", removalRule},
        {"en", mm, EditorSection::sideB, "b-jacket-exposure-length", "2000", removalRule},
        {"en", mm, EditorSection::sideB, "b-jacket-exposure-length", "865", std::nullopt},
        {"de", mm, EditorSection::sideA, "a-jacket-exposure-length", "900",
         nb("Geben Sie eine Länge von höchstens 865~mm ein: Das Rohkabel (2500~mm) muss auch die Mantelentfernung am "
            "anderen Ende (35~mm) und die Mantelfenster (Endposition 1600~mm) aufnehmen.")},
        {"en", in, EditorSection::sideA, "a-jacket-exposure-length", "34.06",
         nb("Enter a length of at most 34.05~in: the raw cable (98.43~in) must also hold the jacket removal at the "
            "other end (1.38~in) and the jacket windows (ending at 62.99~in).")},
        {"en", in, EditorSection::sideA, "a-jacket-exposure-length", "34.05", std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedAppLocalizations language(QString::fromLatin1(c.language));
        const QString key = QString::fromLatin1(c.key);
        const std::string what = std::string(c.language) + ", " + c.key + " = " + c.typed +
                                 (c.system == in ? " in" : " mm");
        page->setLengthDisplaySystem(c.system);
        page->update([&] { page->establishCleanBaseline(); });
        const double rawBefore = project().cable()->length;
        const double removalsBefore[] = {removal(CableSide::a), removal(CableSide::b)};
        QSignalSpy changes(page.get(), &MainPageController::changed);
        type(c.section, key, QString::fromLatin1(c.typed));
        if (c.refusal) {
            EXPECT_EQ(lengthErrorOf(view.get(), key), *c.refusal) << what;
            EXPECT_EQ(project().cable()->length, rawBefore) << what;
            EXPECT_EQ(removal(CableSide::a), removalsBefore[0]) << what;
            EXPECT_EQ(removal(CableSide::b), removalsBefore[1]) << what;
            EXPECT_FALSE(page->isDirty()) << what;
        } else {
            EXPECT_EQ(lengthErrorOf(view.get(), key), QString()) << what;
            EXPECT_TRUE(page->isDirty()) << what;
        }
        EXPECT_TRUE(savesAndOpens()) << what;
        // Back to the project of the fixture, for the next case.
        page->updateDrawing([&](CableProject& changed) {
            changed.cable()->length = 2500;
            for (const CableSide side : {CableSide::a, CableSide::b})
                changed.endFor(side)->jacketExposure->setLengthMm(35);
        });
        deliverPendingEvents();
    }
}

// Switching a jacket removal on that does not fit is refused, with the
// longest that does; the switch springs back.
TEST_F(JacketLengthsTest, ARemovalThatDoesNotFitIsNotSwitchedOn) {
    ScopedAppLocalizations german(u"de");
    page->updateDrawing([](CableProject& changed) {
        changed.endFor(CableSide::b)->jacketExposure->enabled = false;
        changed.endFor(CableSide::b)->jacketExposure->setLengthMm(900);
    });
    page->setSelectedSection(EditorSection::sideB);
    deliverPendingEvents();
    auto* enabled = view->findChild<QCheckBox*>(QStringLiteral("b-jacket-exposure-enabled"));
    ASSERT_NE(enabled, nullptr);
    testing_support::press(enabled);
    deliverPendingEvents();
    EXPECT_FALSE(project().endFor(CableSide::b)->jacketExposure->enabled);
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_EQ(shownMessage(), QStringLiteral("Die Mantelentfernung von 900\u00A0mm wurde nicht eingeschaltet: Das "
                                             "Rohkabel (2500\u00A0mm) muss auch die Mantelentfernung am anderen Ende "
                                             "(35\u00A0mm) und die Mantelfenster (Endposition 1600\u00A0mm) "
                                             "aufnehmen; es bleiben höchstens 865\u00A0mm."));
    EXPECT_TRUE(savesAndOpens());
}

// A project made to break the rule in the model (as no field lets it) is not
// written: Save As still asks where, the save is refused with what to change
// in the window's language, nothing reaches the file saved before, and the
// drawing area says why it shows no drawing. The reader's own refusal is
// met too: removals longer than the raw cable pass the writer's checks, and
// only reading the bytes back finds that the file would not open.
TEST_F(JacketLengthsTest, AProjectThatBreaksTheRuleIsNeitherWrittenNorDrawn) {
    for (const bool windows : {true, false}) {
        ScopedAppLocalizations german(u"de");
        std::optional<ProjectFileActionResult> first;
        page->fileSession().saveProject(true, [&](const ProjectFileActionResult& result) { first = result; });
        testing_support::finishFileActionsOf(page.get());
        ASSERT_TRUE(first && first->status() == ProjectFileActionStatus::succeeded) << windows;
        const QByteArray saved = storage->files.at(QStringLiteral("/projects/cable.velt"));

        page->updateDrawing([&](CableProject& changed) {
            changed.cable()->length = 12;
            if (!windows)
                for (const JacketWindow& window : changed.primaryCableRun()->jacketWindows())
                    changed.primaryCableRun()->removeJacketWindow(window.id());
        });
        page->setDrawingShown(true);
        for (const bool saveAs : {true, false}) {
            const int dialogs = storage->saveDialogs;
            std::optional<ProjectFileActionResult> result;
            page->fileSession().saveProject(saveAs, [&](const ProjectFileActionResult& given) { result = given; });
            testing_support::finishFileActionsOf(page.get());
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->status(), ProjectFileActionStatus::failed) << windows << saveAs;
            EXPECT_EQ(storage->saveDialogs, dialogs + (saveAs ? 1 : 0)) << windows << saveAs;
            EXPECT_EQ(storage->files.at(QStringLiteral("/projects/cable.velt")), saved) << windows << saveAs;
            const QString held = windows ? QStringLiteral("die Mantelentfernungen (70\u00A0mm) und die Mantelfenster "
                                                          "(Endposition 1600\u00A0mm)")
                                         : QStringLiteral("die Mantelentfernungen (70\u00A0mm)");
            const QString minimum = windows ? QStringLiteral("1670") : QStringLiteral("70");
            EXPECT_EQ(shownMessage(),
                      QStringLiteral("Projekt konnte nicht gespeichert werden.\nDie Zuschnittlänge des Rohkabels "
                                     "(12\u00A0mm) reicht nicht für %1: Sie muss mindestens %2\u00A0mm betragen. "
                                     "Verlängern Sie das Kabel oder kürzen Sie die Mantelentfernungen oder die "
                                     "Mantelfenster.")
                          .arg(held, minimum))
                << windows << saveAs;
            // Without windows the writer's checks pass: reading the bytes
            // back finds that the file would not open.
            if (!windows) {
                EXPECT_THROW(std::rethrow_exception(result->error()), UnreadableProjectFileError);
            }
        }
        deliverPendingEvents();
        const std::optional<QString> failure = view->drawingPanel().failureText();
        ASSERT_TRUE(failure.has_value()) << windows;
        EXPECT_TRUE(failure->startsWith(QStringLiteral("Die Zeichnung konnte nicht angezeigt werden.\nDie "
                                                       "Zuschnittlänge des Rohkabels (12\u00A0mm) reicht nicht")))
            << failure->toStdString();

        page->updateDrawing([](CableProject& changed) { changed.cable()->length = 2500; });
        deliverPendingEvents();
        if (view->drawingPanel().drawingPending()) {
            QSignalSpy ready(&view->drawingPanel(), &DrawingPanel::drawingReady);
            ASSERT_TRUE(ready.wait(60000));
        }
        EXPECT_FALSE(view->drawingPanel().failureText().has_value());
        page->setDrawingShown(false);
    }
}

// Removing the cable takes its drawing notes along: kept, they would name a
// run that is no longer the first, and the project would no longer save.
TEST_F(JacketLengthsTest, RemovingTheCableTakesItsDrawingNotesAlong) {
    page->singleWireEdits().addSingleWire();
    page->drawingNoteEdits().addDrawingNote(
        DrawingNote(project().primaryCableRun()->id(), {.text = QStringLiteral("Check the braid")}));
    page->cableEdits().removePrimaryCable();
    EXPECT_TRUE(project().cableRuns().empty());
    EXPECT_TRUE(project().drawingNotes().empty());
    EXPECT_TRUE(savesAndOpens());
    page->cableEdits().addCable();
    EXPECT_TRUE(savesAndOpens());
}

}  // namespace
}  // namespace veltrion
