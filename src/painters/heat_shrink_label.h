#pragma once

#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "rendering/drawing_text.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace veltrion {

// Shared by the sleeves over a cable end, one wire and a group of wires.
inline constexpr ArgbColor heatShrinkOutlineColor = 0xFF4B5358;
inline constexpr ArgbColor heatShrinkStripeGreen = 0xFF2F8A45;
inline constexpr ArgbColor heatShrinkStripeYellow = 0xFFF2CF2F;
inline constexpr ArgbColor heatShrinkDarkLabelText = 0xFF202428;

// The sleeve colour; green-yellow sleeves are painted with stripes instead
// and transparent ones are translucent.
ArgbColor heatShrinkSleeveColor(HeatShrinkColor color);

// Dark or white, whichever contrasts more with the sleeve (dark on a tie);
// always dark on transparent and green-yellow sleeves.
ArgbColor heatShrinkLabelTextColor(HeatShrinkColor color);

// One band of the green-yellow pattern along a length.
struct StripeInterval {
    double start = 0;
    double end = 0;
    ArgbColor color = 0;

    friend bool operator==(const StripeInterval&, const StripeInterval&) = default;
};

// Bands of 8 from 0, green first, alternating with yellow; the last may be
// shorter. Empty for a length that is not finite or not positive.
std::vector<StripeInterval> heatShrinkGreenYellowStripeIntervals(double length);

// A label fitted into a sleeve: the trimmed text, cut with "…" when it does
// not fit even at the smallest size, centred on `position` and turned so it
// never reads upside down.
struct PreparedHeatShrinkLabel {
    QString text;
    // The centre of the label.
    QPointF position;
    // The size of the laid-out text.
    QSizeF size;
    // Rotation about position, within -pi/2..pi/2.
    double angleRadians = 0;
    DrawingTextStyle style;
    // Behind the text on transparent sleeves.
    std::optional<QColor> backgroundColor;
    // Around the text on green-yellow sleeves.
    std::optional<QColor> haloColor;
    double haloWidth = 0;
    // From the sleeve to the label's edge, for a label that stands away
    // from its sleeve.
    std::optional<QLineF> leader;

    // The text's rectangle centred on (0, 0).
    QRectF localBounds() const;
    // The background's rectangle centred on (0, 0): the text's, grown by
    // the reach of its glyphs past it.
    QRectF plateBounds() const;
    // Whether its background hides what lies under it: what shows through
    // a translucent one, or around a halo, runs through the text.
    bool onOpaquePlate() const { return backgroundColor && backgroundColor->alpha() == 255; }

    friend bool operator==(const PreparedHeatShrinkLabel&, const PreparedHeatShrinkLabel&) = default;
};

// What a label cut to nothing but its ellipsis reads.
QString sleeveLabelEllipsis();

// The text laid out on one line in that style, without a width limit.
DrawingTextLayout heatShrinkLabelPainter(const QString& text, const DrawingTextStyle& style);

struct HeatShrinkLabelOptions {
    double angleRadians = 0;
};

// The label fitted into the available height and width: sizes 10 down to 5
// in steps of 0.5, then cut between code points and ended with "…". None for
// a blank label, no room, or a sleeve too small even for "…".
std::optional<PreparedHeatShrinkLabel> prepareHeatShrinkLabel(QPointF center, HeatShrinkColor color,
                                                              const QString& label, double availableHeight,
                                                              double availableWidth,
                                                              HeatShrinkLabelOptions options = {});

// The label moved to `center`, turned by `angleRadians` (made readable as
// above). Beside its sleeve it lies on the paper, no longer on the sleeve's
// colour: its text is then dark whatever the sleeve's colour.
PreparedHeatShrinkLabel movedHeatShrinkLabel(const PreparedHeatShrinkLabel& label, QPointF center,
                                             double angleRadians, bool besideSleeve);

// Where the label's glyphs reach, centred on (0, 0) as localBounds: the
// glyphs may stand out of the text's line above and below.
QRectF heatShrinkLabelInkBounds(const PreparedHeatShrinkLabel& label);

// `local` (a rectangle centred on the label's (0, 0)) as placed with the
// label: turned about its centre.
QPolygonF placedHeatShrinkLabelOutline(const PreparedHeatShrinkLabel& label, const QRectF& local);
// The label's rectangle as placed, turned about its centre.
QPolygonF placedHeatShrinkLabelOutline(const PreparedHeatShrinkLabel& label);
// The bounds of that outline with the glyphs' reach.
QRectF placedHeatShrinkLabelBounds(const PreparedHeatShrinkLabel& label);

// The line from `anchor` on the sleeve to the nearest point of a label's
// upright rectangle `bounds`.
QLineF heatShrinkLabelLeader(QPointF anchor, const QRectF& bounds);

// Paints nothing for none.
void drawHeatShrinkLabel(QPainter& canvas, const std::optional<PreparedHeatShrinkLabel>& label);

// Fills the shape with vertical green and yellow bands across the area,
// green at the area's left edge whatever the sleeve's direction.
void drawGreenYellowShapePattern(QPainter& canvas, const QPainterPath& clipPath, const QRectF& area);

}  // namespace veltrion
