#pragma once

#include <QPainterPath>
#include <QRectF>

namespace veltrion {

// A rectangle with circular corners of one radius, as drawing parts hold
// their housings, sleeves and contact bodies.
struct RoundedRect {
    QRectF rect;
    double radius = 0;

    QPainterPath toPath() const {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }

    friend bool operator==(const RoundedRect&, const RoundedRect&) = default;
};

}  // namespace veltrion
