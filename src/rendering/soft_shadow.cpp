#include "rendering/soft_shadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veltrion {

namespace {

// Largest side of a shadow image, in pixels: a shadow is a blur, and beyond
// this it is drawn at a lower resolution rather than allocating more.
constexpr double kMaximumImageSide = 2048;

// One box blur pass of radius r along rows (horizontal) or columns, with
// the edges treated as transparent.
void boxBlur(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            return horizontal ? bits[line * stride + i] : bits[static_cast<qsizetype>(i) * stride + line];
        };
        for (int i = 0; i < length; ++i) {
            source[static_cast<std::size_t>(i)] = at(i);
        }
        int sum = 0;
        for (int i = 0; i <= std::min(radius, length - 1); ++i) {
            sum += source[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<uchar>((sum + window / 2) / window);
            const int entering = i + radius + 1;
            const int leaving = i - radius;
            if (entering < length) {
                sum += source[static_cast<std::size_t>(entering)];
            }
            if (leaving >= 0) {
                sum -= source[static_cast<std::size_t>(leaving)];
            }
        }
    }
}

// Three box passes in each direction approximate a Gaussian; three boxes of
// radius r have the variance r (r + 1).
void gaussianBlur(QImage& alpha, double sigma) {
    const int radius = static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
    if (radius < 1) {
        return;
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, radius, true);
        boxBlur(alpha, radius, false);
    }
}

double transformScale(const QTransform& transform) {
    const double sx = std::hypot(transform.m11(), transform.m12());
    const double sy = std::hypot(transform.m21(), transform.m22());
    return std::max(sx, sy);
}

}  // namespace

void drawSoftShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double elevation) {
    if (path.isEmpty() || !(elevation > 0) || !std::isfinite(elevation) || color.alpha() == 0) {
        return;
    }
    const QRectF shape = path.boundingRect();
    if (!(shape.width() > 0) || !(shape.height() > 0) || !std::isfinite(shape.width()) ||
        !std::isfinite(shape.height())) {
        return;
    }
    const double sigma = elevation / 2;
    const QPointF offset(0, elevation / 2);
    const double margin = 3 * sigma + 1;
    const QRectF area = shape.translated(offset).adjusted(-margin, -margin, margin, margin);

    // Pixels per logical unit: the device's, at least 2 so that a shadow in
    // a 72-dpi PDF stays smooth when the page is zoomed.
    double scale = std::max(transformScale(painter.deviceTransform()), 2.0);
    if (!std::isfinite(scale)) {
        return;
    }
    scale = std::min(scale, kMaximumImageSide / std::max(area.width(), area.height()));
    const int width = std::max(1, static_cast<int>(std::ceil(area.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(area.height() * scale)));

    QImage alpha(width, height, QImage::Format_Alpha8);
    if (alpha.isNull()) {
        return;
    }
    alpha.fill(0);
    {
        QPainter mask(&alpha);
        mask.setRenderHint(QPainter::Antialiasing, true);
        mask.scale(scale, scale);
        mask.translate(-area.topLeft() + offset);
        mask.fillPath(path, Qt::black);
    }
    gaussianBlur(alpha, sigma * scale);

    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) {
        return;
    }
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < height; ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint a = in[x];
            out[x] = qRgba(qRed(premultiplied) * a / 255, qGreen(premultiplied) * a / 255,
                           qBlue(premultiplied) * a / 255, qAlpha(premultiplied) * a / 255);
        }
    }
    const QRectF target(area.topLeft(), QSizeF(width / scale, height / scale));
    painter.drawImage(target, shadow);
}

}  // namespace veltrion
