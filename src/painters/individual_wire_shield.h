#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/individual_wire_shield.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace veltrion {

// The drawn stretch of a wire's own shield at one wire end: the last part
// of the wire's path, exposed or pulled back over the wire.
struct PreparedIndividualWireShield {
    QString wireId;
    CableSide side = CableSide::a;
    IndividualWireShieldMaterial material = IndividualWireShieldMaterial::braid;
    // exposed or pulledBack, never normal.
    IndividualWireShieldMode mode = IndividualWireShieldMode::exposed;
    // As entered, in millimetres.
    double lengthMm = 0;
    QPainterPath path;
    // The shield's end nearer the cable body.
    QPointF startPoint;
    // The end of the wire's path.
    QPointF endPoint;
    // The path's bounds grown by the band's half width + 1.
    QRectF bounds;

    friend bool operator==(const PreparedIndividualWireShield&, const PreparedIndividualWireShield&) = default;
};

// Which layers a prepared shield paints.
struct IndividualWireShieldVisualLayers {
    bool foil = false;
    bool braid = false;
    // The bar where a pulled-back shield is folded back.
    bool fold = false;

    friend bool operator==(const IndividualWireShieldVisualLayers&, const IndividualWireShieldVisualLayers&) = default;
};

// The end of `side` drawn along the end of `wirePath`: its length in
// millimetres taken as drawing units, at most 70 and at most the path's
// length. None for a normal end, a missing or non-positive length, or a
// path without a contour.
std::optional<PreparedIndividualWireShield> prepareIndividualWireShield(const IndividualWireShield& shield,
                                                                        CableSide side, const QString& wireId,
                                                                        const QPainterPath& wirePath,
                                                                        double strokeWidth);

IndividualWireShieldVisualLayers individualWireShieldVisualLayers(const PreparedIndividualWireShield& shield);

// The metallic sheen of foil: light, dark, light from the rectangle's
// top-left to its bottom-right corner.
QLinearGradient createMetallicShader(const QRectF& rect);

// Foil as a metallic band with a thin centre line, braid as a translucent
// band with cross ticks every 5 units, then the fold bar of a pulled-back
// shield.
void drawIndividualWireShield(QPainter& canvas, const PreparedIndividualWireShield& shield);

}  // namespace veltrion
