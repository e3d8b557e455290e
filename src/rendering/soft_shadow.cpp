#include "rendering/soft_shadow.h"

#include <QPainter>

namespace veltrion {

void drawSoftShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double elevation) {
    (void)painter;
    (void)path;
    (void)color;
    (void)elevation;
}

}  // namespace veltrion
