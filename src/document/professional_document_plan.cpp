/*
 * Works out which sections of the PDF package have something to show. build takes a snapshot of
 * the project and hands it to fromSnapshot, so both entry points apply the same rules. The result
 * says what could be printed, not what the user chose.
 */
#include "document/professional_document_plan.h"

#include "document/engineering_export_snapshot.h"
#include "utils/text.h"

namespace veltrion {
namespace {

ProfessionalDocumentSectionDescriptor descriptor(ProfessionalDocumentSection section, bool available) {
    return {.section = section, .available = available};
}

// For free-text sections: text that isBlank accepts makes the section unavailable.
ProfessionalDocumentSectionDescriptor textDescriptor(ProfessionalDocumentSection section,
                                                     const QString& text) {
    return descriptor(section, !isBlank(text));
}

}  // namespace

// Works on a copy, so the settings it is called on stay unchanged.
ProfessionalDocumentExportSettings ProfessionalDocumentExportSettings::withTexts(
    const ExportTextCatalog& newTexts) const {
    ProfessionalDocumentExportSettings copy = *this;
    copy.texts = newTexts;
    return copy;
}

ProfessionalDocumentPlan ProfessionalDocumentPlanBuilder::build(const CableProject& project,
                                                                const ProfessionalDocumentExportSettings&) {
    // The temporary snapshot lives until this statement ends, which is enough because the plan
    // holds only section values and flags.
    return fromSnapshot(*EngineeringExportSnapshotBuilder::buildWithTexts(project));
}

ProfessionalDocumentPlan ProfessionalDocumentPlanBuilder::fromSnapshot(
    const EngineeringExportSnapshot& snapshot) {
    using Section = ProfessionalDocumentSection;
    const CutListResult& cutList = snapshot.cutList();
    const WiringTableResult& wiring = snapshot.wiringTable();
    ProfessionalDocumentPlan plan;
    plan.hasMultipleCableRuns = snapshot.cableRunCount() > 1;
    // The list must follow the enumeration's order. Drawing and design check are available even in
    // an empty project. Wiring needs just one non-empty list of four, so unresolved references
    // alone make it available, and preparations alone do the same for the cut list.
    plan.sections = {
        descriptor(Section::drawing, true),
        descriptor(Section::cableCrossSection, !snapshot.crossSectionProjections().empty()),
        descriptor(Section::partsList, !snapshot.bomItems().empty()),
        descriptor(Section::cutList, !cutList.items().empty() || !cutList.preparations().empty()),
        descriptor(Section::wiring, !wiring.conductors().empty() || !wiring.shieldConnections().empty() ||
                                        !wiring.spliceNodes().empty() ||
                                        !wiring.unresolvedReferences().empty()),
        textDescriptor(Section::generalNotes, snapshot.generalNotes()),
        textDescriptor(Section::manufacturingNotes, snapshot.manufacturingNotes()),
        textDescriptor(Section::testSpecification, snapshot.testSpecification()),
        descriptor(Section::designCheck, true),
    };
    return plan;
}

}  // namespace veltrion
