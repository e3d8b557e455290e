/*
 * Checks the parts list panel from its label helpers up to the stored project data. The fixture
 * clicks a button in the painted list, fills in the assignment dialog that opens and presses save;
 * the tests then look at the project, at the card model and at the count of change callbacks. The
 * last cases carry an assignment through writing and reading a project file, connect the panel to
 * a real page controller, and save after the panel was hidden. Panel and project share one raw
 * pointer, so a change made directly in the project needs refreshNow() before the model shows it.
 */
#include "widgets/panels/parts_list_panel.h"

#include "bom/bom_generator.h"
#include "bom/bom_quantity.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/purchased_part_assignment.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/review_edits.h"
#include "project_io/velt_project_file_format.h"
#include "utils/length_display_formatter.h"
#include "widgets/dialogs/part_assignment_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace veltrion {
namespace {

TEST(PartsListLabelsTest, QuantitiesAndCommercialLines) {
    struct Case {
        double value;
        BomUnit unit;
        QString expected;
    };
    const Case cases[] = {
        {1, BomUnit::piece, QStringLiteral("1 pc")},
        {2, BomUnit::piece, QStringLiteral("2 pcs")},
        {1500, BomUnit::millimetre, formatLengthDisplay(LengthDisplaySystem::imperial, 1500)},
    };
    // The imperial length is compared with formatLengthDisplay() itself, so this checks that the
    // label hands lengths to that formatter, while pieces have their own wording: 1 gives "1 pc"
    // and 2 gives "2 pcs".
    for (const Case& c : cases) {
        EXPECT_EQ(partsListQuantityLabel(BomQuantity(c.value, c.unit), LengthDisplaySystem::imperial), c.expected);
    }
    EXPECT_EQ(partsListQuantityLabel(BomQuantity(1500, BomUnit::millimetre), LengthDisplaySystem::metric),
              formatLengthDisplay(LengthDisplaySystem::metric, 1500));

    // Blanks are judged and kept separately: the manufacturer of three blanks yields no line, but
    // " LiYY " keeps its outer blanks, which is why two spaces follow the colon in the expected
    // text.
    const PurchasedPartAssignment assignment({.productName = QStringLiteral(" LiYY "),
                                              .manufacturer = QStringLiteral("   "),
                                              .supplierPartNumber = QStringLiteral("S-1"),
                                              .internalPartNumber = QStringLiteral("ERP 7")});
    EXPECT_EQ(commercialLines(assignment),
              (QStringList{QStringLiteral("Product / Type:  LiYY "), QStringLiteral("Supplier Part Number: S-1"),
                           QStringLiteral("Internal / ERP Part Number: ERP 7")}));
}

class PartsListPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(u"en"));
        panel.setConfig({.project = project.get(), .changed = [this] { ++changes; }});
        panel.resize(CardPanel::panelWidth, 700);
        panel.show();
        panel.refreshNow();
    }
    void TearDown() override { AppLocalizationsContext::setApplicationLocalizations(nullptr); }

    // Both runs come from the same default factory and share one line, so the key of the first run
    // is enough to reach the row that stands for both.
    QString cableKey() const { return MaterialRequirementSource::cableRun(project->cableRuns()[0]->id()).stableKey(); }
    // Looks the row up anew on each call by its button key, so a test can call it again after a
    // save and see the refreshed row.
    const CardRow& cableRow() const {
        return panel.cardModel().row(panel.cardModel().rowForButtonKey(QStringLiteral("assign-part-") + cableKey()));
    }
    // The button is reached through a rectangle and not as a child widget, so the click has to go
    // to the list's viewport at the middle of that rectangle. An empty rectangle would mean that
    // the row or its button is not laid out.
    PartAssignmentDialog& openCableDialog() {
        const QRect button = panel.listView().buttonRectForKey(QStringLiteral("assign-part-") + cableKey());
        EXPECT_FALSE(button.isEmpty());
        QTest::mouseClick(panel.listView().viewport(), Qt::LeftButton, {}, button.center());
        EXPECT_NE(panel.openDialog(), nullptr);
        return *panel.openDialog();
    }
    void save(PartAssignmentDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("assignment-save")), Qt::LeftButton);
    }

    // Two default runs, so that one material line has two design sources. Declared before the
    // panel, which holds a raw pointer to the project and must be destroyed first.
    std::unique_ptr<CableProject> project = CableProject::fromCableRuns(
        {MainPageController::createDefaultCableRun(), MainPageController::createDefaultCableRun()});
    PartsListPanel panel;
    int changes = 0;
};

TEST_F(PartsListPanelTest, SavedAssignmentGoesToEverySourceOfTheLineOnce) {
    const CardListModel& model = panel.cardModel();
    // The number of items is left open and just the singular or plural form is checked, so a
    // change in the default run's materials does not break the test.
    EXPECT_TRUE(model.lineText(QStringLiteral("parts-list-count"))->endsWith(u" material items") ||
                model.lineText(QStringLiteral("parts-list-count")) == u"1 material item");
    EXPECT_EQ(cableRow().button->text, u"Assign part");
    // The trailing text of the row's last line counts the merged sources, here the two cable runs.
    EXPECT_EQ(cableRow().lines.back().trailing, u"2 applications");

    PartAssignmentDialog& dialog = openCableDialog();
    EXPECT_EQ(dialog.windowTitle(), u"Assign part");
    const auto labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == u"This assignment applies to all 2 represented design sources.";
    }));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-manufacturer")), QStringLiteral("Lapp"));
    save(dialog);

    // One save writes an association for each of the two runs, yet the callback fires once for the
    // whole line and not once per source.
    EXPECT_EQ(changes, 1);
    for (const auto& run : project->cableRuns()) {
        const auto association = project->purchasedPartAssociationFor(MaterialRequirementSource::cableRun(run->id()));
        ASSERT_NE(association, nullptr);
        EXPECT_EQ(association->assignment().manufacturer(), u"Lapp");
    }
    EXPECT_EQ(cableRow().button->text, u"Edit assignment");
    // With just the manufacturer filled in, its text is expected as the third line of the row.
    EXPECT_EQ(cableRow().lines[2].text, u"Manufacturer: Lapp");
}

TEST_F(PartsListPanelTest, SavingAStaleLineUnchangedClearsTheReviewAndAnEmptySaveRemoves) {
    // Both sources get the same assignment with a fingerprint that does not match the cable's
    // present one; that mismatch raises the review mark after the refresh.
    for (const auto& run : project->cableRuns()) {
        project->storePurchasedPartAssignment(MaterialRequirementSource::cableRun(run->id()),
                                              PurchasedPartAssignment({.productName = QStringLiteral("Old cable")}),
                                              MaterialRequirementFingerprint(1, QStringLiteral("outdated"), {}));
    }
    panel.refreshNow();
    ASSERT_TRUE(panel.cardModel().lineText(QStringLiteral("assignment-needs-review")));
    // Saving without typing still counts as a change, because it confirms the old assignment for
    // the present material and so clears the mark.
    save(openCableDialog());
    EXPECT_FALSE(panel.cardModel().lineText(QStringLiteral("assignment-needs-review")));
    EXPECT_EQ(changes, 1);

    PartAssignmentDialog& dialog = openCableDialog();
    QLineEdit* product = dialog.findChild<QLineEdit*>(QStringLiteral("assignment-product-name"));
    // Selecting first makes the typed blanks replace "Old cable". A name of blanks alone leaves
    // the assignment empty, and saving an empty one removes the associations of both runs.
    product->selectAll();
    QTest::keyClicks(product, QStringLiteral("   "));
    save(dialog);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(project->purchasedPartAssociations().empty());
    EXPECT_EQ(cableRow().button->text, u"Assign part");
}

TEST_F(PartsListPanelTest, AnAssignmentSurvivesSaveAndReopen) {
    PartAssignmentDialog& dialog = openCableDialog();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-product-name")), QStringLiteral("LiYY 3x1"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("assignment-custom-field-add")), Qt::LeftButton);
    // Field names end in the row index, so the first custom field added is number 0.
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-custom-field-name-0")), QStringLiteral("Batch"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-custom-field-value-0")), QStringLiteral("7"));
    save(dialog);

    const VeltProjectFileFormat format;
    // Goes through the written form and back without touching the disk. The key below still comes
    // from the original project, so the lookup also depends on the run ids surviving the round
    // trip.
    std::unique_ptr<CableProject> reopened = format.readProject(format.writeProject(*project)).project;
    PartsListPanel other;
    other.setConfig({.project = reopened.get()});
    other.refreshNow();
    EXPECT_EQ(other.cardModel().lineText(QStringLiteral("part-custom-field-") + cableKey() + QStringLiteral("-Batch")),
              u"Batch: 7");
    // The reopened cable must give the same fingerprint as the stored one, or the assignment would
    // come back marked for review.
    EXPECT_FALSE(other.cardModel().lineText(QStringLiteral("assignment-needs-review")));
}

TEST(PartsListPanelPageTest, TheMainPageRecomputesItsDirtyFlagAfterAnAssignment) {
    MainPageController page;
    page.start();
    ASSERT_FALSE(page.isDirty());
    PartsListPanel panel;
    // The panel reports through the page's own handler here, in place of the fixture's counter.
    // The page is declared first, so it outlives both the pointer and the reference handed over.
    panel.setConfig({.project = &page.project(), .changed = [&page] { page.reviewEdits().handlePartsListChanged(); }});
    panel.show();
    panel.refreshNow();
    const QString key = QStringLiteral("assign-part-") +
                        MaterialRequirementSource::cableRun(page.project().cableRuns()[0]->id()).stableKey();
    QTest::mouseClick(panel.listView().viewport(), Qt::LeftButton, {}, panel.listView().buttonRectForKey(key).center());
    ASSERT_NE(panel.openDialog(), nullptr);
    QTest::keyClicks(panel.openDialog()->findChild<QLineEdit*>(QStringLiteral("assignment-supplier")), QStringLiteral("RS"));
    QTest::mouseClick(panel.openDialog()->findChild<QPushButton*>(QStringLiteral("assignment-save")), Qt::LeftButton);
    EXPECT_TRUE(page.isDirty());
}

TEST_F(PartsListPanelTest, AResultForAPanelNoLongerShownIsDropped) {
    PartAssignmentDialog& dialog = openCableDialog();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-supplier")), QStringLiteral("RS"));
    // Hidden between typing and saving: the dialog still takes the click, but its result must
    // reach neither the project nor the callback.
    panel.hide();
    save(dialog);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(project->purchasedPartAssociations().empty());
}

}  // namespace
}  // namespace veltrion
