/*
 * Chooses the font size and, where needed, the line break for a title block value. It first works
 * out the size at which the whole text fits on one line, and accepts that line if it reaches the
 * maximum. Otherwise it measures both halves at each candidate break and keeps the best pair.
 * Widths are measured at font size 1, so dividing the available width by a measured width gives a
 * font size directly.
 */
#include "rendering/title_block_text_layout.h"

#include "rendering/drawing_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace veltrion {

namespace {

// Sizes closer than this count as equal, so rounding noise neither forces a second line nor
// decides between two breaks.
constexpr double tolerance = 1e-6;

bool isPreferredBreak(QChar c) {
    switch (c.unicode()) {
        case ' ': case '\t': case '-': case '/': case '\\': case '_': case '.': case ':':
        case ';': case ',': case '+': case '&': case '|': case '\n': case '\r':
            return true;
        default:
            return false;
    }
}

// Width over font size: a zero width leaves the size to the other limits.
double sizeFor(double width, double measured) {
    return measured > 0 ? width / measured : std::numeric_limits<double>::infinity();
}

}  // namespace

TitleBlockTextLayout TitleBlockTextFitter::fit(const Measure& measure, const QString& text,
                                               double availableHeight, double availableWidth,
                                               double lineHeightFactor, double maximumFontSize) {
    if (text.isEmpty()) return {{}, maximumFontSize};

    // The tightest of width, height and maximum wins. With width 100, height 30, line factor 1.2,
    // maximum 12 and a measured width of 10, the limits are 10, 25 and 12, so one line gets size
    // 10. Two halves of width 5 allow 20, 12.5 and 12, so breaking reaches 12.
    const double oneLine = std::min({sizeFor(availableWidth, measure(text)),
                                     availableHeight / lineHeightFactor, maximumFontSize});
    if (oneLine >= maximumFontSize - tolerance) return {{text}, maximumFontSize};

    const std::vector<qsizetype> boundaries = codePointBoundaries(text);
    // Dropping the first and last boundary keeps both lines non-empty and makes the index position
    // - 1 below valid.
    std::vector<qsizetype> positions(boundaries.begin() + 1, boundaries.end() - 1);
    // A single code point cannot be split, so it stays on one line at the reduced size.
    if (positions.empty()) return {{text}, oneLine};

    // A break character is a single code unit, so the units either side of
    // a position decide whether it is preferred.
    std::vector<qsizetype> preferred;
    for (qsizetype position : positions)
        if (isPreferredBreak(text[position - 1]) || isPreferredBreak(text[position]))
            preferred.push_back(position);
    // Other positions are considered only when the text has no preferred one, even if they would
    // allow a larger size.
    const std::vector<qsizetype>& candidates = preferred.empty() ? positions : preferred;

    double bestSize = -1;
    double bestDifference = std::numeric_limits<double>::infinity();
    qsizetype bestPosition = candidates.front();
    for (qsizetype position : candidates) {
        const double head = measure(text.left(position));
        const double tail = measure(text.mid(position));
        const double size = std::min({sizeFor(availableWidth, std::max(head, tail)),
                                      availableHeight / (2 * lineHeightFactor), maximumFontSize});
        const double difference = std::abs(head - tail);
        // Many breaks tie when height or the maximum is the limit; the more even pair then wins,
        // and on a full tie the earlier break stays.
        if (size > bestSize + tolerance ||
            (std::abs(size - bestSize) <= tolerance && difference < bestDifference)) {
            bestSize = size;
            bestDifference = difference;
            bestPosition = position;
        }
    }
    // The break character is kept, so the two lines joined give the original text.
    return {{text.left(bestPosition), text.mid(bestPosition)}, bestSize};
}

}  // namespace veltrion
