/*
 * Runs the generators, the design rule check and the cross-section projector over one project and
 * freezes their results. The builder collects the results and copies the project's metadata and
 * notes into a plain values struct, then moves that struct into a shared read-only snapshot. The
 * snapshot's constructor replaces absent tables, so readers can use the accessors without a null
 * check.
 */
#include "document/engineering_export_snapshot.h"

#include "bom/bom_generator.h"
#include "cross_section/cable_cross_section_projector.h"
#include "cut_list/cut_list_generator.h"
#include "drc/design_rule_checker.h"
#include "models/cable_project.h"
#include "wiring_table/wiring_table_generator.h"

namespace veltrion {

EngineeringExportSnapshot::EngineeringExportSnapshot(EngineeringExportSnapshotValues values)
    : values_(std::move(values)) {
    // cutList() and wiringTable() dereference their pointers unchecked, so a null one has to be
    // replaced here, before the object can be read.
    if (!values_.cutList)
        values_.cutList = std::make_shared<const CutListResult>(std::vector<CutItem>{},
                                                                std::vector<ConductorPreparation>{});
    if (!values_.wiringTable)
        values_.wiringTable = std::make_shared<const WiringTableResult>(
            std::vector<WiringConductorRow>{}, std::vector<WiringSpliceNode>{},
            std::vector<WiringShieldConnection>{}, std::vector<WiringUnresolvedReference>{});
}

std::shared_ptr<const EngineeringExportSnapshot> EngineeringExportSnapshotBuilder::buildWithTexts(
    const CableProject& project, const DrawingTextCatalog& texts) {
    EngineeringExportSnapshotValues values;
    values.bomItems = BomGenerator::generate(project);
    values.cutList = std::make_shared<const CutListResult>(CutListGenerator::generate(project));
    values.wiringTable = std::make_shared<const WiringTableResult>(WiringTableGenerator::generate(project));
    values.designRuleIssues = DesignRuleChecker::check(project);
    values.documentMetadata = project.documentMetadata;
    values.companyIdentity = project.companyIdentity;
    values.generalNotes = project.generalNotes;
    values.manufacturingNotes = project.manufacturingNotes;
    values.testSpecification = project.testSpecification;
    values.cableRunCount = static_cast<std::int64_t>(project.cableRuns().size());
    values.singleWireCount = static_cast<std::int64_t>(project.singleWires().size());
    // Only the projector receives the texts; the generators above work from the project alone, so
    // their results do not depend on the export language.
    values.crossSectionProjections = CableCrossSectionProjector().project(project, texts);
    // The snapshot cannot be copied, so it is constructed in place from the moved values and
    // passed on by shared pointer.
    return std::make_shared<const EngineeringExportSnapshot>(std::move(values));
}

}  // namespace veltrion
