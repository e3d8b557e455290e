/*
 * Lays out one connector at a cable end: its housing outline, its cavities, their designations and
 * its label. The wires' spread sets the body height, and a table of rules keyed by family and
 * variant sets the width and the shape. Everything is measured outward from the anchor on the
 * cable side, so one set of formulas serves both ends. Cavities and label are placed inside the
 * finished body, and the designations last, in the room left between them. The anchors and the
 * overall bounds are then collected from the result.
 */
#include "painters/prepared_connector.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace veltrion {

namespace {

constexpr std::uint32_t connectorTextColor = 0xFF263238;
constexpr double bodyCornerRadius = 8;
constexpr double minimumBodyHeight = 52;
// Kept between the outer edge of the outermost wire's stroke and the body's top or bottom.
constexpr double housingWireClearance = 16;
constexpr double cavityEdgeInset = 12;
constexpr double cavityDepth = 16;
constexpr double largestCavityDiameter = 8;
// Cavities closer together than this get no designations.
constexpr double designationMinimumPitch = 12;
constexpr double designationGap = 3;
constexpr double designationBodyInset = 6;
constexpr double designationMinimumWidth = 5;
constexpr double labelBodyInset = 8;

// The shapes a housing outline can take.
enum class OutlineKind { rounded, square, cylinder, beveled, tapered };

// The parameters of a beveled or tapered outline at one body height h and
// width w.
struct OutlineParameters {
    // Cut off equally along both edges, which gives a corner at 45 degrees.
    double bevel = 0;
    bool notch = false;
    // Taken off the height at the top and at the bottom of the outer end, so the long edges slope
    // towards it.
    double frontInset = 0;
    // Cuts both corners at the cable side, by the same amount along each edge.
    double rearInset = 0;
};

// One row of the shape table. The width is fixed per connector type; the height varies with the
// wires, which is why the parameters are functions of it.
struct ConnectorShapeRule {
    ConnectorFamily family;
    ConnectorVariant variant;
    double width;
    OutlineKind kind;
    // Null where the outline kind takes no parameters; shapeGeometry then uses the zero defaults.
    OutlineParameters (*parameters)(double h, double w);
    // Divider lines at these fractions of the width.
    std::vector<double> dividers;
};

struct ConnectorShapeGeometry {
    QPainterPath outline;
    std::vector<QPainterPath> details;
    QRectF bodyRect;
};

// Built on the first call and kept for the life of the program, so pointers into it stay valid. A
// family and variant without a row here make prepareConnector throw.
const std::vector<ConnectorShapeRule>& shapeRules() {
    using F = ConnectorFamily;
    using V = ConnectorVariant;
    using K = OutlineKind;
    using P = OutlineParameters;
    // Insets given as a share of the height grow with the body, and some are limited. The dSub
    // inset is 0.18 * 52 = 9.36 at the smallest height, but stops at 18 when the body is 200 high.
    // The usb bevel is limited by the width too: at height 60 it is min(25.2, 22.8) = 22.8.
    static const std::vector<ConnectorShapeRule> rules{
        {F::generic, V::rectangular, 104, K::rounded, nullptr, {}},
        {F::generic, V::square, 64, K::square, nullptr, {}},
        {F::generic, V::hexagonal, 92, K::tapered, [](double h, double) { return P{.frontInset = 0.22 * h}; }, {}},
        {F::generic, V::octagonal, 92, K::tapered,
         [](double h, double) { return P{.frontInset = 0.16 * h, .rearInset = 0.16 * h}; }, {}},
        {F::generic, V::circular, 92, K::cylinder, nullptr, {}},
        {F::industrialCircular, V::mConnector, 112, K::cylinder, nullptr, {0.62, 0.76}},
        {F::lowVoltage, V::plug, 104, K::cylinder, nullptr, {}},
        {F::dSub, V::generic, 98, K::tapered,
         [](double h, double) { return P{.frontInset = std::clamp(0.18 * h, 8.0, 18.0)}; }, {}},
        {F::usb, V::usb, 76, K::beveled, [](double h, double w) { return P{.bevel = std::min(0.42 * h, 0.3 * w)}; },
         {}},
        {F::displayData, V::fireWire, 92, K::beveled, [](double h, double) { return P{.bevel = 0.18 * h}; }, {}},
        {F::displayData, V::hdmi, 92, K::tapered, [](double h, double) { return P{.frontInset = 0.24 * h}; }, {}},
        {F::displayData, V::displayPort, 92, K::beveled, [](double, double) { return P{.bevel = 12}; }, {}},
        {F::displayData, V::dvi, 122, K::tapered, [](double, double) { return P{.frontInset = 6}; }, {0.14, 0.86}},
        {F::displayData, V::ethernet, 92, K::beveled, [](double, double) { return P{.bevel = 5, .notch = true}; },
         {}},
        {F::lowVoltage, V::socket, 104, K::cylinder, nullptr, {0.82}},
        {F::mainsPlug, V::mainsPlug, 108, K::beveled, [](double, double) { return P{.bevel = 8}; }, {0.72}},
        {F::iec, V::appliance, 112, K::tapered, [](double, double) { return P{.frontInset = 10}; }, {0.78}},
    };
    return rules;
}

// Both family and variant must match; there is no fallback to a generic shape, and null means that
// no row fits.
const ConnectorShapeRule* shapeRule(const ConnectorType& type) {
    for (const ConnectorShapeRule& rule : shapeRules()) {
        if (rule.family == type.family() && rule.variant == type.variant()) return &rule;
    }
    return nullptr;
}

// Builds the housing outline in the frame of the body: x(d) is the x
// coordinate d outward from the anchor.
class OutlineBuilder {
public:
    OutlineBuilder(double anchorX, double direction, double w, double top, double bottom, double centerY)
        : anchorX_(anchorX), direction_(direction), w_(w), top_(top), bottom_(bottom), centerY_(centerY) {}

    // With a direction of -1 the distances run to the left, which mirrors the whole outline
    // without separate code for that side.
    double x(double d) const { return anchorX_ + direction_ * d; }

    QPainterPath cylinder() const {
        // The depth of the curved end: 18.2 for a body 52 high, limited to 24 from a height of
        // about 69 on. The two curves meet at centerY, so the outer end has no straight part.
        const double r = std::min(0.35 * (bottom_ - top_), 24.0);
        QPainterPath path;
        path.moveTo(x(0), top_);
        path.lineTo(x(w_ - r), top_);
        path.quadTo(x(w_), top_, x(w_), centerY_);
        path.quadTo(x(w_), bottom_, x(w_ - r), bottom_);
        path.lineTo(x(0), bottom_);
        path.closeSubpath();
        return path;
    }

    QPainterPath beveled(double bevel, bool notch) const {
        QPainterPath path;
        path.moveTo(x(0), top_);
        path.lineTo(x(w_ - bevel), top_);
        path.lineTo(x(w_), top_ + bevel);
        // The notch is 10 high and 9 deep at the middle of the outer end. The outline runs
        // downward here, so the bevel must end above centerY - 5 or the path would double back.
        if (notch) {
            path.lineTo(x(w_), centerY_ - 5);
            path.lineTo(x(w_ - 9), centerY_);
            path.lineTo(x(w_), centerY_ + 5);
        }
        path.lineTo(x(w_), bottom_ - bevel);
        path.lineTo(x(w_ - bevel), bottom_);
        path.lineTo(x(0), bottom_);
        path.closeSubpath();
        return path;
    }

    QPainterPath tapered(double frontInset, double rearInset) const {
        QPainterPath path;
        // With a rearInset of 0 the two points at each rear corner coincide and the corner is
        // square.
        path.moveTo(x(rearInset), top_);
        path.lineTo(x(w_), top_ + frontInset);
        path.lineTo(x(w_), bottom_ - frontInset);
        path.lineTo(x(rearInset), bottom_);
        path.lineTo(x(0), bottom_ - rearInset);
        path.lineTo(x(0), top_ + rearInset);
        path.closeSubpath();
        return path;
    }

    QPainterPath divider(double t) const {
        QPainterPath path;
        // Stops 4 short of the top and bottom edges of the body. A slanted or curved outline is
        // not taken into account, so a new fraction has to suit the shape at that place.
        path.moveTo(x(t * w_), top_ + 4);
        path.lineTo(x(t * w_), bottom_ - 4);
        return path;
    }

private:
    double anchorX_;
    double direction_;
    double w_;
    double top_;
    double bottom_;
    double centerY_;
};

// Throws a StateError for a type without a rule, rather than drawing some other shape.
ConnectorShapeGeometry shapeGeometry(const ConnectorType& type, double direction, double anchorX, double centerY,
                                     double h) {
    const ConnectorShapeRule* rule = shapeRule(type);
    if (!rule) {
        throw StateError(QStringLiteral("Unsupported connector type: ") + type.label());
    }
    const double w = rule->width;
    const double top = centerY - h / 2;
    const double bottom = centerY + h / 2;
    const OutlineBuilder builder(anchorX, direction, w, top, bottom, centerY);
    // For a negative direction x(w) lies left of x(0); taking the smaller keeps the rectangle's
    // width positive.
    const double left = std::min(builder.x(0), builder.x(w));
    ConnectorShapeGeometry geometry;
    geometry.bodyRect = QRectF(left, top, w, h);

    const OutlineParameters p = rule->parameters ? rule->parameters(h, w) : OutlineParameters{};
    switch (rule->kind) {
    case OutlineKind::rounded:
        geometry.outline.addRoundedRect(geometry.bodyRect, bodyCornerRadius, bodyCornerRadius);
        break;
    case OutlineKind::square:
        geometry.outline.addRect(geometry.bodyRect);
        break;
    case OutlineKind::cylinder:
        geometry.outline = builder.cylinder();
        break;
    case OutlineKind::beveled:
        geometry.outline = builder.beveled(p.bevel, p.notch);
        break;
    case OutlineKind::tapered:
        geometry.outline = builder.tapered(p.frontInset, p.rearInset);
        break;
    }
    for (const double t : rule->dividers) geometry.details.push_back(builder.divider(t));
    return geometry;
}

// An id given by the caller's callback wins. When there is no callback, or it returns nothing, the
// cavity's own endpoint decides, and only a cable run endpoint counts. With a cableRunId the
// endpoint must name that run and this side; without one, it must name no member at all.
std::optional<QString> routeIdForCavity(const ConnectorCavity& cavity, CableSide side,
                                        const PrepareConnectorOptions& options) {
    if (options.assignedRouteIdForCavity) {
        if (std::optional<QString> assigned = options.assignedRouteIdForCavity(cavity)) return assigned;
    }
    const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
    if (!endpoint || endpoint->memberKind != ProjectMemberKind::cableRun) return std::nullopt;
    if (!options.cableRunId) {
        return endpoint->memberId.isEmpty() ? std::optional<QString>(endpoint->conductorId) : std::nullopt;
    }
    if (endpoint->memberId == *options.cableRunId && endpoint->side == side) return endpoint->conductorId;
    return std::nullopt;
}

// The empty case is handled first, because max_element then returns the end iterator, which must
// not be dereferenced.
double largestOrZero(std::span<const double> values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double spanOrZero(std::span<const double> values) {
    if (values.empty()) return 0.0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// Places the designation of each cavity beside its circle, outward, up to
// the body edge or the label, when there is room.
void placeDesignations(std::vector<PreparedConnectorCavity>& cavities, const QRectF& bodyRect,
                       const std::optional<QRectF>& labelRect, double direction) {
    // Looking at the first two cavities is enough because prepareConnector spaces them evenly. The
    // decision holds for the whole connector, so the designations do not come and go with the
    // cavity's position.
    const bool placed =
        cavities.size() == 1 ||
        (cavities.size() >= 2 && std::abs(cavities[1].center.y() - cavities[0].center.y()) >= designationMinimumPitch);
    if (!placed) return;
    for (PreparedConnectorCavity& cavity : cavities) {
        const QString text = trimmed(cavity.designation);
        if (text.isEmpty()) continue;
        double start = 0;
        double limit = 0;
        // For a body 104 wide starting at x 0, a single cavity spans 12..20, so its text starts at
        // 23 and may reach 98. A centred label 40 wide starts at 32, which lowers the limit to 29
        // and leaves 6. With a label 50 wide only 1 is left and the designation is skipped.
        if (direction > 0) {
            start = cavity.rect.right() + designationGap;
            limit = bodyRect.right() - designationBodyInset;
            if (labelRect) limit = std::min(limit, labelRect->left() - designationGap);
        } else {
            start = cavity.rect.left() - designationGap;
            limit = bodyRect.left() + designationBodyInset;
            if (labelRect) limit = std::max(limit, labelRect->right() + designationGap);
        }
        // Measured outward: a label reaching past the cavity leaves no room,
        // rather than room on top of the label.
        const double available = (limit - start) * direction;
        // A skipped cavity keeps its empty designationText and no designationRect, though its
        // designation is still stored.
        if (available < designationMinimumWidth) continue;
        const DrawingTextLayout layout = connectorCavityDesignationPainter(text, available);
        // Towards the left the text must end at start, so its measured width is taken off to find
        // the left edge.
        const double left = direction > 0 ? start : start - layout.width();
        cavity.designationRect = QRectF(QPointF(left, cavity.center.y() - layout.height() / 2),
                                        QPointF(left + layout.width(), cavity.center.y() + layout.height() / 2));
        cavity.designationText = text;
    }
}

}  // namespace

DrawingTextLayout connectorLabelPainter(const QString& text, double maxWidth) {
    return DrawingTextLayout(text, DrawingTextStyle{.color = argbColor(connectorTextColor), .size = 14, .weight = 700, .heightFactor = std::nullopt},
                             TextLayoutOptions{.maxWidth = maxWidth});
}

DrawingTextLayout connectorCavityDesignationPainter(const QString& text, double maxWidth) {
    return DrawingTextLayout(text, DrawingTextStyle{.color = argbColor(connectorTextColor), .size = 9, .weight = 600, .heightFactor = std::nullopt},
                             TextLayoutOptions{.maxWidth = maxWidth});
}

// Leaves 8 free on either side: a body 104 wide gives the label 88.
double connectorLabelMaxWidth(const QRectF& bodyRect) {
    return bodyRect.width() - 2 * labelBodyInset;
}

PreparedConnector prepareConnector(const Connector& connector, CableSide side, std::span<const double> strokeWidths,
                                   std::span<const double> wireYs, double centerY, double anchorX,
                                   const PrepareConnectorOptions& options) {
    const double direction = outwardDirection(side);
    const double halfStroke = largestOrZero(strokeWidths) / 2;
    // Wires at 0 and 60 with a widest stroke of 4 give 60 + 2 * (2 + 16) = 96. A single wire of
    // that stroke would need 36 and gets the minimum of 52. Only the spread enters here; the
    // body's position comes from centerY, so the clearance is equal above and below when centerY
    // is the wires' midpoint.
    const double h = std::max(minimumBodyHeight, spanOrZero(wireYs) + 2 * (halfStroke + housingWireClearance));
    const ConnectorShapeGeometry shape = shapeGeometry(connector.type(), direction, anchorX, centerY, h);
    const QRectF& bodyRect = shape.bodyRect;

    PreparedConnector prepared;
    prepared.connectorId = connector.id();
    prepared.side = side;
    // The plain rectangle with its corner radius, whatever the connector's shape; the true contour
    // is in outline.
    prepared.body = RoundedRect{bodyRect, bodyCornerRadius};
    prepared.outline = shape.outline;
    prepared.details = shape.details;
    prepared.direction = QPointF(direction, 0);
    prepared.anchor = QPointF(anchorX, centerY);

    const std::vector<ConnectorCavity>& cavities = connector.cavities();
    const std::size_t n = cavities.size();
    const double top = bodyRect.top();
    const double bottom = bodyRect.bottom();
    // The cavities share the height left after 12 at the top and bottom; their number does not
    // make the body taller. Five in a body 52 high are 28 / 4 = 7 apart. With fewer than two there
    // is no gap to divide by, so the pitch is 0.
    const double pitch = n >= 2 ? (bottom - cavityEdgeInset - (top + cavityEdgeInset)) / static_cast<double>(n - 1) : 0;
    // Circles take 70 percent of the pitch, 4.9 for a pitch of 7, so that neighbours stay apart.
    // The lower limit of 1 keeps them drawable when the pitch gets very small.
    const double diameter = n == 1 ? largestCavityDiameter : std::clamp(0.7 * pitch, 1.0, largestCavityDiameter);
    const double radius = diameter / 2;
    const double cavityX = anchorX + direction * cavityDepth;
    for (std::size_t i = 0; i < n; ++i) {
        const ConnectorCavity& cavity = cavities[i];
        // A single cavity sits in the middle; otherwise the first and last lie 12 inside the top
        // and bottom edges.
        const double y = n == 1 ? bodyRect.center().y() : top + cavityEdgeInset + static_cast<double>(i) * pitch;
        const QPointF center(cavityX, y);
        // The anchor is the point of the circle facing the cable: for an anchorX of 0, direction 1
        // and a radius of 4 it lies at x 12, while the centre is at 16.
        prepared.cavities.push_back(PreparedConnectorCavity{
            .cavityId = cavity.id(),
            .designation = cavity.designation(),
            .routeId = routeIdForCavity(cavity, side, options),
            .center = center,
            .rect = QRectF(center.x() - radius, center.y() - radius, diameter, diameter),
            .anchor = center - prepared.direction * radius,
            .designationText = QString(),
            .designationRect = std::nullopt,
        });
    }

    prepared.labelText = trimmed(connector.reference());
    // A reference that is blank after trimming leaves labelRect unset, which frees the whole depth
    // of the body for designations.
    if (!prepared.labelText.isEmpty()) {
        const DrawingTextLayout label = connectorLabelPainter(prepared.labelText, connectorLabelMaxWidth(bodyRect));
        const QPointF c = bodyRect.center();
        prepared.labelRect = QRectF(c.x() - label.width() / 2, c.y() - label.height() / 2, label.width(), label.height());
    }
    // Has to come after the label is placed, since the label's rectangle limits how far a
    // designation may reach.
    placeDesignations(prepared.cavities, bodyRect, prepared.labelRect, direction);

    // Every cavity can be looked up by its id, but by route only where one was found for it.
    for (const PreparedConnectorCavity& cavity : prepared.cavities) {
        prepared.cavityAnchorsById.insert(cavity.cavityId, cavity.anchor);
        if (cavity.routeId) prepared.cavityAnchorsByRouteId.insert(*cavity.routeId, cavity.anchor);
    }
    // Taken from the outline, with 1 added on each side. The label's height is not limited by the
    // body, so its rectangle is joined in.
    prepared.bounds = inflatedRect(pathBounds(prepared.outline), 1);
    if (prepared.labelRect) prepared.bounds = rectUnion(prepared.bounds, *prepared.labelRect);
    return prepared;
}

}  // namespace veltrion
