#pragma once

#include <QRectF>
#include <QSizeF>

class QObject;
class QPainter;

namespace veltrion {

// The contract of every drawing layer. A layer paints in production units
// (the logical units of the cable drawing, x to the right and y downward)
// and can therefore be painted on any canvas: the drawing view on screen,
// raster images, PDF pages and previews. Layers are immutable once built;
// painting may happen on a worker thread.
class ProductionDrawingPainter {
public:
    virtual ~ProductionDrawingPainter() = default;

    // The toolkit's entry: fits the layer into a viewport of `size` (device
    // units of `canvas`) and paints it.
    virtual void paint(QPainter& canvas, QSizeF size) const = 0;

    // Whether replacing `previous` (a painter of the same class) by this one
    // needs a repaint. Implementations compare with dynamic_cast and answer
    // true for a painter of another class.
    virtual bool shouldRepaint(const ProductionDrawingPainter& previous) const = 0;

    // Paints the layer in production units onto a canvas whose transform
    // the caller has set up; no scaling of its own.
    virtual void paintProductionLogical(QPainter& canvas) const = 0;

    // The production rectangle that contains everything the layer paints,
    // including the layers below it.
    virtual QRectF productionVisualBounds() const = 0;

    // The extent used to size raster images and previews: the size of
    // productionVisualBounds() unless the implementation states otherwise.
    virtual QSizeF productionLogicalSize() const = 0;

    // An object whose changed() signal asks for a repaint without a new
    // painter (the drawing note preview), or null for a layer that only
    // changes by being replaced.
    virtual QObject* repaintNotifier() const { return nullptr; }

protected:
    ProductionDrawingPainter() = default;
    ProductionDrawingPainter(const ProductionDrawingPainter&) = default;
    ProductionDrawingPainter& operator=(const ProductionDrawingPainter&) = default;
};

}  // namespace veltrion
