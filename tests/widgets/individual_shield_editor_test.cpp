/*
 * Checks the editor for one wire's individual shield, first alone and then bound to a page
 * controller. Data runs in a circle: a user action makes the editor report a new shield through
 * onChanged, the owner stores it, and setArguments brings the stored state back to the widgets. In
 * the fixture a few fields play the owner; in the last test the project does, and the controller's
 * changed signal brings the new arguments. Review buttons report just the review's id, and the
 * status they show changes when the owner passes changed reviews.
 */
#include "widgets/individual_shield_editor.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/review_edits.h"
#include "pages/wire_edits.h"
#include "support/pictures.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace veltrion {
namespace {

using testing_support::typeInto;

// The default wire is the one the fixture edits. The status is set directly, so a test can start
// at any stage of a review.
EngineeringReview shieldReview(EngineeringReviewStatus status, const QString& wireId = u"w1"_qs) {
    return EngineeringReview(legacyIndividualShieldReviewCode, EngineeringReviewSource::cableCore(u"R1"_qs, wireId),
                             u"Unclear shield."_qs, status);
}

// The incomplete state that several tests start from or expect: an exposed end needs a positive
// length and has none here. Side B keeps its default.
IndividualWireShield exposedWithoutLength() {
    return defaultIndividualWireShield().copyWith(
        {.sideA = IndividualWireShieldEnd(IndividualWireShieldMode::exposed, std::nullopt)});
}

// The editor over a wire whose shield changes as the page would change it:
// every report becomes the shown shield.
class IndividualShieldEditorTest : public ::testing::Test {
protected:
    // The fields are filled before arguments() reads them. The editor is shown because isVisible()
    // is false for every child of a hidden parent, which would make the visibility checks
    // meaningless.
    void makeEditor(std::optional<IndividualWireShield> shield, std::vector<EngineeringReview> reviews = {}) {
        shield_ = std::move(shield);
        reviews_ = std::move(reviews);
        editor = std::make_unique<IndividualShieldEditor>(arguments());
        editor->show();
    }

    // Builds the arguments from the present fields, so it has to be called again after each change
    // of them.
    IndividualShieldEditorArguments arguments() {
        return {
            .wireId = u"w1"_qs,
            .shield = shield_,
            .reviews = reviews_,
            .onChanged =
                [this](const std::optional<IndividualWireShield>& shield) {
                    ++reports;
                    // Stored before the arguments are rebuilt, or the editor would get the old
                    // shield back. setArguments runs here while the editor is still inside its own
                    // report.
                    shield_ = shield;
                    editor->setArguments(arguments());
                },
            .onAcknowledgeReview = [this](const QString& id) { acknowledged.push_back(id); },
            .onResolveReview = [this](const QString& id) { resolved.push_back(id); },
        };
    }

    // Finds a widget by type and object name together. A miss is recorded with its key, and null
    // is returned.
    template <typename Widget>
    Widget* child(const QString& key) const {
        auto* widget = editor->findChild<Widget*>(key);
        EXPECT_NE(widget, nullptr) << key.toStdString();
        return widget;
    }

    // The line edit inside the length editor; its key has "length-field" where the key of the
    // editor around it has just "length".
    QLineEdit* lengthField(const QString& side) const {
        return child<QLineEdit>(u"individual-shield-length-field-w1-"_qs + side);
    }

    std::unique_ptr<IndividualShieldEditor> editor;
    std::optional<IndividualWireShield> shield_;
    std::vector<EngineeringReview> reviews_;
    // Counts the calls of onChanged, so a test can show that rejected input was not reported.
    int reports = 0;
    std::vector<QString> acknowledged;
    std::vector<QString> resolved;
};

TEST_F(IndividualShieldEditorTest, SwitchingOnGivesTheDefaultShieldAndOffRemovesIt) {
    makeEditor(std::nullopt);
    auto* present = child<QCheckBox>(u"individual-shield-present-w1"_qs);
    EXPECT_FALSE(present->isChecked());
    // The details exist even without a shield and are merely hidden, so the lookup by key
    // succeeds.
    EXPECT_FALSE(child<QComboBox>(u"individual-shield-material-w1"_qs)->isVisible());

    QTest::keyClick(present, Qt::Key_Space);
    ASSERT_TRUE(shield_.has_value());
    EXPECT_EQ(*shield_, defaultIndividualWireShield());
    EXPECT_EQ(shield_->material(), IndividualWireShieldMaterial::braid);
    EXPECT_EQ(shield_->sideA(), IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    EXPECT_TRUE(child<QComboBox>(u"individual-shield-material-w1"_qs)->isVisible());
    for (const QString& side : {u"a"_qs, u"b"_qs}) {
        // A normal end may go without a length, so the default shield shows no error on either
        // side.
        auto* length = child<NullableLengthEditor>(u"individual-shield-length-w1-"_qs + side);
        EXPECT_TRUE(length->shownError().isEmpty());
        EXPECT_EQ(child<QComboBox>(u"individual-shield-mode-w1-"_qs + side)->currentIndex(), 0);
    }

    // Qt sends activated() for a choice by the user and not for setCurrentIndex(), so the signal
    // is emitted directly. Entry 2 is foil and braid.
    Q_EMIT child<QComboBox>(u"individual-shield-material-w1"_qs)->activated(2);
    EXPECT_EQ(shield_->material(), IndividualWireShieldMaterial::foilAndBraid);

    QTest::keyClick(present, Qt::Key_Space);
    EXPECT_FALSE(shield_.has_value());
    // Three reports: switched on, material changed, switched off.
    EXPECT_EQ(reports, 3);
}

TEST_F(IndividualShieldEditorTest, AModeChangeDropsTheLengthAndLengthsAreChecked) {
    makeEditor(defaultIndividualWireShield().copyWith(
        {.sideA = IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 12.0)}));
    auto* lengthA = child<NullableLengthEditor>(u"individual-shield-length-w1-a"_qs);
    EXPECT_EQ(lengthField(u"a"_qs)->text(), u"12"_qs);

    // Entry 1 is exposed. The 12 mm belonged to the pulled back mode and are dropped, which leaves
    // the required length missing.
    Q_EMIT child<QComboBox>(u"individual-shield-mode-w1-a"_qs)->activated(1);
    EXPECT_EQ(*shield_, exposedWithoutLength());
    EXPECT_EQ(lengthField(u"a"_qs)->text(), QString());
    EXPECT_EQ(lengthA->shownError(), u"A positive preparation length is required."_qs);

    struct Case {
        QString typed;
        QString error;
    };
    // Both entries below show an error without being reported, so the count and the stored shield
    // stay as they are: 0 is not positive, and -3 has a message of its own.
    const int before = reports;
    for (const Case& entry : {Case{u"0"_qs, u"Preparation length must be greater than 0 mm."_qs},
                              Case{u"-3"_qs, u"Preparation length cannot be negative."_qs}}) {
        typeInto(lengthField(u"a"_qs), entry.typed);
        EXPECT_EQ(lengthA->shownError(), entry.error) << entry.typed.toStdString();
    }
    EXPECT_EQ(reports, before);

    // A valid length is reported and clears the error left by the last rejected entry.
    typeInto(lengthField(u"a"_qs), u"7.5"_qs);
    EXPECT_EQ(shield_->sideA(), IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 7.5));
    EXPECT_TRUE(lengthA->shownError().isEmpty());

    // A normal end takes 0 and a blank field gives no length.
    typeInto(lengthField(u"b"_qs), u"0"_qs);
    EXPECT_EQ(shield_->sideB(), IndividualWireShieldEnd(IndividualWireShieldMode::normal, 0.0));
    // An empty field is stored as no length, which is not the same as the 0 stored just before.
    typeInto(lengthField(u"b"_qs), QString());
    EXPECT_EQ(shield_->sideB(), IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    EXPECT_EQ(shield_->sideA().mode(), IndividualWireShieldMode::exposed);
}

TEST_F(IndividualShieldEditorTest, CaptionsAndTheGreaterThanTextFollowTheUnit) {
    const IndividualWireShieldEnd exposedZero(IndividualWireShieldMode::exposed, 0.0);
    EXPECT_EQ(shieldLengthValidationText(exposedZero, LengthDisplaySystem::metric),
              u"Preparation length must be greater than 0 mm."_qs);
    // NaN needs a check of its own, because it compares false with every number and would pass a
    // test for negative or zero.
    EXPECT_EQ(shieldLengthValidationText(IndividualWireShieldEnd(IndividualWireShieldMode::exposed, qQNaN()),
                                         LengthDisplaySystem::metric),
              u"Preparation length must be finite."_qs);
    EXPECT_EQ(shieldLengthValidationText(IndividualWireShieldEnd(IndividualWireShieldMode::normal, -1.0),
                                         LengthDisplaySystem::metric),
              u"Preparation length cannot be negative."_qs);
    // No message at all means a valid end; a missing length is fine in normal mode.
    EXPECT_EQ(shieldLengthValidationText(IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                                         LengthDisplaySystem::metric),
              std::nullopt);

    makeEditor(defaultIndividualWireShield());
    const QString label = child<NullableLengthEditor>(u"individual-shield-length-w1-b"_qs)->arguments().label;
    EXPECT_EQ(label, u"Preparation length \u2013 Side B"_qs);
}

TEST_F(IndividualShieldEditorTest, ReviewButtonsFollowStatusAndTheResolvableRule) {
    const EngineeringReview open = shieldReview(EngineeringReviewStatus::unresolved);
    // The exposed end lacks its length, so the review can be acknowledged but not resolved.
    makeEditor(exposedWithoutLength(), {open});
    auto* card = editor->reviewCard(open.id());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), u"individual-shield-review-"_qs + open.id());
    auto* acknowledge = child<QPushButton>(u"acknowledge-"_qs + open.id());
    auto* resolve = child<QPushButton>(u"resolve-"_qs + open.id());
    EXPECT_TRUE(acknowledge->isEnabled());
    EXPECT_FALSE(resolve->isEnabled());

    // The shield is present, so Space switches it off. No incomplete end is left, and resolving
    // becomes possible.
    QTest::keyClick(child<QCheckBox>(u"individual-shield-present-w1"_qs), Qt::Key_Space);
    EXPECT_TRUE(resolve->isEnabled());
    // The fixture merely records the ids. The review stays unresolved, so the second button can
    // still be clicked.
    QTest::mouseClick(acknowledge, Qt::LeftButton);
    QTest::mouseClick(resolve, Qt::LeftButton);
    EXPECT_EQ(acknowledged, std::vector<QString>{open.id()});
    EXPECT_EQ(resolved, std::vector<QString>{open.id()});

    reviews_ = {open.copyWith({.status = EngineeringReviewStatus::acknowledged})};
    editor->setArguments(arguments());
    // The card is kept and updated, not rebuilt. The button pointers taken earlier rely on that.
    EXPECT_EQ(editor->reviewCard(open.id()), card);
    EXPECT_FALSE(acknowledge->isEnabled());
    EXPECT_TRUE(resolve->isEnabled());

    reviews_ = {open.copyWith({.status = EngineeringReviewStatus::resolved})};
    editor->setArguments(arguments());
    // A resolved review hides both buttons, where an acknowledged one just disables the first.
    EXPECT_FALSE(acknowledge->isVisible());
    EXPECT_FALSE(resolve->isVisible());
    bool statusShown = false;
    // Any label of the card with this text counts, wherever it stands in the layout.
    for (QLabel* label : card->findChildren<QLabel*>()) statusShown |= label->text() == u"Status: Resolved"_qs;
    EXPECT_TRUE(statusShown);

    // A review missing from the arguments loses its card, so the card and button pointers must not
    // be used from here on.
    reviews_.clear();
    editor->setArguments(arguments());
    EXPECT_EQ(editor->reviewCard(open.id()), nullptr);
}

VELTRION_FIXTURE_PICTURE(IndividualShieldEditorTest, individual_shield_editor) {
    makeEditor(exposedWithoutLength(), {shieldReview(EngineeringReviewStatus::unresolved)});
    // The width is fixed first, so that adjustSize() finds the height for it.
    editor->setFixedWidth(380);
    editor->adjustSize();
    EXPECT_TRUE(editor->grab().save(folder.file(QStringLiteral("individual_shield_editor.png"))));
}

// Bound to the real page: a shield switched on and completed on an exposed
// end lets the wire's review be resolved.
TEST(IndividualShieldEditorOnPageTest, ShieldEditsAndTheReviewReachTheProject) {
    MainPageController controller;
    controller.start();
    const QString runId = controller.project().primaryCableRun()->id();
    // Looks the wire up anew on each call, so a check after an edit reads the project's present
    // state and not one taken before.
    const auto wire = [&controller] { return controller.project().primaryCableRun()->cable()->wires.at(0); };
    const QString wireId = wire()->id();
    controller.update([&] {
        controller.project().registerEngineeringReview(legacyIndividualShieldReviewCode, u"Unclear shield."_qs,
                                                       EngineeringReviewSource::cableCore(runId, wireId));
    });
    std::unique_ptr<IndividualShieldEditor> editor;
    // The return type is written out because a braced list alone gives a lambda no type to deduce.
    const auto currentArguments = [&]() -> IndividualShieldEditorArguments {
        return {
            .wireId = wireId,
            .shield = wire()->individualShield,
            .lengthDisplaySystem = controller.lengthDisplaySystem(),
            .reviews = legacyShieldReviewsForWire(controller.project(), wireId),
            .onChanged =
                [&](const std::optional<IndividualWireShield>& shield) {
                    // The edit does not touch the editor itself; the new arguments come through
                    // the changed signal connected below.
                    controller.runEdit([&] { controller.wireEdits().setIndividualWireShield(0, shield); });
                },
            .onAcknowledgeReview =
                [&](const QString& id) {
                    controller.runEdit([&] { controller.reviewEdits().acknowledgeEngineeringReview(id); });
                },
            .onResolveReview =
                [&](const QString& id) {
                    controller.runEdit([&] { controller.reviewEdits().resolveEngineeringReview(id); });
                },
        };
    };
    editor = std::make_unique<IndividualShieldEditor>(currentArguments());
    editor->show();
    // The editor is the context object, so the connection ends with it. It is declared after the
    // controller and therefore destroyed first.
    QObject::connect(&controller, &MainPageController::changed, editor.get(),
                     [&] { editor->setArguments(currentArguments()); });
    const QString reviewId = legacyShieldReviewsForWire(controller.project(), wireId).at(0).id();

    QTest::keyClick(editor->presentSwitch(), Qt::Key_Space);
    // Box 0 belongs to side A, as the check of sideA() below shows.
    Q_EMIT editor->modeBox(0)->activated(1);
    ASSERT_TRUE(wire()->individualShield.has_value());
    EXPECT_EQ(wire()->individualShield->sideA().mode(), IndividualWireShieldMode::exposed);
    // The mode alone is not enough: without a length the exposed end still blocks resolving,
    // though not acknowledging.
    EXPECT_FALSE(editor->reviewCard(reviewId)->resolveButton()->isEnabled());
    QTest::mouseClick(editor->reviewCard(reviewId)->acknowledgeButton(), Qt::LeftButton);
    EXPECT_EQ(controller.project().engineeringReviews().at(0).status(), EngineeringReviewStatus::acknowledged);

    typeInto(editor->lengthEditor(0)->field(), u"8"_qs);
    EXPECT_EQ(wire()->individualShield->sideA().lengthMm(), std::optional(8.0));
    // A click on a disabled button does nothing, so the test stops here if the length of 8 mm did
    // not unlock it.
    ASSERT_TRUE(editor->reviewCard(reviewId)->resolveButton()->isEnabled());
    QTest::mouseClick(editor->reviewCard(reviewId)->resolveButton(), Qt::LeftButton);
    EXPECT_EQ(controller.project().engineeringReviews().at(0).status(), EngineeringReviewStatus::resolved);
    // The resolved review still has its card; just the button is gone.
    EXPECT_FALSE(editor->reviewCard(reviewId)->resolveButton()->isVisible());
}

}  // namespace
}  // namespace veltrion
