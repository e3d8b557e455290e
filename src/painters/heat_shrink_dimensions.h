#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/heat_shrink.h"
#include "painters/cable_heat_shrinks.h"
#include "painters/dimension_placement.h"
#include "painters/group_heat_shrinks.h"
#include "painters/linear_dimension.h"
#include "utils/length_display_preferences.h"

#include <QRectF>

#include <memory>
#include <functional>
#include <span>
#include <vector>

namespace veltrion {

// The distance of the first lane of cable heat-shrink dimensions above the
// sleeve, and of the first group heat-shrink dimension from its sleeve.
inline constexpr double cableHeatShrinkDimensionDistance = 44;
inline constexpr double groupHeatShrinkDimensionDistance = 14;

struct CableHeatShrinkDimensionOptions {
    const DrawingTextCatalog& drawingTexts = DrawingTextCatalog::none();
    // Whether the drawing refuses a dimension where it stands: its text
    // would cover what is placed before it, or be covered. None refuses
    // nothing.
    std::function<bool(const LinearDimensionLayout&)> refused = {};
};

// The dimensions of every cable heat shrink of both ends that gives a
// sleeve, sorted by the sleeve's left edge, each in the lowest lane above
// the body (18 apart, the first 44 above the sleeve) where it overlaps no
// dimension already in that lane and the drawing does not refuse it; one
// lifted past a refused lane reaches its sleeve with extension lines.
std::vector<LinearDimensionLayout> cableHeatShrinkDimensionLayouts(const QRectF& bodyRect,
                                                                   LengthDisplaySystem lengthSystem,
                                                                   const std::vector<HeatShrink>& heatShrinksA,
                                                                   const std::vector<HeatShrink>& heatShrinksB,
                                                                   double jacketBodyLength,
                                                                   CableHeatShrinkDimensionOptions options = {});

// The dimension of one cable sleeve in lane `laneIndex`: its length and,
// after " · ", its signed offset from the body end.
LinearDimensionLayout cableHeatShrinkDimensionLayout(const DrawingTextCatalog& drawingTexts, int laneIndex,
                                                     LengthDisplaySystem lengthSystem,
                                                     const PreparedCableHeatShrink& sleeve, double lengthMm,
                                                     double offsetFromCableBodyMm);

// One dimension per group sleeve, in their order, with extension lines
// from the sleeve's drawn outline at its two ends (its rounded ends leave
// the corners of its bounds empty): 14 beyond it on the side away from the body's
// centre line when that is free, else on the other side, else a lane
// further out, the first lane in which either side is free. Of the free
// positions of that lane the one crossing the fewest routed wires and
// placed dimension lines wins. Each dimension avoids the placed
// dimensions, the obstacles, the other sleeves and the dimensions chosen
// before it; where its text lies over wires, its label's plate keeps it
// readable. Rectangles that are not finite take no part, and a sleeve whose
// own geometry is not finite gets its first candidate. A side where the
// extension lines would run through one of `texts` (a splice's reference
// beside the sleeve) is passed over when the other side has a free
// position; with none on either side, the first free one is taken.
// A round `refused` refuses (when given) is passed over as one not free.
std::vector<LinearDimensionLayout> groupHeatShrinkDimensionLayouts(
    const QRectF& bodyRect, const DrawingTextCatalog& drawingTexts, LengthDisplaySystem lengthSystem,
    std::span<const QRectF> obstacles, std::span<const LinearDimensionLayout> placedBefore,
    const std::vector<PreparedGroupHeatShrink>& sleeves, std::span<const QRectF> texts = {},
    const DimensionRefusal& refused = {});

// The y of the cable's own shield dimension line: at least 22 above the
// body, and higher still when the breakout dimension near the first wire
// lane needs the room for its label.
double cableShieldDimensionLaneY(const QRectF& bodyRect, const QString& shieldDimensionText,
                                 const QString& breakoutDimensionText, double firstWireLaneY);

}  // namespace veltrion
