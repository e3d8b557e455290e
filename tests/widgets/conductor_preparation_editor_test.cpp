/*
 * Tests the editor for strip and tinning lengths against a real default project. Typing opens a
 * draft that is judged at once; Return or leaving the field commits it, and a valid value goes out
 * through a callback. The fixture writes that value to the live wire end and hands the editor
 * fresh arguments, so the tests run the full round trip from text to model and back. The release
 * box and the review cards are computed from the same project and endpoint, which ties their state
 * to the lengths just entered.
 */
#include "widgets/conductor_preparation_editor.h"

#include "models/conductor_preparation_release.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "widgets/editor_test_support.h"
#include "widgets/engineering_review_card.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veltrion {
namespace {

using testing_support::ScopedCatalogue;
using testing_support::typeInto;

const QString lengthConflict = u"LEGACY_PREPARATION_LENGTH_CONFLICT"_qs;

// The focus leaves the field, as when the user clicks elsewhere.
void leave(QLineEdit* field) {
    // Sent straight to the field, so no second widget or active window is needed. The delivery is
    // synchronous, which is why the event may live on the stack and the outcome can be checked on
    // the next line.
    QFocusEvent event(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

// The editor over the first wire end at side A of a default project. A
// report changes the live wire end as the main page does and is followed by
// the page's update of the editor.
class ConductorPreparationEditorTest : public ::testing::Test {
protected:
    // The endpoint names the first wire of the cable by id, while the wire end is the first entry
    // at side A. Both must mean the same conductor, or the fields would edit one end and the
    // release box would judge another. The wire end is shared with the project, so a write through
    // it changes the project too.
    ConductorPreparationEditorTest() : project(MainPageController::createDefaultProject()) {
        const auto run = project->primaryCableRun();
        endpoint = ConductorEndpointReference::cableCore(run->id(), run->cable()->wires.front()->id(), CableSide::a);
        end = project->endFor(CableSide::a)->wireEnds.front();
    }

    // Writes to the live wire end without telling the editor. Call it before makeEditor, or pass
    // new arguments afterwards.
    void prepare(TerminationType type, std::optional<double> stripMm, std::optional<double> tinMm) {
        end->termination->setType(type);
        end->stripLengthMm = stripMm;
        end->tinningLengthMm = tinMm;
    }

    // Replaces an editor from an earlier call, so pointers to its child widgets are dead
    // afterwards. The choice about the endpoint is stored because the callbacks build their
    // arguments again later and must repeat it.
    void makeEditor(bool withEndpoint = true) {
        withEndpoint_ = withEndpoint;
        editor = std::make_unique<ConductorPreparationEditor>(arguments());
        editor->show();
    }

    // Reads the fixture's state at the time of the call. A test changes a field such as the unit
    // or the prefix and then passes a new set to the editor; a set built earlier does not follow
    // the change.
    ConductorPreparationEditorArguments arguments() {
        return {
            .keyPrefix = prefix,
            .wireEnd = end,
            .onStripLengthChanged =
                [this](std::optional<double> mm) {
                    // The value is recorded before it is applied. setArguments then runs while the
                    // editor is still inside its own report, so the editor has to cope with being
                    // updated from within its callback.
                    strips.push_back(mm);
                    if (!applyReports) return;
                    end->stripLengthMm = mm;
                    editor->setArguments(arguments());
                },
            .onTinningLengthChanged =
                [this](std::optional<double> mm) {
                    tins.push_back(mm);
                    if (!applyReports) return;
                    end->tinningLengthMm = mm;
                    editor->setArguments(arguments());
                },
            .lengthDisplaySystem = system,
            .project = withEndpoint_ ? project.get() : nullptr,
            .endpoint = withEndpoint_ ? std::optional(endpoint) : std::nullopt,
            .onAcknowledgeReview = [this](const QString& id) { acknowledged.push_back(id); },
            .onResolveReview = [this](const QString& id) { resolved.push_back(id); },
        };
    }

    // Registers a review for the fixture's endpoint and then moves it to the wanted status through
    // the project. The returned copy is taken before that move, so use it for its id and not for
    // its status.
    EngineeringReview addReview(const QString& code, EngineeringReviewStatus status) {
        const EngineeringReview review = project->registerEngineeringReview(
            code, u"Check the stored lengths."_qs,
            EngineeringReviewSource::cableCore(endpoint.memberId, endpoint.conductorId), {.endpoint = endpoint});
        if (status == EngineeringReviewStatus::acknowledged) project->acknowledgeEngineeringReview(review.id());
        if (status == EngineeringReviewStatus::resolved) project->resolveEngineeringReview(review.id());
        return review;
    }

    // Declared before the editor, which holds a plain pointer to it. Members are destroyed in
    // reverse order, so the editor goes first.
    std::unique_ptr<CableProject> project;
    ConductorEndpointReference endpoint;
    std::shared_ptr<WireEnd> end;
    // Stands for the identity of the wire end. The editor builds the object names of its fields
    // from it, and a changed prefix tells it that another wire end is shown.
    QString prefix = u"a-preparation-0"_qs;
    LengthDisplaySystem system = LengthDisplaySystem::metric;
    bool applyReports = true;
    bool withEndpoint_ = true;
    std::unique_ptr<ConductorPreparationEditor> editor;
    // An entry without a value means that a blank field was reported; an empty list means that no
    // report came at all.
    std::vector<std::optional<double>> strips;
    std::vector<std::optional<double>> tins;
    std::vector<QString> acknowledged;
    std::vector<QString> resolved;
};

TEST_F(ConductorPreparationEditorTest, TypedStripTextIsJudgedAtOnceAndReportedOnlyWhenCommittedValid) {
    ScopedCatalogue catalogue("en");
    // The message is expected both while typing and after Return. The value is compared only for
    // reported cases, where no value stands for a blank field.
    struct Case {
        TerminationType type;
        std::optional<double> storedTin;
        LengthDisplaySystem system;
        QString typed;
        QString message;
        bool reported;
        std::optional<double> value;
    };
    const QString required = u"Strip length is required for this termination."_qs;
    const QString number = u"Enter a finite, non-negative number."_qs;
    const auto metric = LengthDisplaySystem::metric;
    // The comma works as a decimal sign, so "1,5" is 1.5, while ".5" lacks a leading digit and is
    // refused. Imperial input is in inches and reported in millimetres: 0.5 × 25.4 = 12.7. In the
    // last case a strip of 4 would be shorter than the stored tinning of 6.
    const Case cases[] = {
        // A blank field is reported as no value, even under the required message.
        {TerminationType::stripped, std::nullopt, metric, u""_qs, required, true, std::nullopt},
        {TerminationType::none, std::nullopt, metric, u"  "_qs, u""_qs, true, std::nullopt},
        {TerminationType::stripped, std::nullopt, metric, u"0"_qs, u"Strip length must be greater than 0."_qs, false, {}},
        {TerminationType::stripped, std::nullopt, metric, u"-1"_qs, u"Strip length cannot be negative."_qs, false, {}},
        {TerminationType::stripped, std::nullopt, metric, u"1,5"_qs, u""_qs, true, 1.5},
        {TerminationType::stripped, std::nullopt, metric, u"abc"_qs, number, false, {}},
        {TerminationType::stripped, std::nullopt, metric, u".5"_qs, number, false, {}},
        {TerminationType::stripped, std::nullopt, LengthDisplaySystem::imperial, u"0.5"_qs, u""_qs, true, 12.7},
        {TerminationType::tinned, 6.0, metric, u"4"_qs, u"Tinning length cannot exceed strip length."_qs, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The stored strip goes back to 9 mm for each case. No case types that length, which
        // matters because a value equal to the stored one would not be reported.
        prepare(c.type, 9.0, c.storedTin);
        system = c.system;
        strips.clear();
        makeEditor();
        // False leaves the text as an open draft. The message must already be there, while the
        // model must not hear of it before Return.
        typeInto(editor->stripField(), c.typed, false);
        EXPECT_EQ(editor->stripErrorText(), c.message);
        EXPECT_TRUE(strips.empty());
        QTest::keyClick(editor->stripField(), Qt::Key_Return);
        EXPECT_EQ(editor->stripErrorText(), c.message);
        if (c.reported) {
            ASSERT_EQ(strips.size(), 1u);
            ASSERT_EQ(strips[0].has_value(), c.value.has_value());
            if (c.value) {
                EXPECT_NEAR(*strips[0], *c.value, 1e-9);
            }
            // Shows that the report went through to the live wire end and not just into the list.
            EXPECT_EQ(end->stripLengthMm, strips[0]);
        } else {
            EXPECT_TRUE(strips.empty());
            // A refused text stays open as a draft, so the user can correct it instead of losing
            // it.
            EXPECT_TRUE(editor->stripDraftOpen());
        }
    }
}

TEST_F(ConductorPreparationEditorTest, TinningMessagesFollowTheirOrderAndZeroIsAValidTinning) {
    ScopedCatalogue catalogue("en");
    struct Case {
        TerminationType type;
        std::optional<double> storedStrip;
        QString typed;
        QString message;
    };
    // The termination decides how 0 is judged: a tinned end needs more than 0, while a stripped
    // end may have no tinning at all. The valid case has to stay last, because the check after the
    // loop looks at its report.
    const Case cases[] = {
        {TerminationType::tinned, 5.0, u""_qs, u"Tinning length is required for a tinned end."_qs},
        {TerminationType::stripped, 5.0, u"-1"_qs, u"Tinning length cannot be negative."_qs},
        {TerminationType::tinned, 5.0, u"0"_qs, u"Tinning length must be greater than 0."_qs},
        // No strip length: the strip requirement comes before the comparison.
        {TerminationType::none, std::nullopt, u"3"_qs, u"Strip length must be greater than 0."_qs},
        {TerminationType::stripped, 5.0, u"6"_qs, u"Tinning length cannot exceed strip length."_qs},
        {TerminationType::stripped, 5.0, u"0"_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prepare(c.type, c.storedStrip, 2.0);
        // Cleared for each case, so after the loop the list holds what the last one reported.
        tins.clear();
        makeEditor();
        typeInto(editor->tinField(), c.typed);
        EXPECT_EQ(editor->tinErrorText(), c.message);
    }
    // The last case: 0 on a stripped end with 5 mm strip goes out as 0.
    EXPECT_EQ(tins, std::vector<std::optional<double>>{0.0});
}

TEST_F(ConductorPreparationEditorTest, GermanMessagesComeFromTheCatalogue) {
    // The catalogue is in place before the editor is built. It is scoped, so the language does not
    // leak into later tests.
    ScopedCatalogue catalogue("de");
    prepare(TerminationType::stripped, 5.0, std::nullopt);
    makeEditor();
    // These texts stay drafts. The messages therefore come from the judgement while typing, and
    // the stored 5 mm are not touched.
    typeInto(editor->stripField(), u"0"_qs, false);
    EXPECT_EQ(editor->stripErrorText(), u"Die Abisolierlänge muss größer als 0 sein."_qs);
    typeInto(editor->stripField(), u"x"_qs, false);
    EXPECT_EQ(editor->stripErrorText(), u"Geben Sie eine endliche, nicht negative Zahl ein."_qs);
    typeInto(editor->stripField(), u""_qs, false);
    EXPECT_EQ(editor->stripErrorText(), u"Für diese Endbearbeitung ist eine Abisolierlänge erforderlich."_qs);
}

TEST_F(ConductorPreparationEditorTest, TheTinningMessageIsJudgedAgainAfterTheStripEcho) {
    ScopedCatalogue catalogue("en");
    prepare(TerminationType::tinned, 5.0, 2.0);
    makeEditor();
    // 8 mm is more than the stored strip of 5 mm, so the commit is refused and the draft stays
    // open.
    typeInto(editor->tinField(), u"8"_qs);
    EXPECT_EQ(editor->tinErrorText(), u"Tinning length cannot exceed strip length."_qs);
    EXPECT_TRUE(tins.empty());

    // Committing 10 mm sends a report, and the fixture answers it with new arguments. With the
    // longer strip the waiting 8 mm is allowed.
    typeInto(editor->stripField(), u"10"_qs);
    ASSERT_EQ(strips, std::vector<std::optional<double>>{10.0});
    // The echo keeps the typed strip text and clears the tinning message,
    // while the tinning draft stays open and unreported.
    EXPECT_EQ(editor->stripField()->text(), u"10"_qs);
    // The message has to go although nobody touched the tinning field, since the strip it was
    // judged against has changed.
    EXPECT_EQ(editor->tinErrorText(), QString());
    EXPECT_TRUE(editor->tinDraftOpen());
    EXPECT_EQ(editor->tinField()->text(), u"8"_qs);
    EXPECT_TRUE(tins.empty());

    // Becoming valid does not commit the draft; it still takes a Return or a loss of focus.
    QTest::keyClick(editor->tinField(), Qt::Key_Return);
    EXPECT_EQ(tins, std::vector<std::optional<double>>{8.0});
}

TEST_F(ConductorPreparationEditorTest, TheEchoKeepsTheTypedTextAndAChangeFromElsewhereReplacesIt) {
    prepare(TerminationType::stripped, 5.0, std::nullopt);
    makeEditor();
    // "5.50" echoes as 5.5: the user's own text stays.
    typeInto(editor->stripField(), u"5.50"_qs);
    // Text and value are compared apart: the number 5.5 goes out while the field keeps "5.50".
    // Rewriting the text on the echo would change what the user has just typed.
    EXPECT_EQ(strips, std::vector<std::optional<double>>{5.5});
    EXPECT_EQ(editor->stripField()->text(), u"5.50"_qs);

    // A value equal to the stored one reports nothing and keeps the text.
    typeInto(editor->stripField(), u"5,5"_qs);
    // "5,5" reads as 5.5, which the wire end already holds, so the count stays at one.
    EXPECT_EQ(strips.size(), 1u);
    EXPECT_EQ(editor->stripField()->text(), u"5,5"_qs);

    // A draft open while the model changes from elsewhere gives way.
    typeInto(editor->stripField(), u"-3"_qs, false);
    EXPECT_FALSE(editor->stripErrorText().isEmpty());
    // Written past the editor, so 7.25 is not the echo of a report. The new value wins over the
    // refused "-3", and both its message and its draft go with it.
    end->stripLengthMm = 7.25;
    editor->setArguments(arguments());
    EXPECT_EQ(editor->stripField()->text(), u"7.25"_qs);
    EXPECT_EQ(editor->stripErrorText(), QString());
    EXPECT_FALSE(editor->stripDraftOpen());
}

TEST_F(ConductorPreparationEditorTest, LeavingAFieldCommitsOnlyAnOpenDraft) {
    prepare(TerminationType::stripped, 5.0, 1.0);
    makeEditor();
    // No text was typed, so losing the focus must not report the stored values back. Otherwise
    // just moving through the fields would count as an edit.
    leave(editor->stripField());
    leave(editor->tinField());
    EXPECT_TRUE(strips.empty());
    EXPECT_TRUE(tins.empty());

    typeInto(editor->tinField(), u"2"_qs, false);
    // Leaving the field has the same effect on an open draft as Return.
    leave(editor->tinField());
    EXPECT_EQ(tins, std::vector<std::optional<double>>{2.0});
    // Once committed, leaving again reports nothing more.
    leave(editor->tinField());
    EXPECT_EQ(tins.size(), 1u);
    EXPECT_TRUE(strips.empty());
}

TEST_F(ConductorPreparationEditorTest, ANewUnitOrWireEndDropsDraftsAndMessages) {
    // The lengths are chosen to be exact in inches: 25.4 mm is 1 and 12.7 mm is 0.5, so the texts
    // after the switch are free of rounding.
    prepare(TerminationType::stripped, 25.4, 12.7);
    makeEditor();
    typeInto(editor->stripField(), u"-1"_qs, false);
    typeInto(editor->tinField(), u"abc"_qs, false);
    // Text typed as millimetres would mean another length once read as inches, so the drafts are
    // dropped and the fields filled again from the stored values.
    system = LengthDisplaySystem::imperial;
    editor->setArguments(arguments());
    EXPECT_EQ(editor->stripField()->text(), u"1"_qs);
    EXPECT_EQ(editor->tinField()->text(), u"0.5"_qs);
    EXPECT_EQ(editor->stripErrorText(), QString());
    EXPECT_EQ(editor->tinErrorText(), QString());
    EXPECT_FALSE(editor->stripDraftOpen());
    EXPECT_EQ(editor->stripField()->objectName(), u"a-preparation-0-strip-length"_qs);

    typeInto(editor->stripField(), u"-1"_qs, false);
    // Only the prefix changes here; the wire end and its lengths stay the same. The draft must
    // still go, or text meant for one end could be committed to another.
    prefix = u"a-preparation-1"_qs;
    editor->setArguments(arguments());
    EXPECT_EQ(editor->stripField()->text(), u"1"_qs);
    EXPECT_FALSE(editor->stripDraftOpen());
    EXPECT_EQ(editor->tinField()->objectName(), u"a-preparation-1-tinning-length"_qs);
}

TEST_F(ConductorPreparationEditorTest, TheReleaseBoxShowsTheBlockers) {
    ScopedCatalogue catalogue("en");
    prepare(TerminationType::stripped, 5.0, std::nullopt);
    makeEditor();
    // The pointer is kept for the checks below, which see the same box change its colour after an
    // edit. It is not used after the editor is replaced.
    QFrame* box = editor->findChild<QFrame*>(u"a-preparation-0-release-status"_qs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(editor->releaseStatusLineLabel()->text(), u"Ready"_qs);
    EXPECT_EQ(editor->releaseStatusExplanationLabel()->text(), u"This conductor endpoint is ready."_qs);
    EXPECT_EQ(box->accessibleName(), u"Preparation release status: Ready"_qs);
    EXPECT_TRUE(box->styleSheet().contains(u"#e8f5e9"_qs));

    // Blank the strip: the preparation is invalid now.
    typeInto(editor->stripField(), u""_qs);
    EXPECT_EQ(editor->releaseStatusLineLabel()->text(), u"Invalid preparation"_qs);
    EXPECT_EQ(editor->releaseStatusExplanationLabel()->text(),
              u"The strip/tinning values do not satisfy preparation requirements."_qs);
    EXPECT_TRUE(box->styleSheet().contains(u"#fff3e0"_qs));

    // The endpoint of a wire that is gone.
    endpoint.conductorId = u"gone"_qs;
    editor->setArguments(arguments());
    EXPECT_EQ(editor->releaseStatusExplanationLabel()->text(), u"The conductor endpoint no longer exists."_qs);

    // Without project or endpoint there is no box.
    makeEditor(false);
    EXPECT_EQ(editor->releaseStatusBox(), nullptr);
    EXPECT_EQ(editor->findChild<EngineeringReviewCard*>(), nullptr);
}

TEST_F(ConductorPreparationEditorTest, ReviewCardsActAsTheReleaseAllows) {
    ScopedCatalogue catalogue("de");
    prepare(TerminationType::stripped, 5.0, std::nullopt);
    // Acknowledging is not resolving: this review still holds the release back, as the status line
    // checked below shows.
    const EngineeringReview review = addReview(lengthConflict, EngineeringReviewStatus::acknowledged);
    // A review of another endpoint, and one of another code, stay away.
    project->registerEngineeringReview(
        u"LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"_qs, u"x"_qs,
        EngineeringReviewSource::cableCore(endpoint.memberId, endpoint.conductorId),
        {.endpoint = ConductorEndpointReference::cableCore(endpoint.memberId, endpoint.conductorId, CableSide::b)});
    project->registerEngineeringReview(u"SOMETHING_ELSE"_qs, u"x"_qs,
                                       EngineeringReviewSource::cableCore(endpoint.memberId, endpoint.conductorId),
                                       {.endpoint = endpoint});
    makeEditor();
    EXPECT_EQ(editor->releaseStatusLineLabel()->text(), u"Prüfung erforderlich"_qs);
    // Three reviews are registered, and one of them matches both the endpoint and the known codes.
    EXPECT_EQ(editor->findChildren<EngineeringReviewCard*>().size(), 1);
    EngineeringReviewCard* card = editor->reviewCard(review.id());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), u"preparation-review-"_qs + review.id());
    // Title and endpoint are English in both languages.
    EXPECT_EQ(card->titleLabel()->text(), u"Legacy length conflict"_qs);
    EXPECT_EQ(card->subtitleLabel()->text(), u"Cable core "_qs + endpoint.conductorId + u", Side A"_qs);
    EXPECT_EQ(card->statusLabel()->text(), u"Status: Bestätigt"_qs);
    EXPECT_EQ(card->bodyLabel()->text(), u"Check the stored lengths."_qs);
    // The review has been acknowledged already, so that button has nothing left to do. With 5 mm
    // of strip the preparation is valid, which leaves Resolve free.
    EXPECT_FALSE(card->acknowledgeButton()->isEnabled());
    ASSERT_TRUE(card->resolveButton()->isEnabled());
    QTest::mouseClick(card->resolveButton(), Qt::LeftButton);
    // The callback only records the id. The project is unchanged after the click, so the test
    // resolves the review itself further down.
    EXPECT_EQ(resolved, std::vector{review.id()});

    // An invalid preparation besides the review: Resolve waits.
    end->stripLengthMm.reset();
    editor->setArguments(arguments());
    EXPECT_FALSE(editor->reviewCard(review.id())->resolveButton()->isEnabled());

    // A resolved review keeps its card, without buttons.
    project->resolveEngineeringReview(review.id());
    editor->setArguments(arguments());
    // The same card object is updated and not rebuilt, so the pointer taken earlier remains usable
    // for the checks that follow.
    EXPECT_EQ(editor->reviewCard(review.id()), card);
    EXPECT_TRUE(card->acknowledgeButton()->isHidden() || !card->acknowledgeButton()->isVisible());
    EXPECT_FALSE(card->acknowledgeButton()->isVisible());
    EXPECT_EQ(card->statusLabel()->text(), u"Status: Gelöst"_qs);
}

TEST_F(ConductorPreparationEditorTest, AnUnresolvedReviewCanBeAcknowledgedButNotResolvedWithoutItsCallback) {
    // An end of type none needs no lengths, so the preparation itself gives no reason to block
    // Resolve.
    prepare(TerminationType::none, std::nullopt, std::nullopt);
    const EngineeringReview review = addReview(u"LEGACY_CONNECTOR_STANDALONE_TERMINATION"_qs,
                                               EngineeringReviewStatus::unresolved);
    withEndpoint_ = true;
    // makeEditor would pass both callbacks, so the editor is built from an edited copy of the
    // arguments.
    ConductorPreparationEditorArguments withoutResolve = arguments();
    // An empty function means that nobody handles the action. The button must then be disabled,
    // while Acknowledge keeps its callback and works.
    withoutResolve.onResolveReview = {};
    editor = std::make_unique<ConductorPreparationEditor>(withoutResolve);
    EngineeringReviewCard* card = editor->reviewCard(review.id());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), u"Connector and standalone termination conflict"_qs);
    EXPECT_FALSE(card->resolveButton()->isEnabled());
    ASSERT_TRUE(card->acknowledgeButton()->isEnabled());
    QTest::mouseClick(card->acknowledgeButton(), Qt::LeftButton);
    EXPECT_EQ(acknowledged, std::vector{review.id()});
}

TEST(PreparationTextsTest, TitlesAndEndpointLabels) {
    EXPECT_EQ(preparationReviewTitle(u"LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"_qs),
              u"Strip length requires confirmation"_qs);
    EXPECT_EQ(preparationReviewTitle(u"LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN"_qs),
              u"Connector preparation requires confirmation"_qs);
    // An unknown code serves as its own title, so a card is not left without a heading.
    EXPECT_EQ(preparationReviewTitle(u"OTHER_CODE"_qs), u"OTHER_CODE"_qs);
    // The label for a single wire starts with its own kind word and, like the one for a cable
    // core, ends with the side.
    EXPECT_EQ(endpointLabel(ConductorEndpointReference::singleWire(u"sw_1"_qs, CableSide::b)),
              u"SingleWire sw_1, Side B"_qs);
}

}  // namespace
}  // namespace veltrion
