#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/wire_color.h"
#include "painters/jacket_markings.h"
#include "painters/dimension_placement.h"
#include "painters/linear_dimension.h"
#include "painters/outer_jacket.h"
#include "painters/prepared_cable_body.h"
#include "painters/shield_material.h"
#include "utils/length_display_preferences.h"
#include "utils/enum_info.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// The construction layer that shows inside the jacket cut-outs and windows.
enum class ExposedConstructionLayer { none, innerJacket, overallShield };

template <>
struct EnumInfo<ExposedConstructionLayer> {
    static constexpr std::string_view typeName = "ExposedConstructionLayer";
    static constexpr std::array<std::string_view, 3> names{"none", "innerJacket", "overallShield"};
};

// The prepared values a cable body painter draws.
struct CableBodyPainterValues {
    WireColor jacketColor = basicWireColor(u"Black");
    PreparedOuterJacket outerJacket;
    PreparedOverallShield overallShield{OverallShieldType::none, QRectF(), {}};
    PreparedInnerJacket innerJacket;
    std::vector<PreparedCableInternalElement> internalElements;
    std::vector<PreparedCableJacketMarking> jacketMarkings;
    PreparedJacketCutouts jacketCutouts;
    std::vector<PreparedJacketWindow> jacketWindows;
    // The cable's length, not reduced by jacket removals.
    double cableLengthMm = 0;
    QString cableId;
    bool showCableIdOnDrawing = false;
    double shieldLeftLengthMm = 0;
    double shieldRightLengthMm = 0;
    bool showDimensionLabels = true;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    DrawingTextCatalog drawingTexts;
};

// Paints the cable body: the internal elements, the shield ends, what shows
// through the cut-outs and windows, the jacket with its windows cut out,
// its markings, and the shield ends folded back over the jacket on top; in a
// later pass, once the rest of the scene is placed, its annotations. Holds
// only prepared, immutable values.
// The ys at which the wires cross the outer end of the jacket cut-out of
// side A and of side B; none where a side has no cut-out.
struct WireSpansAtCuts {
    std::vector<double> a;
    std::vector<double> b;

    friend bool operator==(const WireSpansAtCuts&, const WireSpansAtCuts&) = default;
};

class CableBodyPainter {
public:
    explicit CableBodyPainter(CableBodyPainterValues values);

    const CableBodyPainterValues& values() const { return values_; }

    // The overall shield whenever its type is not none (with or without
    // shield ends), else the inner jacket when enabled, else none.
    ExposedConstructionLayer exposedConstructionLayer() const;

    void paint(QPainter& canvas) const;

    // The cable identification (when shown) and, when dimensions are shown,
    // the body's dimensions in this order: windows (preferring upward
    // lanes), jacket removals, overall shield ends and the raw cable
    // length. Each is moved clear of the obstacles, the cable
    // identification, the existing dimensions, the heat shrinks and the
    // dimensions placed before it, and painted at once unless
    // `paintDimensions` is false (the caller then paints them, e.g. with
    // their extension lines giving way to texts placed later). The shield
    // lane lies at shieldDimensionLaneY, or 22 above the jacket; removals 18
    // and windows 36 above it. Returns the placed dimensions in placement
    // order.
    std::vector<LinearDimensionLayout> paintAnnotations(QPainter& canvas, const PreparedOuterJacket& outerJacket,
                                                        std::span<const QRectF> obstacleRects,
                                                        std::span<const LinearDimensionLayout> existingDimensions,
                                                        std::span<const QRectF> heatShrinkRects,
                                                        std::optional<double> shieldDimensionLaneY,
                                                        bool paintDimensions = true) const;
    // The body's dimensions as paintAnnotations places them, in the same
    // order, with nothing drawn (the cable identification neither).
    // `wiresAtCuts`: where the wires cross the outer end of each side's
    // jacket cut-out; a cut-out that shows nothing but the wires is
    // measured to them there. `marks`: labels drawn before the dimensions
    // (a sleeve's label on a shield's end): obstacles that no extension
    // line crosses either, even where one lies on the edge of what the
    // dimension measures, while the feature's other side leaves a way;
    // where neither side does, the lines pass under the mark's plate to
    // the feature rather than end on nothing. `leaders` drawn before them (the drain
    // references) keep clear of the dimensions' lines, ticks and labels;
    // extension lines cross them as they cross the wires. A lane `refused`
    // refuses is passed over (see placeDimensionClearOfHeatShrinks). The
    // cable's identification stands at `cableIdentification` when it was
    // placed already, else where the obstacles leave it. `drawnOver`: what
    // is drawn over the dimensions' lines (the end markers, the ends'
    // identifications, the groups' names); where every lane on a
    // dimension's side would run its extension lines under one, the
    // dimension is measured from the feature's other side wherever its
    // lines run whole there, however far out.
    std::vector<LinearDimensionLayout> placeAnnotations(const PreparedOuterJacket& outerJacket,
                                                        std::span<const QRectF> obstacleRects,
                                                        std::span<const LinearDimensionLayout> existingDimensions,
                                                        std::span<const QRectF> heatShrinkRects,
                                                        std::optional<double> shieldDimensionLaneY,
                                                        const WireSpansAtCuts& wiresAtCuts = {},
                                                        std::span<const QRectF> marks = {},
                                                        std::span<const QRectF> leaders = {},
                                                        const DimensionRefusal& refused = {},
                                                        const std::optional<QRectF>& cableIdentification = {},
                                                        std::span<const QRectF> drawnOver = {}) const;

private:
    CableBodyPainterValues values_;
};

}  // namespace veltrion
