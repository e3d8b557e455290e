#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace veltrion::testing_support {

// How far two pictures of one size differ: the largest difference of a
// colour channel, and how many pixels differ at all.
struct PixelDifference {
    int largest = 0;
    int differing = 0;
};

inline PixelDifference pixelDifference(const QImage& first, const QImage& second) {
    PixelDifference result;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y), b = second.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            result.largest = std::max(result.largest, difference);
            if (difference > 0) ++result.differing;
        }
    return result;
}

}  // namespace veltrion::testing_support
