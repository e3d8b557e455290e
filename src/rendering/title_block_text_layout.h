#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace veltrion {

// One or two lines of a fitted identification value and their font size.
struct TitleBlockTextLayout {
    QStringList lines;
    double fontSize = 0;

    friend bool operator==(const TitleBlockTextLayout&, const TitleBlockTextLayout&) = default;
};

// Fits the title or the document number into one or two lines at the
// largest size. The measure answers the one-line width of a text at font
// size 1 (the screen's and the PDF's fonts differ); widths grow in
// proportion to the size.
struct TitleBlockTextFitter {
    using Measure = std::function<double(const QString&)>;

    // One line at the maximum size when it fits; otherwise always two lines,
    // broken between code points, at a preferred break character where the
    // text has one, at the largest size and then with the most even widths.
    static TitleBlockTextLayout fit(const Measure& measure, const QString& text,
                                    double availableHeight, double availableWidth,
                                    double lineHeightFactor, double maximumFontSize);
};

}  // namespace veltrion
