/*
 * Supplies the fixed styles report tables are drawn with, choosing each style's column count and
 * striping mode. The accessors keep their objects in function-local statics, so these are built on
 * the first call, live until the program ends and are handed out by reference. For cut list and
 * wiring tables the kind both selects the object and determines its column count through a
 * columnCount overload.
 */
#include "document/professional_report_table_pdf_style.h"

namespace veltrion {
namespace {

std::size_t columnCount(ProfessionalCutListTableKind kind) {
    return kind == ProfessionalCutListTableKind::rawMaterialCuts ? 5 : 8;
}

std::size_t columnCount(ProfessionalWiringTableKind kind) {
    switch (kind) {
    case ProfessionalWiringTableKind::conductors: return 7;
    case ProfessionalWiringTableKind::spliceNodes: return 3;
    case ProfessionalWiringTableKind::shieldConnections: return 5;
    case ProfessionalWiringTableKind::unresolvedReferences: return 4;
    }
    // Reached only by a value outside the enum. Zero columns is still usable, because alignment()
    // answers left for an index without an entry.
    return 0;
}

}  // namespace

const ProfessionalPartsListPdfStyle& ProfessionalPartsListPdfStyle::instance() {
    static const ProfessionalPartsListPdfStyle style;
    return style;
}

ProfessionalCutListPdfStyle::ProfessionalCutListPdfStyle(ProfessionalCutListTableKind kind)
    : ProfessionalReportTablePdfStyle(columnCount(kind), false), tableKind_(kind) {}

const ProfessionalCutListPdfStyle& ProfessionalCutListPdfStyle::of(ProfessionalCutListTableKind kind) {
    static const ProfessionalCutListPdfStyle rawMaterialCuts(ProfessionalCutListTableKind::rawMaterialCuts);
    static const ProfessionalCutListPdfStyle conductorPreparation(
        ProfessionalCutListTableKind::conductorPreparation);
    return kind == ProfessionalCutListTableKind::rawMaterialCuts ? rawMaterialCuts : conductorPreparation;
}

ProfessionalWiringPdfStyle::ProfessionalWiringPdfStyle(ProfessionalWiringTableKind kind)
    : ProfessionalReportTablePdfStyle(columnCount(kind), true), tableKind_(kind) {}

const ProfessionalWiringPdfStyle& ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind kind) {
    // The entries must follow the enum's declaration order, because the kind's numeric value is
    // the index: shieldConnections is 2 and selects the third entry.
    static const ProfessionalWiringPdfStyle styles[] = {
        ProfessionalWiringPdfStyle(ProfessionalWiringTableKind::conductors),
        ProfessionalWiringPdfStyle(ProfessionalWiringTableKind::spliceNodes),
        ProfessionalWiringPdfStyle(ProfessionalWiringTableKind::shieldConnections),
        ProfessionalWiringPdfStyle(ProfessionalWiringTableKind::unresolvedReferences),
    };
    return styles[static_cast<std::size_t>(kind)];
}

const ProfessionalDesignCheckPdfStyle& ProfessionalDesignCheckPdfStyle::instance() {
    static const ProfessionalDesignCheckPdfStyle style;
    return style;
}

}  // namespace veltrion
