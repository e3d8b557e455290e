#pragma once

#include <QPainterPath>
#include <QRectF>

namespace veltrion {

// Path helpers where the drawing's conventions differ from QPainterPath's.
//
// Containment: QPainterPath::contains(QPointF) already follows the path's
// own fill rule (set it with setFillRule); use it directly.

// The tight bounds of a path (curves by their extremes, not their control
// points); an empty rectangle for an empty path.
QRectF pathBounds(const QPainterPath& path);

// The bounds grown on every side by half the stroke width.
QRectF strokedPathBounds(const QPainterPath& path, double strokeWidth);

// `a` minus `b`. QPainterPath's set operations turn curves into polygons;
// this keeps them smooth at any zoom: curves of `a` are flattened far below
// a visible deviation (0.002 units) before the operation, so a rounded
// jacket end with windows cut out still reads as a curve in a PDF.
QPainterPath pathDifference(const QPainterPath& a, const QPainterPath& b);

// Arcs in the drawing's convention: angles in radians, clockwise on the
// screen (y downward), 0 pointing right. QPainterPath counts degrees
// counter-clockwise.
//
// Appends an arc of the ellipse inscribed in `oval` from `startRadians`
// sweeping `sweepRadians`; with `forceMoveTo` it starts a new contour,
// otherwise a line joins the current point to the arc's start.
void arcToRadians(QPainterPath& path, const QRectF& oval, double startRadians, double sweepRadians,
                  bool forceMoveTo = false);
// Starts a new contour with the arc.
void addArcRadians(QPainterPath& path, const QRectF& oval, double startRadians, double sweepRadians);

// Degrees for QPainter::rotate from the drawing's clockwise radians (on a
// y-downward canvas both turn clockwise; only the unit differs).
double radiansToDegrees(double radians);

}  // namespace veltrion
