#pragma once

#include "pages/main_page_part_hosts.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>

namespace veltrion {

class BinaryFileDelivery;
class DrawingTextCatalog;
class ExportTextCatalog;
class ProductionDrawingPainter;
struct PngExportSettings;
struct ProfessionalDocumentExportSettings;

// The main page's PNG, PDF and workbook exports. An export may start while
// no export and no file action runs (PNG and PDF also need the drawing
// shown); the condition is checked when the command starts and again when
// its dialog hands over the settings. Rendering and building run on
// workers over copies; the save dialog and the messages stay on the UI
// thread. `inProgress` is set only while rendering and saving, and the
// header shows it as progress.
class MainPageExports final : public QObject {
    Q_OBJECT

public:
    // Without a delivery the exports go through the desktop save dialog
    // (over the page's dialog parent) and the crash-safe writer.
    MainPageExports(MainPageExportsHost& page, std::shared_ptr<BinaryFileDelivery> delivery);
    ~MainPageExports() override;

    bool inProgress() const { return inProgress_; }
    // One state update of the page.
    void setInProgress(bool running);
    bool mayStart() const;

    void exportPng();
    void exportPdf();
    void exportExcel();
    // The painter of the view the drawing panel shows; none in the
    // cross-section view without a (known) run.
    std::shared_ptr<const ProductionDrawingPainter> pngPainterForCurrentView(const DrawingTextCatalog& catalog) const;
    // The export callbacks of the settings dialogs: true closes the dialog.
    QFuture<bool> renderAndDeliverPng(std::shared_ptr<const ProductionDrawingPainter> painter,
                                      const PngExportSettings& settings);
    QFuture<bool> renderAndDeliverPdf(std::shared_ptr<const ProductionDrawingPainter> painter,
                                      const ProfessionalDocumentExportSettings& settings,
                                      WireGaugeDisplaySystem gaugeSystem, LengthDisplaySystem lengthSystem,
                                      const ExportTextCatalog& texts);
    // Renders and saves the workbook of the chosen unit; the answer tells
    // whether it was saved, cancelled counting as done.
    QFuture<bool> exportWorkbook(LengthDisplaySystem lengthSystem, const ExportTextCatalog& texts);
    // The base of the PNG file name: the cable ID of the run shown in a
    // cross-section ("cross-section" when that run is gone), else of the
    // first run ("single-wires" without one). Empty IDs are passed on.
    QString pngSuggestedCableId(const ProductionDrawingPainter& painter) const;
    // The cable ID of the first run, or "single-wires" without one.
    QString firstCableIdOrSingleWires() const;

private:
    std::shared_ptr<BinaryFileDelivery> delivery();

    MainPageExportsHost& page_;
    std::shared_ptr<BinaryFileDelivery> delivery_;
    bool inProgress_ = false;
};

}  // namespace veltrion
