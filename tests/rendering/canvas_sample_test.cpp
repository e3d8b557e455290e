// A sample of everything the canvas layer draws, as a picture and a PDF to
// look at.
#include "rendering/drawing_paint.h"
#include "rendering/drawing_text.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "rendering/soft_shadow.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace veltrion {
namespace {

// Draws in a fixed space of 600 by 380 units, so the caller's scale alone decides the output size
// and both outputs get the same drawing. Later items cover earlier ones, so the order of the calls
// matters.
void paintSample(QPainter& painter) {
    prepareDrawingPainter(painter);
    // A two-colour jacket with a window through its left end and two
    // touching windows in the middle, over a shield with a shadow.
    const QRectF jacket(50, 40, 500, 100);
    QPainterPath shield;
    shield.addRoundedRect(QRectF(340, 34, 30, 112), 8, 8);
    // The shadow goes first so that the shield's own fill covers its inner part.
    drawSoftShadow(painter, shield, materialShadowColor(), 3);
    painter.fillPath(shield, linearGradient(jacket.topLeft(), jacket.bottomRight(),
                                            {argbColor(0xFFE0E0E0), argbColor(0xFF9E9E9E), argbColor(0xFFE0E0E0)}));
    QPainterPath body;
    body.addRoundedRect(jacket, 50, 50);
    QPainterPath windows;
    windows.addRect(QRectF(50, 40, 40, 100));
    windows.addRect(QRectF(175, 40, 50, 100));
    windows.addRect(QRectF(225, 40, 50, 100));
    // The windows are cut out of the shape, not painted over, so whatever lies behind shows
    // through. The two in the middle share the edge x = 225 and should read as one opening from
    // 175 to 275.
    painter.fillPath(pathDifference(body, windows),
                     linearGradient(QPointF(jacket.left(), jacket.center().y()),
                                    QPointF(jacket.right(), jacket.center().y()),
                                    {argbColor(0xFF2F8A45), argbColor(0xFFF2CF2F)}));

    // A wire curve with its 8-unit pieces marked and tangents every 40.
    QPainterPath wire(QPointF(50, 220));
    wire.cubicTo(QPointF(150, 160), QPointF(250, 300), QPointF(400, 200));
    wire.quadTo(QPointF(480, 150), QPointF(550, 220));
    painter.strokePath(wire, strokePen(argbColor(0xFF455A64), 3));
    const PathContour contour = *firstPathContour(wire);
    // The bound keeps d on the contour, as the result of tangentAt is dereferenced unchecked.
    for (double d = 0; d <= contour.length(); d += 40) {
        const PathTangent t = *contour.tangentAt(d);
        QPainterPath normal(t.position);
        // (-y, x) is the tangent turned by a quarter: (1, 0) becomes (0, 1), which points down
        // here.
        normal.lineTo(t.position + QPointF(-t.vector.y(), t.vector.x()) * 12);
        painter.strokePath(normal, strokePen(argbColor(0xFFD8483E), 1));
    }
    painter.strokePath(contour.extract(120, 260), strokePen(argbColor(0x992878C8), 9, Qt::RoundCap));

    // Texts: plain, cut with an ellipsis, with a halo, and turned.
    DrawingTextStyle label;
    label.color = argbColor(0xFF202428);
    label.size = 10;
    label.weight = 600;
    label.heightFactor = 1.0;
    const DrawingTextLayout plain("Heat shrink 25 mm \u00D8 8,5 \u2192 W1", label);
    painter.fillRect(QRectF(QPointF(50, 300), plain.size()), argbColor(0x33000000));
    plain.paint(painter, QPointF(50, 300));
    const DrawingTextLayout cut("A label far too long for its sleeve", label, {.maxWidth = 120});
    // The box has the allowed width of 120, not the cut text's own, so any slack after the
    // ellipsis is visible.
    painter.fillRect(QRectF(QPointF(50, 320), QSizeF(120, cut.height())), argbColor(0x332878C8));
    cut.paint(painter, QPointF(50, 320));
    painter.fillRect(QRectF(250, 295, 160, 40), argbColor(0xFF2F8A45));
    // The halo must come before the text. Half of its 1.1 stroke falls inside the glyphs and would
    // otherwise thin them.
    cut.paintOutline(painter, QPointF(260, 308), strokePen(withOpacity(0xFFFFFFFF, 0.92), 1.1, Qt::FlatCap, Qt::RoundJoin));
    cut.paint(painter, QPointF(260, 308));
    painter.save();
    painter.translate(500, 320);
    // Turning after the translation makes (500, 320) the pivot.
    rotateRadians(painter, -0.6);
    DrawingTextStyle marking = label;
    marking.size = 14;
    marking.letterSpacing = 0.4;
    marking.heightFactor.reset();
    DrawingTextLayout("H05VV-F 3G1,5", marking).paint(painter, QPointF(-50, -10));
    painter.restore();
}

VELTRION_PICTURE(canvas_sample) {
    QImage image(1200, 760, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.scale(2, 2);
        paintSample(painter);
    }
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("canvas_sample.png"))));
    QPdfWriter pdf(folder.file(QStringLiteral("canvas_sample.pdf")));
    // At 72 dpi one unit is one point, so the sample fills the 600 by 380 page unscaled.
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(600, 380), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    paintSample(painter);
}

}  // namespace
}  // namespace veltrion
