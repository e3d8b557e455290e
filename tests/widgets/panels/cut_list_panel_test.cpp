/*
 * Checks the texts of the cut list, first through the free label functions and then through a live
 * panel. The label tests pass the English or German catalogue as an argument and leave
 * application-wide state alone. The panel test installs the English catalogue for the application,
 * hands the panel a pointer to a default project, and finds rows in the card model by key. It
 * changes the project directly, so refreshNow() has to run before the model is read again.
 */
#include "widgets/panels/cut_list_panel.h"

#include "cut_list/conductor_preparation_format.h"
#include "cut_list/cut_source_reference.h"
#include "cut_list/end_preparation.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "support/app_catalogues.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace veltrion {
namespace {


TEST(CutListLabelsTest, OnlyPlainCoreLabelsAreTranslated) {
    struct Case {
        const char* label;
        const char* en;
        const char* de;
    };
    // The last four rows are near misses: a trailing letter, a lower-case first letter, a missing
    // number and another word. They must stay as they are in German too. Swapping only the prefix
    // would turn "Core 3a" into "Ader 3a" and fail here.
    const Case cases[] = {
        {"Core 3", "Core 3", "Ader 3"},
        {"Core 12", "Core 12", "Ader 12"},
        {"Core 3a", "Core 3a", "Core 3a"},
        {"core 3", "core 3", "core 3"},
        {"Core ", "Core ", "Core "},
        {"Shield drain", "Shield drain", "Shield drain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizedCoreLabel(*english, QString::fromUtf8(c.label)), QString::fromUtf8(c.en));
        EXPECT_EQ(localizedCoreLabel(*german, QString::fromUtf8(c.label)), QString::fromUtf8(c.de));
    }
}

TEST(CutListLabelsTest, EndPreparationPartsInOrder) {
    const LengthDisplaySystem mm = LengthDisplaySystem::metric;
    // The status wording is taken from the function under the panel's own label, so the test fixes
    // where the status stands among the parts, not how it reads.
    const auto status = [&](const EndPreparation& end, const AppLocalizations& texts) {
        return preparationStatusText(end, mm, texts);
    };
    EXPECT_EQ(endPreparationLabel(std::nullopt, mm, *english), u"Not available");
    EXPECT_EQ(endPreparationLabel(std::nullopt, mm, *german), u"Nicht verfügbar");

    struct Case {
        EndPreparationValues values;
        QString englishWithoutStatus;  // the parts before the status
        QString englishAfterStatus;    // the insulation part, if any
    };
    // The ferrule row leaves insulated unset and still expects "uninsulated", while the tinned,
    // stripped and none rows expect no insulation part. A connector reference of two spaces counts
    // as missing and falls back to the word Connector.
    const Case cases[] = {
        // Tinned without a tinning length still shows the tin part.
        {{.terminationType = TerminationType::tinned, .stripLengthMm = 5.0},
         QStringLiteral("Tinned · Strip 5 mm · Tin Not specified"), {}},
        // Stripped with a tinning length shows it too.
        {{.terminationType = TerminationType::stripped, .stripLengthMm = 5.0, .tinningLengthMm = 3.0},
         QStringLiteral("Stripped · Strip 5 mm · Tin 3 mm"), {}},
        // A connector without reference and a cavity without designation.
        {{.terminationType = TerminationType::none,
          .connectionKind = ConductorConnectionKind::connector,
          .connectorReference = QStringLiteral("  ")},
         QStringLiteral("None · Strip Not specified · Connector / ?"), {}},
        {{.terminationType = TerminationType::ferrule,
          .stripLengthMm = 8.0,
          .connectionKind = ConductorConnectionKind::connector,
          .connectorReference = QStringLiteral("X1"),
          .cavityDesignation = QStringLiteral("3")},
         QStringLiteral("Ferrule · Strip 8 mm · X1 / 3"), QStringLiteral("uninsulated")},
        {{.terminationType = TerminationType::ringTerminal, .stripLengthMm = 8.0, .insulated = true},
         QStringLiteral("Ring terminal · Strip 8 mm"), QStringLiteral("insulated")},
    };
    for (const Case& c : cases) {
        const EndPreparation end(c.values);
        QString expected = c.englishWithoutStatus + QStringLiteral(" · ") + status(end, *english);
        // An empty text means no insulation part, so no dangling separator is expected either.
        if (!c.englishAfterStatus.isEmpty()) expected += QStringLiteral(" · ") + c.englishAfterStatus;
        EXPECT_EQ(endPreparationLabel(end, mm, *english), expected);
    }
    // Index 3 is the ferrule row of the table above; a row inserted before it shifts this index.
    const EndPreparation ferrule(cases[3].values);
    EXPECT_TRUE(endPreparationLabel(ferrule, mm, *german).startsWith(u"Aderendhülse · "));
    EXPECT_TRUE(endPreparationLabel(ferrule, mm, *german).endsWith(u" · nicht isoliert"));
}

class CutListPanelTest : public ::testing::Test {
protected:
    // The installed catalogue outlives a test, so leaving it in place would change texts in later
    // tests of the same process. TearDown also runs when an ASSERT has ended the test body early.
    void TearDown() override { AppLocalizationsContext::setApplicationLocalizations(nullptr); }
};

TEST_F(CutListPanelTest, ShowsSummaryItemsAndPreparationsOfTheLiveProject) {
    AppLocalizationsContext::setApplicationLocalizations(english);
    const auto project = MainPageController::createDefaultProject();
    CutListPanel panel;
    // The project is declared before the panel and so is destroyed after it, which keeps the raw
    // pointer valid for the panel's whole life.
    panel.setConfig({.project = project.get()});
    panel.refreshNow();
    const CardListModel& model = panel.cardModel();
    EXPECT_EQ(model.lineText(QStringLiteral("cut-list-summary-label")), u"1 cut item · 3 conductors");
    const QString itemKey = QStringLiteral("cut-item-") + CutSourceReference::cableRun(project->cableRuns()[0]->id()).stableKey();
    const int item = model.rowForKey(itemKey);
    // A key without a row gives -1, as the check for the empty-list card below shows. The test
    // must stop here in that case, because the number is used as a row index next.
    ASSERT_GE(item, 0);
    EXPECT_EQ(model.row(item).lines.front().text, u"CABLE");
    EXPECT_EQ(model.row(item).lines.back().text, u"Cut length: 100 mm");
    EXPECT_EQ(model.rowForKey(QStringLiteral("cut-list-items-empty")), -1);
    const QString runId = project->cableRuns()[0]->id();
    const QString wireId = project->cableRuns()[0]->cable()->wires[0]->id();
    EXPECT_GE(model.rowForKey(QStringLiteral("conductor-preparation-cableRun-") + runId + QLatin1Char('-') + wireId), 0);

    // A purchased part with only a product name adds exactly one line.
    const int before = static_cast<int>(model.row(item).lines.size());
    project->storePurchasedPartAssignment(MaterialRequirementSource::cableRun(runId),
                                          PurchasedPartAssignment({.productName = QStringLiteral("LiYY 3x1")}),
                                          MaterialRequirementFingerprint(1, QStringLiteral("x"), {}));
    panel.refreshNow();
    // Looked up again instead of reused, so the check does not depend on the refresh keeping row
    // positions.
    const int after = model.rowForKey(itemKey);
    ASSERT_EQ(static_cast<int>(model.row(after).lines.size()), before + 1);
    // The product takes the place where the cut length stood as last line, so it is inserted and
    // not appended. With 4 lines before, there are 5 now and the product is at index 3.
    EXPECT_EQ(model.row(after).lines[static_cast<std::size_t>(before - 1)].text, u"Product / Type: LiYY 3x1");
}

}  // namespace
}  // namespace veltrion
