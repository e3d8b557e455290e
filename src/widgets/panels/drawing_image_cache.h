#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <array>

class QPainter;

namespace veltrion {

class ProductionDrawingPainter;

// The drawing as painted for one painter, view matrix and canvas size, with
// the note left out of it, if any.
struct DrawingCanvasImage {
    QImage image;
    const ProductionDrawingPainter* painter = nullptr;
    QTransform matrix;
    QSize size;
    qreal pixelRatio = 1;
    QString omittedNoteId;

    bool matches(const ProductionDrawingPainter* painter, const QTransform& matrix, QSize size, qreal pixelRatio,
                 const QString& omittedNoteId = {}) const;
};

// The drawing painted under `matrix` on the canvas's background; a null
// image when there is no memory for it. The painter's errors propagate.
// Safe off the UI thread.
QImage paintDrawingCanvasImage(const ProductionDrawingPainter& drawing, const QTransform& matrix, QSize size,
                               qreal pixelRatio);

// The pictures the drawing canvas paints from. The sharp one answers
// unchanged repaints; while the view moves, the fitted one (the view at
// rest, unzoomed) and the last sharp one are drawn scaled until it
// settles; while a note is dragged, the drag's base (the drawing without
// that note) is drawn and the moved note painted over it. Each belongs to
// the painter it was painted from.
class DrawingImageCache final {
public:
    const DrawingCanvasImage& sharp() const { return sharp_; }
    const DrawingCanvasImage& fitted() const { return fitted_; }
    const DrawingCanvasImage& dragBase() const { return dragBase_; }

    // A sharp picture; painted unzoomed, it is the fitted one too.
    void setSharp(DrawingCanvasImage image);
    void setFitted(DrawingCanvasImage image) { fitted_ = std::move(image); }
    void setDragBase(DrawingCanvasImage image) { dragBase_ = std::move(image); }
    // Whether the sharp picture is of `painter` at this canvas size and
    // pixel ratio with nothing left out, whatever its matrix: the one that
    // can stand scaled for a moving view.
    bool sharpScalable(const ProductionDrawingPainter* painter, QSize size, qreal pixelRatio) const;
    // The fitted picture and the sharp one of `painter`, each scaled to the
    // view `matrix`, on the canvas's background where the fitted one is
    // missing; false when neither is at hand.
    bool paintPreview(QPainter& painter, const ProductionDrawingPainter* current, const QTransform& matrix, QSize size,
                      qreal pixelRatio) const;
    // Lets go of every picture, answering their images (sharp, fitted, the
    // drag's base) to be freed elsewhere.
    std::array<QImage, 3> takeImages();

private:
    DrawingCanvasImage sharp_;
    DrawingCanvasImage fitted_;
    DrawingCanvasImage dragBase_;
};

}  // namespace veltrion
