#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace veltrion {

// A soft drop shadow of a path for an opaque occluder lifted by
// `elevation`: the path's shape, offset down by elevation / 2 and blurred
// with a Gaussian of sigma elevation / 2 (the shadow of a raised material
// surface), in `color`. Painted as an offscreen image at the device's
// resolution (from the painter's device transform, at least 2 pixels per
// unit so that a 72-dpi PDF stays smooth when zoomed, at most 2048 pixels a
// side). Paints nothing for an empty path, a non-positive or non-finite
// elevation, or a transparent colour.
//
// Only QImage is used: safe on a worker thread.
void drawSoftShadow(QPainter& painter, const QPainterPath& path, const QColor& color,
                    double elevation);

// The colour of the drawing's material shadows: black at 54 %.
inline QColor materialShadowColor() { return QColor(0, 0, 0, 0x8A); }

}  // namespace veltrion
