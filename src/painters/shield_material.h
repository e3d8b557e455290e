#pragma once

#include "models/cable.h"
#include "models/wire_color.h"
#include "painters/prepared_cable_body.h"
#include "painters/rounded_rect.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace veltrion {

// The braid mesh over a shield: the distance between neighbouring lines and
// their opacity. Foil and braid together show a wider, stronger mesh than
// braid alone.
struct OverallShieldBraidOverlayStyle {
    double spacing = 8;
    double opacity = 0.25;

    static OverallShieldBraidOverlayStyle forType(OverallShieldType type);

    friend bool operator==(const OverallShieldBraidOverlayStyle&, const OverallShieldBraidOverlayStyle&) = default;
};

struct PreparedInnerJacket {
    bool enabled = false;
    // The outer jacket's rectangle deflated by 12.
    QRectF rect;
    WireColor color = basicWireColor(u"Grey");

    friend bool operator==(const PreparedInnerJacket&, const PreparedInnerJacket&) = default;
};

// A filler or strength member drawn as a bar 10 high along the jacket.
struct PreparedCableInternalElement {
    CableInternalElementType type = CableInternalElementType::filler;
    WireColor color = basicWireColor(u"Grey");
    // rect with corner radius 5.
    RoundedRect roundedRect;
    QRectF rect;

    friend bool operator==(const PreparedCableInternalElement&, const PreparedCableInternalElement&) = default;
};

struct OverallShieldMaterialOptions {
    // A drop shadow under the material, for shield ends folded back over
    // the jacket.
    bool drawShadow = false;
};

// The shield's layers in `rect` (corner radius 8), foil before braid. Braid
// alone lays its grey base over the whole shield rectangle, so that every
// braid area of the cable shares one gradient; over foil the mesh has no
// base of its own. Nothing for an empty rectangle.
void drawOverallShieldMaterial(QPainter& canvas, const QRectF& rect, const PreparedOverallShield& shield,
                               OverallShieldMaterialOptions options = {});

// Lines at 45 degrees both ways, `spacing` apart, clipped to `rect` with
// corner radius 8.
void drawMesh(QPainter& canvas, const QRectF& rect, double opacity, double spacing);

PreparedInnerJacket prepareInnerJacket(const InnerJacket& innerJacket, const PreparedOuterJacket& outerJacket);

// The inner jacket as a capsule, seen only inside `clip`. A clip outside the
// jacket (a cut-out) gets a capsule of the clip's width at the inner
// jacket's height.
void drawInnerJacket(QPainter& canvas, const PreparedInnerJacket& innerJacket, const QRectF& clip);
// The capsule drawInnerJacket draws for `clip`, before it is clipped.
RoundedRect innerJacketCapsule(const PreparedInnerJacket& innerJacket, const QRectF& clip);

// Bars centred on the jacket's axis, at most 18 apart and spread over the
// jacket less 18 at every side; many elements overlap.
std::vector<PreparedCableInternalElement> prepareCableInternalElements(
    const std::vector<std::shared_ptr<CableInternalElement>>& elements, const PreparedOuterJacket& outerJacket);

// Fillers show their fill only; strength members add an outline and a
// centre line.
void drawCableInternalElements(QPainter& canvas, const std::vector<PreparedCableInternalElement>& elements);

}  // namespace veltrion
