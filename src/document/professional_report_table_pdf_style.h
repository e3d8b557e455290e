/*
 * Describes report table styles as a base class with shared lines and colours plus four final
 * subclasses. A subclass passes its column count and striping mode to the protected base
 * constructor, and no setter changes them later. Drawing code obtains a style as a const reference
 * from instance() or of() and then queries it per column. The two kind enums select among the
 * variants of the cut list and wiring styles.
 */
#pragma once

#include "document/professional_pdf_design.h"
#include "utils/enum_info.h"

#include <cstddef>
#include <vector>

namespace veltrion {

enum class ProfessionalReportTableCellAlignment { left, center, right };

template <>
struct EnumInfo<ProfessionalReportTableCellAlignment> {
    static constexpr std::string_view typeName = "ProfessionalReportTableCellAlignment";
    // Names stand in enumerator order, so left is entry 0 and right entry 2. A new enumerator
    // needs a name here and a larger array size.
    static constexpr std::array<std::string_view, 3> names{"left", "center", "right"};
};

enum class ProfessionalCutListTableKind { rawMaterialCuts, conductorPreparation };

template <>
struct EnumInfo<ProfessionalCutListTableKind> {
    static constexpr std::string_view typeName = "ProfessionalCutListTableKind";
    static constexpr std::array<std::string_view, 2> names{"rawMaterialCuts", "conductorPreparation"};
};

// The order matters beyond the names below: ProfessionalWiringPdfStyle::of() uses the value as an
// array index, so a reordering here must be repeated there.
enum class ProfessionalWiringTableKind { conductors, spliceNodes, shieldConnections, unresolvedReferences };

template <>
struct EnumInfo<ProfessionalWiringTableKind> {
    static constexpr std::string_view typeName = "ProfessionalWiringTableKind";
    static constexpr std::array<std::string_view, 4> names{"conductors", "spliceNodes", "shieldConnections",
                                                           "unresolvedReferences"};
};

// How the report tables of one section are drawn: the shared colours and
// line widths, the alignment of each column (a column without an entry is
// left-aligned) and whether the body stripes continue across the blocks of
// a table that runs over several pages.
class ProfessionalReportTablePdfStyle {
public:
    static constexpr PdfRgbColor headerBackground = ProfessionalPdfColors::headerFill;
    static constexpr PdfRgbColor divider = ProfessionalPdfColors::divider;
    static constexpr double verticalLineWidth = 0.2;
    static constexpr double outerLineWidth = 0.35;

    const std::vector<ProfessionalReportTableCellAlignment>& columnAlignments() const {
        return columnAlignments_;
    }
    bool continuousStriping() const { return continuousStriping_; }
    // Accepts any index: with 5 entries, column 7 gives left instead of reading past the end.
    ProfessionalReportTableCellAlignment alignment(std::size_t column) const {
        return column < columnAlignments_.size() ? columnAlignments_[column]
                                                 : ProfessionalReportTableCellAlignment::left;
    }

protected:
    ProfessionalReportTablePdfStyle(std::size_t columnCount, bool continuousStriping)
        : columnAlignments_(columnCount, ProfessionalReportTableCellAlignment::left),
          continuousStriping_(continuousStriping) {}

private:
    std::vector<ProfessionalReportTableCellAlignment> columnAlignments_;
    bool continuousStriping_;
};

class ProfessionalPartsListPdfStyle final : public ProfessionalReportTablePdfStyle {
public:
    static const ProfessionalPartsListPdfStyle& instance();

private:
    // Ten entries match the ten columns of the PARTS LIST table; the count must follow when a
    // column is added there.
    ProfessionalPartsListPdfStyle() : ProfessionalReportTablePdfStyle(10, false) {}
};

class ProfessionalCutListPdfStyle final : public ProfessionalReportTablePdfStyle {
public:
    static const ProfessionalCutListPdfStyle& of(ProfessionalCutListTableKind kind);
    ProfessionalCutListTableKind tableKind() const { return tableKind_; }

private:
    explicit ProfessionalCutListPdfStyle(ProfessionalCutListTableKind kind);
    // Set in the same constructor call that derives the column count from it, so the two agree.
    ProfessionalCutListTableKind tableKind_;
};

class ProfessionalWiringPdfStyle final : public ProfessionalReportTablePdfStyle {
public:
    static const ProfessionalWiringPdfStyle& of(ProfessionalWiringTableKind kind);
    ProfessionalWiringTableKind tableKind() const { return tableKind_; }

private:
    explicit ProfessionalWiringPdfStyle(ProfessionalWiringTableKind kind);
    ProfessionalWiringTableKind tableKind_;
};

class ProfessionalDesignCheckPdfStyle final : public ProfessionalReportTablePdfStyle {
public:
    static const ProfessionalDesignCheckPdfStyle& instance();

private:
    // Three entries for severity, code and message; unlike the parts list, the stripes carry on
    // from block to block.
    ProfessionalDesignCheckPdfStyle() : ProfessionalReportTablePdfStyle(3, true) {}
};

}  // namespace veltrion
