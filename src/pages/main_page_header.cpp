/*
 * Builds the header's values and commands from the state the page has at the moment of the call. A
 * command is taken away by leaving its callback unset, so the fields have to be built again
 * whenever a busy flag, the file name or the project changes. The callbacks lead back through the
 * page to its file session, exports and preferences.
 */
#include "pages/main_page_header.h"

#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/main_page_controller.h"
#include "widgets/fixed_text.h"

#include <QPointer>

namespace veltrion {

namespace {

int firstRunWireCount(const CableProject& project) {
    // A project without a cable run counts as 0 wires here; its single wires go into the label as
    // a separate number.
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    return run ? static_cast<int>(run->cable()->wires.size()) : 0;
}

}  // namespace

AppHeaderFields mainPageHeaderFields(MainPageController& page) {
    const QPointer<MainPageController> self(&page);
    // The operation gets the page as an argument instead of capturing it, so the check on `self`
    // at the time of the call covers every use of the page.
    const auto command = [self](auto operation) -> std::function<void()> {
        return [self, operation] {
            if (self) operation(*self);
        };
    };
    const CableProject& project = page.project();
    const bool exporting = page.exportInProgress();
    const bool filing = page.fileActionInProgress();
    const bool exportsOffered = page.drawingShown() && !filing;
    const std::optional<QString>& fileName = page.fileSession().controller().session().fileName();

    AppHeaderFields fields{
        .projectTitle = fileName ? *fileName : fixedText(QStringLiteral("Untitled"), QStringLiteral("Unbenannt")),
        .isDirty = page.isDirty(),
        .drawingShown = page.drawingShown(),
        .memberCountLabel =
            projectMemberCountLabel(firstRunWireCount(project), page.hasCableRun(),
                                    *AppLocalizationsContext::application().l10n(),
                                    static_cast<int>(project.singleWires().size())),
        .exportInProgress = exporting,
        .fileActionInProgress = filing,
    };
    if (!exporting && !filing)
        fields.onToggleDrawing = command([](MainPageController& p) { p.toggleDrawing(); });
    // File commands stay set while a file action runs: the session turns them down itself, with
    // new and open doing nothing and save answering busy.
    if (!exporting) {
        fields.onNewProject = command([](MainPageController& p) { p.fileSession().newProject(); });
        fields.onOpenProject = command([](MainPageController& p) { p.fileSession().openProject(); });
        fields.onSaveProject = command([](MainPageController& p) { p.fileSession().saveProject(false); });
        fields.onSaveProjectAs = command([](MainPageController& p) { p.fileSession().saveProject(true); });
    }
    if (exportsOffered) {
        fields.onExportPng = command([](MainPageController& p) { p.exports().exportPng(); });
        fields.onExportPdf = command([](MainPageController& p) { p.exports().exportPdf(); });
        fields.onExportExcel = command([](MainPageController& p) { p.exports().exportExcel(); });
    }
    // Preferences and info depend on neither busy flag.
    fields.onOpenPreferences = command([](MainPageController& p) { p.preferences().openPreferences(); });
    fields.onOpenInfo = command([](MainPageController& p) { p.preferences().openInfo(); });
    return fields;
}

}  // namespace veltrion
