// The sample projects the project file tests read, opened as a user opens
// them and drawn as printed (with the units note) and as shown (the sheet
// with its title block): no text of their sheets is covered.

#include "support/sample_project_container.h"
#include "support/text_overlaps.h"

#include "l10n/app_localizations.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable_project.h"
#include "painters/cable_painter_factory.h"
#include "painters/project_drawing_painter.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace veltrion {
namespace {

using testing_support::describeTextOverlaps;
using testing_support::drawingOverlaps;
using testing_support::sheetTextOverlaps;

std::unique_ptr<CableProject> openSample(const QString& fileName) {
    QFile file(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << fileName.toStdString();
        return nullptr;
    }
    return VeltProjectFileFormat().readProject(testing_support::sampleProjectContainer(file.readAll())).project;
}

ProjectDrawingRequest requestFor(const CableProject& project, const char* language, bool printed) {
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    return {.catalog = DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromLatin1(language))),
            .includeUnitsNote = printed,
            .showDimensionLabels = presentation.showDimensionLabels,
            .showStripTinningLengths = presentation.showStripTinningLengths,
            .wireLabelMode = presentation.wireLabelMode};
}

TEST(SampleProjectSheetsTest, EverySampleOpensAndItsSheetCoversNoText) {
    const QStringList samples =
        QDir(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR)).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_GE(samples.size(), 8);
    for (const QString& sample : samples) {
        const std::unique_ptr<CableProject> project = openSample(sample);
        ASSERT_NE(project, nullptr) << sample.toStdString();
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(sample.toStdString() + " " + language);
            const auto printed = createProjectDrawingPainter(*project, requestFor(*project, language, true));
            const auto shown = createDrawingCompositionPainter(*project, requestFor(*project, language, false),
                                                               nullptr, QSizeF(1600, 1000));
            for (const auto& stack : {printed, shown}) {
                if (!stack) continue;
                const auto covered = drawingOverlaps(sheetTextOverlaps(stack));
                EXPECT_TRUE(covered.empty()) << describeTextOverlaps(covered).toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace veltrion
