/*
 * Runs the Excel export service against scripted file dialogs and a temporary folder, then the
 * dialog that asks for the length unit. A scripted answer takes the place of the path a user would
 * pick; the service turns it into a delivery status, and the tests compare that with the file on
 * disk and with what the fake dialogs recorded. The settings dialog is worked through its named
 * child widgets and reports to a callback that gathers the answers in order. The last entry saves
 * a picture of that dialog.
 */
#include "export/excel_export_service.h"

#include "export/binary_file_delivery_native.h"
#include "export/excel_export_settings_dialog.h"
#include "export/scripted_file_dialogs.h"
#include "export/xlsx_workbook_model.h"
#include "export/xlsx_test_support.h"
#include "l10n/app_localizations_de.h"
#include "models/project_fixtures.h"
#include "support/pictures.h"

#include <QAbstractButton>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

// The service holds the same dialogs object as the test, so an answer can be changed between two
// exports. Members are built in declaration order, so dialogs must stay above service, which is
// created from it.
struct ServiceFixture {
    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<ExcelExportService> service = createExcelExportService(dialogs);
};

TEST(ExcelExportServiceTest, SavesTheWorkbookUnderTheCompletedName) {
    ServiceFixture f;
    const auto project = fixtureProject({.wireCount = 2});
    f.dialogs->answer = f.dir.filePath(u"harness"_s);
    // Two names are at work here: the suggestion comes from the third argument, where W1:2 turns
    // into W1_2.xlsx, and the answer "harness" gains its missing suffix and is found below as
    // harness.xlsx.
    EXPECT_EQ(f.service->exportWithTextsInternal(LengthDisplaySystem::imperial, *project, u"W1:2"_s,
                                                 ExportTextCatalog::english(), WireGaugeDisplaySystem::metric),
              FileDeliveryStatus::saved);
    EXPECT_EQ(f.dialogs->suggested, u"W1_2.xlsx"_s);
    ASSERT_EQ(f.dialogs->groups.size(), 1u);
    EXPECT_EQ(f.dialogs->groups[0].label, u"Excel Workbook"_s);
    EXPECT_EQ(f.dialogs->groups[0].extensions, QStringList{u"xlsx"_s});
    QFile file(f.dir.filePath(u"harness.xlsx"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto entries = xlsxEntries(file.readAll());
    // The imperial choice is visible in the sheet as a cell text that ends in "in".
    EXPECT_TRUE(entries.at(u"xl/worksheets/sheet1.xml"_s).contains(">in</t>"));

    // A suffix in capitals already counts as complete, so the file keeps exactly the name given.
    f.dialogs->answer = f.dir.filePath(u"CAPS.XLSX"_s);
    EXPECT_EQ(f.service->exportWithTextsInternal(LengthDisplaySystem::metric, *project, u"x"_s,
                                                 ExportTextCatalog::english(), WireGaugeDisplaySystem::metric),
              FileDeliveryStatus::saved);
    EXPECT_TRUE(QFile::exists(f.dir.filePath(u"CAPS.XLSX"_s)));

    // An empty answer means the dialog was dismissed, which is a status of its own and not an
    // error.
    f.dialogs->answer.reset();
    EXPECT_EQ(f.service->exportWithTextsInternal(LengthDisplaySystem::metric, *project, u"x"_s,
                                                 ExportTextCatalog::english(), WireGaugeDisplaySystem::metric),
              FileDeliveryStatus::cancelled);
}

TEST(ExcelExportServiceTest, InvalidProjectTextFailsBeforeAnyDialog) {
    ServiceFixture f;
    auto project = fixtureProject({.wireCount = 1});
    // U+001B is a control character that XML 1.0 cannot hold, so no sheet could carry this title.
    project->documentMetadata.title = u"bad "_s + QChar(0x1B);
    f.dialogs->answer = f.dir.filePath(u"never"_s);
    EXPECT_THROW(f.service->exportWithTextsInternal(LengthDisplaySystem::metric, *project, u"x"_s,
                                                    ExportTextCatalog::english(), WireGaugeDisplaySystem::metric),
                 XlsxValidationException);
    // The scripted answer would have allowed a save, so a count of zero and an empty folder show
    // that the text is checked first.
    EXPECT_EQ(f.dialogs->saveDialogs, 0);
    EXPECT_TRUE(QDir(f.dir.path()).isEmpty());
}

TEST(ExcelExportServiceTest, SuggestedNames) {
    EXPECT_EQ(suggestedExcelFileName(u"single-wires"_s), u"single-wires.xlsx"_s);
    EXPECT_EQ(suggestedExcelFileName(u"CBL|500"_s), u"CBL_500.xlsx"_s);
}

TEST(ExcelExportSettingsDialogTest, StartsMetricEveryTimeAndAnswersTheChoice) {
    const auto german = ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
    std::vector<std::optional<LengthDisplaySystem>> answers;
    // The callback keeps a reference to answers, which therefore has to be declared before the
    // dialogs are opened.
    const auto record = [&](std::optional<LengthDisplaySystem> answer) { answers.push_back(answer); };

    auto* first = openExcelExportSettingsDialog(german, nullptr, record);
    EXPECT_EQ(first->windowTitle(), u"Excel exportieren"_s);
    auto* metric = first->findChild<QRadioButton*>(u"excel-unit-metric"_s);
    auto* imperial = first->findChild<QRadioButton*>(u"excel-unit-imperial"_s);
    ASSERT_TRUE(metric && imperial);
    EXPECT_TRUE(metric->isChecked());
    EXPECT_EQ(metric->text(), u"Metrisch (mm)"_s);
    EXPECT_EQ(imperial->text(), u"Imperial (in)"_s);
    imperial->click();
    first->findChild<QAbstractButton*>(u"excel-export-confirm"_s)->click();

    // The first dialog was confirmed with imperial, yet this one starts on metric again: the
    // choice is not carried over.
    auto* second = openExcelExportSettingsDialog(ExportTextCatalog::english(), nullptr, record);
    EXPECT_EQ(second->windowTitle(), u"Export Excel"_s);
    EXPECT_TRUE(second->findChild<QRadioButton*>(u"excel-unit-metric"_s)->isChecked());
    EXPECT_EQ(second->findChild<QAbstractButton*>(u"excel-export-cancel"_s)->text(), u"Cancel"_s);
    second->findChild<QAbstractButton*>(u"excel-export-cancel"_s)->click();

    auto* third = openExcelExportSettingsDialog(ExportTextCatalog::english(), nullptr, record);
    third->findChild<QAbstractButton*>(u"excel-export-confirm"_s)->click();

    // One answer for each dialog, in order: the changed choice, nothing for the cancelled one, and
    // the untouched default.
    EXPECT_EQ(answers, (std::vector<std::optional<LengthDisplaySystem>>{
                           LengthDisplaySystem::imperial, std::nullopt, LengthDisplaySystem::metric}));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A picture of the dialog to look at.
VELTRION_PICTURE(excel_export_dialog) {
    ExcelExportSettingsDialog dialog(ExportTextCatalog::english());
    dialog.show();
    dialog.grab().save(folder.file(QStringLiteral("excel_export_dialog.png")));
}

}  // namespace
}  // namespace veltrion
