#pragma once

#include "bom/bom_item.h"
#include "cross_section/cable_cross_section_projection.h"
#include "cut_list/cut_list_result.h"
#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "l10n/drawing_text_catalog.h"
#include "drc/design_rule_issue.h"
#include "wiring_table/wiring_table_result.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace veltrion {

class CableProject;

struct EngineeringExportSnapshotValues {
    std::vector<BomItem> bomItems{};
    std::shared_ptr<const CutListResult> cutList{};
    std::shared_ptr<const WiringTableResult> wiringTable{};
    std::vector<DesignRuleIssue> designRuleIssues{};
    DocumentMetadata documentMetadata{};
    CompanyIdentity companyIdentity = CompanyIdentity(QString());
    QString generalNotes{};
    QString manufacturingNotes{};
    QString testSpecification{};
    std::int64_t cableRunCount = 0;
    std::int64_t singleWireCount = 0;
    std::vector<std::shared_ptr<const CableCrossSectionProjection>> crossSectionProjections{};
};

// The frozen data of one export: the manufacturing data of one project
// state with the project's document values and notes. It owns copies of
// everything it holds (the generator results and projections are immutable
// and shared), so later edits of the project never reach it and it may be
// read from any thread. Compared by identity.
class EngineeringExportSnapshot {
public:
    // An absent cut list or wiring table is taken as an empty one.
    explicit EngineeringExportSnapshot(EngineeringExportSnapshotValues values);
    EngineeringExportSnapshot(const EngineeringExportSnapshot&) = delete;
    EngineeringExportSnapshot& operator=(const EngineeringExportSnapshot&) = delete;

    const std::vector<BomItem>& bomItems() const { return values_.bomItems; }
    const CutListResult& cutList() const { return *values_.cutList; }
    const WiringTableResult& wiringTable() const { return *values_.wiringTable; }
    const std::vector<DesignRuleIssue>& designRuleIssues() const { return values_.designRuleIssues; }
    const DocumentMetadata& documentMetadata() const { return values_.documentMetadata; }
    const CompanyIdentity& companyIdentity() const { return values_.companyIdentity; }
    const QString& generalNotes() const { return values_.generalNotes; }
    const QString& manufacturingNotes() const { return values_.manufacturingNotes; }
    const QString& testSpecification() const { return values_.testSpecification; }
    std::int64_t cableRunCount() const { return values_.cableRunCount; }
    std::int64_t singleWireCount() const { return values_.singleWireCount; }
    const std::vector<std::shared_ptr<const CableCrossSectionProjection>>& crossSectionProjections() const {
        return values_.crossSectionProjections;
    }

private:
    EngineeringExportSnapshotValues values_;
};

// Builds snapshots: runs the parts-list, cut-list, wiring-table and design
// rule generators and the cross-section projector once each over the same
// project state. Stateless; a generator's exception reaches the caller and
// no snapshot is made.
class EngineeringExportSnapshotBuilder {
public:
    // Without texts the cross-section labels are the English fallbacks.
    static std::shared_ptr<const EngineeringExportSnapshot> buildWithTexts(
        const CableProject& project, const DrawingTextCatalog& texts = DrawingTextCatalog::none());
};

}  // namespace veltrion
