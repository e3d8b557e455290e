#pragma once

#include "models/individual_wire_shield.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/cable_end.h"
#include "utils/wire_label_display.h"
#include "widgets/panels/global_lengths.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class BreakoutEligibility;
class CableProject;
class ProjectEditPath;
class Wire;

// The wires panel's edits of the project's first cable run: the wire count
// and colours, each wire's label, lengths and size, the groups, the
// same-value switches with their global values, and the drawing's wire
// presentation; with the edit state the panel shows beside the project
// (the switches, global values and colour choice). Each operation is one
// change through the page's edit path unless said otherwise; without a
// cable run those of the run raise "CableProject contains no CableRun.". A
// wire index is a position in the first run's wire list; one that names no
// wire raises an argument error and changes nothing.
class WireEdits final {
public:
    WireEdits(ProjectEditPath& path, BreakoutEligibility& eligibility);
    WireEdits(const WireEdits&) = delete;
    WireEdits& operator=(const WireEdits&) = delete;

    // --- Edit state.
    bool allWiresSameColor() const { return allWiresSameColor_; }
    GlobalLengths& globalLengths() { return globalLengths_; }
    const GlobalLengths& globalLengths() const { return globalLengths_; }
    bool sameCrossSection() const { return sameCrossSection_; }
    double globalCrossSectionMm2() const { return globalCrossSectionMm2_; }
    bool useAwgGlobal() const { return useAwgGlobal_; }
    int globalAwg() const { return globalAwg_; }

    // Each one state update of the page; the project is left alone.
    void setAllWiresSameColor(bool same);
    void setGlobalCrossSectionMm2(double mm2);
    void setUseAwgGlobal(bool useAwg);

    // The state of the page's start: the gauge of the global area.
    void start();
    // The state for another project (inside the caller's update): the
    // switches go off, and the global values and the colour choice are
    // taken from the first run's first wire (the defaults without one).
    void adoptProject(const CableProject& project);

    // --- Wires.
    void setWireCount(int count);
    // Grows or shrinks the wire list, recolours from the list, re-applies
    // the global lengths, cross-section and gauge rules, then synchronises
    // the ends. A negative count raises an argument error.
    void updateWireConfig(int count, const std::vector<WireColor>& colors, bool allSameColor);
    void setWireLabel(int wireIndex, const QString& label);
    void setWireLeftLength(int wireIndex, double lengthMm);
    void setWireRightLength(int wireIndex, double lengthMm);
    void setWireCoreLeftLength(int wireIndex, double lengthMm);
    void setWireCoreRightLength(int wireIndex, double lengthMm);
    // Sized by the AWG when one is given, else by the area.
    void setWireCrossSection(int wireIndex, double areaMm2, std::optional<int> awg);
    void setWiresAreShielded(bool shielded);
    void setIndividualWireShield(int wireIndex, const std::optional<IndividualWireShield>& shield);
    void createWireGroup(WireGroupType type, const QString& name, const std::vector<QString>& memberIds,
                         GroupShieldType shieldType, double shieldLengthA, double shieldLengthB,
                         const std::optional<QString>& drainWireId, const WireGroupConstruction& construction);
    // An ID that no group has raises an argument error.
    void updateWireGroup(const QString& groupId, WireGroupType type, const QString& name,
                         const std::vector<QString>& memberIds, GroupShieldType shieldType, double shieldLengthA,
                         double shieldLengthB, const std::optional<QString>& drainWireId,
                         const WireGroupConstruction& construction);
    void deleteWireGroup(const QString& groupId);

    // --- Same and global lengths, cross-section and gauge. The switches
    // write the global value to every wire only when switched on; the
    // setters always do. Wire lengths (not core lengths) consume the
    // breakout initialisation of their side.
    void setSameWireLeft(bool same);
    void setSameWireRight(bool same);
    void setSameCoreLeft(bool same);
    void setSameCoreRight(bool same);
    void setGlobalWireLeft(double lengthMm);
    void setGlobalWireRight(double lengthMm);
    void setGlobalCoreLeft(double lengthMm);
    void setGlobalCoreRight(double lengthMm);
    void setSameCrossSection(bool same);
    void setGlobalCrossSection(double areaMm2);
    // Clamped to 0..40; useAwgGlobal is left alone.
    void setGlobalAwg(int awg);

    // --- Drawing presentation.
    void setWireLabelMode(WireLabelMode mode);
    void setShowDimensionLabels(bool show);
    void setShowStripTinningLengths(bool show);

    // The breakout length a new wire gets at the side.
    double newWireBreakoutLength(CableSide side) const;

private:
    // wireFieldsOnly: the change writes nothing but the wire's label,
    // lengths and size.
    void applyToWire(int wireIndex, const std::function<void(Wire&)>& change, bool wireFieldsOnly = true);
    // The same-length switch and global setter of one wire length field;
    // consumedSide is the side whose breakout initialisation they consume.
    void applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                         std::optional<CableSide> consumedSide, bool same);
    void applyGlobalLength(double GlobalLengths::*value, double Wire::*field, std::optional<CableSide> consumedSide,
                           double lengthMm);

    ProjectEditPath& path_;
    BreakoutEligibility& eligibility_;
    bool allWiresSameColor_ = true;
    GlobalLengths globalLengths_;
    bool sameCrossSection_ = false;
    double globalCrossSectionMm2_ = 1.0;
    bool useAwgGlobal_ = false;
    int globalAwg_ = 0;
};

}  // namespace veltrion
