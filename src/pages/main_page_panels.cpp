/*
 * Fills the properties column with the panel that belongs to the selected section.
 * PropertiesPanelHost::update configures the present region again while section, kind, generation
 * and language still match; otherwise it retires that region and brings back a kept one or builds
 * a new one. A region pairs a panel with the function that configures it from the page, and holds
 * a share in the project that the panel reads. Regions of the panels generated from the whole
 * project are kept hidden after they are left, and take part in every update until they are shown
 * again or dropped.
 */
#include "pages/main_page_panels.h"

#include "import/company_logo_importer.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "pages/document_metadata_callbacks.h"
#include "pages/drawing_note_edits.h"
#include "pages/page_edit_binding.h"
#include "pages/drawing_notes_callbacks.h"
#include "pages/project_text_callbacks.h"
#include "pages/review_edits.h"
#include "pages/settings_panel_callbacks.h"
#include "widgets/dialogs/project_file_dialogs.h"
#include "widgets/panels/cut_list_panel.h"
#include "widgets/panels/design_check_panel.h"
#include "widgets/panels/document_metadata_panel.h"
#include "widgets/panels/drawing_notes_panel.h"
#include "widgets/panels/parts_list_panel.h"
#include "widgets/panels/project_text_panels.h"
#include "widgets/panels/settings_panel.h"
#include "widgets/panels/wiring_table_panel.h"

#include <QLayout>

namespace veltrion {

namespace {

// The reporter may still be called when the page is gone, for example while a panel is taken down;
// the error then goes to the log only.
PanelErrorReporter pageErrorReporter(MainPageController& page) {
    return [self = QPointer<MainPageController>(&page)](std::exception_ptr error, const QString& context) {
        if (self)
            self->reportError(error, context);
        else
            logMainPageError(error, context);
    };
}

// A card panel over the live project: its configuration, and a rebuild of
// its rows whenever the project's content changed (the configuration alone
// does not tell, as the project is the same object).
template <typename Panel, typename MakeConfig>
std::pair<QWidget*, PropertiesPanelRegion::Configure> cardPanel(MainPageController& page, QWidget* parent,
                                                                 MakeConfig makeConfig) {
    auto* panel = new Panel(parent);
    // Set ahead of the first configuration, which createRegion triggers through configure(), so
    // that an error raised there already has somewhere to go.
    panel->setErrorReporter(pageErrorReporter(page));
    // The plain pointer is good for as long as the function is: both belong to the same region,
    // which deletes the panel itself.
    return {panel, [panel, makeConfig](MainPageController& p, MainPageChanges changes) {
                panel->setConfig(makeConfig(p));
                if (changes.testFlag(MainPageChange::project)) panel->markProjectChanged();
            }};
}

// A panel that takes its whole configuration at construction and on each
// rebuild.
template <typename Panel, typename MakeConfig>
std::pair<QWidget*, PropertiesPanelRegion::Configure> configuredPanel(MainPageController& page, QWidget* parent,
                                                                       MakeConfig makeConfig) {
    // A new panel gets its configuration twice, here and again from the configure() call at the
    // end of createRegion, so makeConfig must bear being called repeatedly.
    auto* panel = new Panel(makeConfig(page), parent);
    return {panel, [panel, makeConfig](MainPageController& p, MainPageChanges) { panel->setConfig(makeConfig(p)); }};
}

// A settings column: the page is its source during each call only.
template <typename Column>
std::pair<QWidget*, PropertiesPanelRegion::Configure> settingsColumn(MainPageController& page, QWidget* parent) {
    // The source lives on the stack, so the column must be done with it when its constructor
    // returns; each later call makes its own.
    MainPageSettingsPanelSource source(page);
    auto* column = new Column(settingsPanelArguments(page, source), parent);
    return {column, [column](MainPageController& p, MainPageChanges) {
                MainPageSettingsPanelSource current(p);
                column->setArguments(settingsPanelArguments(p, current));
            }};
}

}  // namespace

// Sections with a panel of their own map to it with or without a cable run. The rest share the
// settings column: EditorSection::cable gives `settings` with a run and `cableless` without one. A
// section added to the enum lands there too unless it gets a case.
PropertiesPanelKind propertiesPanelKind(EditorSection section, bool hasCableRun) {
    switch (section) {
    case EditorSection::partsList:
        return PropertiesPanelKind::partsList;
    case EditorSection::document:
        return PropertiesPanelKind::document;
    case EditorSection::cutList:
        return PropertiesPanelKind::cutList;
    case EditorSection::wiring:
        return PropertiesPanelKind::wiring;
    case EditorSection::generalNotes:
        return PropertiesPanelKind::generalNotes;
    case EditorSection::drawingNotes:
        return PropertiesPanelKind::drawingNotes;
    case EditorSection::manufacturing:
        return PropertiesPanelKind::manufacturing;
    case EditorSection::testSpecification:
        return PropertiesPanelKind::testSpecification;
    case EditorSection::designCheck:
        return PropertiesPanelKind::designCheck;
    default:
        return hasCableRun ? PropertiesPanelKind::settings : PropertiesPanelKind::cableless;
    }
}

DrawingPanelConfig drawingPanelConfig(MainPageController& page) {
    // The configuration points into the page's project and view controller instead of owning them,
    // so it has to be made anew once the page has another project.
    const DrawingPresentationSettings& presentation = page.project().drawingPresentation;
    return {
        .project = &page.project(),
        .drawingShown = page.drawingShown(),
        .wireLabelMode = presentation.wireLabelMode,
        .showDimensionLabels = presentation.showDimensionLabels,
        .showStripTinningLengths = presentation.showStripTinningLengths,
        .wireGaugeDisplaySystem = page.wireGaugeDisplaySystem(),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .viewController = &page.drawingViewController(),
        .onUpdateDrawingNote = guardedEdit(page, page.drawingNoteEdits(), &DrawingNoteEdits::updateDrawingNote),
        .canDragDrawingNote =
            [self = QPointer<MainPageController>(&page)](const QString& noteId) {
                return self && self->drawingNoteEdits().canDragDrawingNote(noteId);
            },
    };
}

// Section, kind and generation are what the region was made for; the host compares them with the
// page to tell whether the region still fits.
PropertiesPanelRegion::PropertiesPanelRegion(EditorSection section, PropertiesPanelKind kind, int generation,
                                             QWidget* parent)
    : QWidget(parent), section_(section), kind_(kind), generation_(generation) {
    setObjectName(QStringLiteral("properties-panel-region"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Left to QWidget's destructor, the panel would be deleted only after this class's members,
// project_ among them, are gone.
PropertiesPanelRegion::~PropertiesPanelRegion() {
    // The panel goes first: it may read the project while it is taken down
    // (a draft reported as closed), and the project may be released after.
    delete panel_;
}

// Has to come before the first configure(), which without a function would only exchange the held
// project.
void PropertiesPanelRegion::setPanel(QWidget* panel, Configure configure) {
    panel_ = panel;
    configure_ = std::move(configure);
    layout()->addWidget(panel);
}

// Should the configure function throw, project_ keeps the project it held before.
void PropertiesPanelRegion::configure(MainPageController& page, MainPageChanges changes) {
    // The new project is held before the old one is let go, and the panel
    // reads only the new one from here on.
    std::shared_ptr<CableProject> project = page.sharedProject();
    if (configure_) configure_(page, changes);
    project_ = std::move(project);
}

// The column must already have a layout, as regions are added to it and removed from it without a
// check.
PropertiesPanelHost::PropertiesPanelHost(QWidget& column) : column_(column) {}

// Takes effect for document panels made from now on; an existing one keeps the importer its
// configure function captured.
void PropertiesPanelHost::setCompanyLogoImporter(std::shared_ptr<const CompanyLogoImporter> importer) {
    logoImporter_ = std::move(importer);
}

namespace {

// The panels whose content is generated from the whole project: the ones
// worth keeping while another section is shown.
bool keptWhenLeft(PropertiesPanelKind kind) {
    // Going from the parts list to the general notes and back shows the same parts list region
    // again, while the notes panel is made anew on each visit.
    switch (kind) {
    case PropertiesPanelKind::partsList:
    case PropertiesPanelKind::cutList:
    case PropertiesPanelKind::wiring:
    case PropertiesPanelKind::designCheck:
        return true;
    default:
        return false;
    }
}

}  // namespace

void PropertiesPanelHost::update(MainPageController& page, MainPageChanges changes) {
    const EditorSection section = page.selectedSection();
    const PropertiesPanelKind kind = propertiesPanelKind(section, page.hasCableRun());
    // A panel sets most of its texts when it is made: a new language makes
    // it anew.
    const QString language = AppLocalizationsContext::application().l10n()->localeName();
    // Without a region there is no generation to compare, so the language alone decides; reuse()
    // checks the generation of a kept region itself.
    const bool current = language == regionLanguage_ && (!region_ || region_->generation() == page.panelGeneration());
    // Done before the loop below, so that regions about to be deleted are not configured once
    // more.
    if (!current) forgetKeptPanels();
    // Kept panels follow every change, as a hidden panel only notes that it
    // is out of date.
    for (auto& [keptKind, kept] : kept_)
        if (kept) kept->configure(page, changes);
    // The section counts as well as the kind: going from `cable` to `singleWires` with a cable run
    // stays at kind `settings`, yet the column is built anew.
    if (current && region_ && region_->section() == section && region_->kind() == kind) {
        region_->configure(page, changes);
        return;
    }
    regionLanguage_ = language;
    // A region from another language or generation is not current and is therefore deleted instead
    // of kept.
    if (region_) retire(region_, current);
    if (reuse(page, kind, changes)) return;
    createRegion(page, kind);
}

void PropertiesPanelHost::forgetKeptPanels() {
    // The entries are QPointers, so a region destroyed elsewhere reads as null and is passed over.
    for (auto& [kind, kept] : kept_)
        if (kept) kept->deleteLater();
    kept_.clear();
}

void PropertiesPanelHost::retire(PropertiesPanelRegion* region, bool keep) {
    // Taken out at once, deleted once control is back in the event loop:
    // the rebuild may run inside a nested loop started by the panel.
    region->hide();
    // Only the layout lets go of the region; it stays a child of the column, which therefore still
    // owns a kept one.
    column_.layout()->removeWidget(region);
    // From here on nothing may reach a region that is hidden or waiting for its deletion through
    // region_.
    if (region_ == region) region_ = nullptr;
    if (keep && keptWhenLeft(region->kind())) {
        // At most one region is kept for each kind: a different one in this place is deleted
        // before it is replaced.
        QPointer<PropertiesPanelRegion>& kept = kept_[region->kind()];
        if (kept && kept != region) kept->deleteLater();
        kept = region;
        return;
    }
    region->deleteLater();
}

bool PropertiesPanelHost::reuse(MainPageController& page, PropertiesPanelKind kind, MainPageChanges changes) {
    const auto found = kept_.find(kind);
    if (found == kept_.end()) return false;
    PropertiesPanelRegion* region = found->second;
    // The entry goes whatever happens next, as the region is either shown again or deleted. Its
    // pointer was copied above because erasing destroys the entry.
    kept_.erase(found);
    if (region == nullptr) return false;
    // A kept region of the right kind can still belong to another section or an older panel
    // generation; it is dropped, and update() goes on to create a new one.
    if (region->section() != page.selectedSection() || region->generation() != page.panelGeneration()) {
        region->deleteLater();
        return false;
    }
    region_ = region;
    column_.layout()->addWidget(region);
    // A section opens at its top, as a panel made anew does.
    if (auto* cards = qobject_cast<CardPanel*>(region->panel())) cards->listView().scrollToTop();
    // Runs before show(), so the region appears with the state of this update.
    region->configure(page, changes);
    region->show();
    return true;
}

void PropertiesPanelHost::createRegion(MainPageController& page, PropertiesPanelKind kind) {
    auto* region = new PropertiesPanelRegion(page.selectedSection(), kind, page.panelGeneration(), &column_);
    region_ = region;
    // Counts regions that are built, not those brought back by reuse().
    ++creationCount_;

    using Page = MainPageController;
    // Every kind needs a case below: one without would leave the pair empty and hand setPanel a
    // null panel.
    std::pair<QWidget*, PropertiesPanelRegion::Configure> made{};
    switch (kind) {
    case PropertiesPanelKind::partsList:
        made = cardPanel<PartsListPanel>(page, region, [](Page& p) {
            return PartsListPanelConfig{.project = &p.project(),
                                        .changed =
                                            [self = QPointer<Page>(&p)] {
                                                if (self) self->reviewEdits().handlePartsListChanged();
                                            },
                                        .gaugeSystem = p.wireGaugeDisplaySystem(),
                                        .lengthSystem = p.lengthDisplaySystem()};
        });
        break;
    case PropertiesPanelKind::document:
        // Made when the first document panel is, unless an importer was set, and then shared by
        // later ones. The window is read at this moment, so the column must already sit in its
        // final window.
        if (!logoImporter_)
            logoImporter_ = std::make_shared<CompanyLogoImporter>(
                std::make_shared<OpenDialogCompanyLogoPicker>(std::make_shared<QtProjectFileDialogs>(column_.window())),
                std::make_shared<EngineCompanyLogoDecoder>());
        // The function holds its own share of the importer, so the panel does not depend on the
        // host's member afterwards.
        made = configuredPanel<DocumentMetadataPanel>(
            page, region, [importer = logoImporter_](Page& p) { return documentMetadataPanelConfig(p, importer); });
        break;
    case PropertiesPanelKind::cutList:
        made = cardPanel<CutListPanel>(page, region, [](Page& p) {
            return CutListPanelConfig{.project = &p.project(), .lengthSystem = p.lengthDisplaySystem()};
        });
        break;
    case PropertiesPanelKind::wiring:
        made = cardPanel<WiringTablePanel>(page, region, [](Page& p) {
            return WiringTablePanelConfig{.project = &p.project(), .gaugeSystem = p.wireGaugeDisplaySystem()};
        });
        break;
    case PropertiesPanelKind::designCheck:
        made = cardPanel<DesignCheckPanel>(page, region, [](Page& p) {
            return DesignCheckPanelConfig{.project = &p.project(), .lengthSystem = p.lengthDisplaySystem()};
        });
        break;
    case PropertiesPanelKind::generalNotes:
        made = configuredPanel<GeneralNotesPanel>(page, region, &generalNotesPanelConfig);
        break;
    case PropertiesPanelKind::manufacturing:
        made = configuredPanel<ManufacturingInstructionsPanel>(page, region, &manufacturingNotesPanelConfig);
        break;
    case PropertiesPanelKind::testSpecification:
        made = configuredPanel<TestSpecificationPanel>(page, region, &testSpecificationPanelConfig);
        break;
    case PropertiesPanelKind::drawingNotes:
        made = configuredPanel<DrawingNotesPanel>(page, region, &drawingNotesPanelConfig);
        break;
    case PropertiesPanelKind::settings:
        // The settings columns differ only in the widget type; both take their arguments from
        // settingsPanelArguments.
        made = settingsColumn<SettingsPanel>(page, region);
        break;
    case PropertiesPanelKind::cableless:
        made = settingsColumn<CablelessSettingsPanel>(page, region);
        break;
    }
    region->setPanel(made.first, std::move(made.second));
    column_.layout()->addWidget(region);
    // The new panel has seen nothing yet, so it gets both change flags whatever update() was
    // called with. This gives the card panels their first configuration and the region its share
    // in the project.
    region->configure(page, MainPageChange::project | MainPageChange::viewState);
}

}  // namespace veltrion
