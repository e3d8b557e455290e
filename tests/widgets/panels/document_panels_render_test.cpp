// Pictures of the document panels to look at.

#include "import/company_logo_importer.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/document_metadata_callbacks.h"
#include "pages/drawing_notes_callbacks.h"
#include "pages/main_page_controller.h"
#include "pages/project_text_callbacks.h"
#include "support/pictures.h"
#include "widgets/app_theme.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace veltrion {
namespace {

// The panel keeps its own width and gets a height of 900. Events are handled between showing and
// grabbing, so that layout and pending updates are done before the picture is taken.
void render(QWidget& panel, const QString& name, const testing_support::PictureFolder& folder) {
    panel.resize(panel.width(), 900);
    panel.show();
    QApplication::processEvents();
    panel.grab().save(folder.file(name + u".png"_qs));
}

VELTRION_PICTURE(document_panels) {
    applyAppTheme(*qApp);
    testing_support::ScopedCatalogue catalogue("en");
    MainPageController page;
    page.start();
    const QString run = page.project().primaryCableRun()->id();
    // The id of the page's own run ties this note to the cable. The line break in the text shows
    // how the panel treats a note of several lines.
    page.project().addDrawingNote(DrawingNote(run, {.text = u"Check shield braid\ncoverage at both ends before the boot is fitted"_qs}));
    // This run id is not taken from the page, so the picture also holds a note that refers to
    // another cable run.
    page.project().addDrawingNote(DrawingNote(u"run_old"_qs, {.text = u"Left over from an older cable"_qs}));

    DrawingNotesPanel notes(drawingNotesPanelConfig(page));
    // The click opens a new note in the editor, so that the list and the form are in one picture.
    notes.findChild<QPushButton*>(u"add-drawing-note"_qs)->click();
    render(notes, u"drawing_notes_panel"_qs, folder);

    // The logo is made in memory and encoded as PNG. Its 300 by 80 pixels are the size that is
    // given to CompanyLogo below.
    QImage logo(300, 80, QImage::Format_ARGB32);
    logo.fill(QColor(0x27, 0x63, 0x89));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    page.project().companyIdentity =
        CompanyIdentity(u"ACME Cables"_qs, {.logo = CompanyLogo(bytes, CompanyLogoFormat::png, 300, 80,
                                                               {.originalFileName = u"acme.png"_qs})});
    // The configuration is made from the page here, so the company identity has to be set before
    // this line.
    DocumentMetadataPanel metadata(documentMetadataPanelConfig(page, nullptr));
    QSignalSpy preview(&metadata, &DocumentMetadataPanel::logoPreviewFinished);
    // The logo's preview is finished only after the panel is made, and the wait runs the event
    // loop for up to 10 seconds. A picture taken earlier could lack the logo.
    ASSERT_TRUE(preview.wait(10000));
    render(metadata, u"document_metadata_panel"_qs, folder);

    page.project().testSpecification = u"1. Continuity of every conductor\n2. Insulation 500 V DC"_qs;
    TestSpecificationPanel test(testSpecificationPanelConfig(page));
    render(test, u"test_specification_panel"_qs, folder);
}

}  // namespace
}  // namespace veltrion
