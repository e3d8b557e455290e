#include "rendering/rect_index.h"

#include <limits>
#include <numeric>
#include <stdexcept>

namespace veltrion {

namespace {

// Filed by the grid: finite and not turned inside out.
bool fileable(const QRectF& rect) {
    return isFiniteRect(rect) && rect.left() <= rect.right() && rect.top() <= rect.bottom();
}

}  // namespace

RectIndex::RectIndex(std::span<const QRectF> rects) : rects_(rects.begin(), rects.end()) {
    const std::size_t count = rects_.size();
    if (count > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("RectIndex: too many rectangles");
    }
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    std::vector<double> extents;
    extents.reserve(count);
    for (const QRectF& rect : rects_) {
        if (!fileable(rect)) continue;
        left = std::min(left, rect.left());
        top = std::min(top, rect.top());
        right = std::max(right, rect.right());
        bottom = std::max(bottom, rect.bottom());
        extents.push_back(std::max(rect.right() - rect.left(), rect.bottom() - rect.top()));
    }
    const double width = right - left;
    const double height = bottom - top;
    if (extents.empty() || !std::isfinite(width) || !std::isfinite(height)) {
        everywhere_.resize(count);
        std::iota(everywhere_.begin(), everywhere_.end(), 0u);
        return;
    }
    const auto filedCount = static_cast<double>(extents.size());
    // Cells about as large as the rectangles are, and no more cells than
    // a few per rectangle: a rectangle lies in a few cells, a cell holds a
    // few rectangles.
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    double cellSize = std::max(*middle, std::sqrt(width * height / filedCount));
    if (!(cellSize > 0) || !std::isfinite(cellSize)) cellSize = std::max(width, height);
    if (!(cellSize > 0)) cellSize = 1;
    const double maxCells = 4 * filedCount + 16;
    double columns = std::floor(width / cellSize) + 1;
    double rows = std::floor(height / cellSize) + 1;
    while (columns * rows > maxCells) {
        cellSize *= 2;
        columns = std::floor(width / cellSize) + 1;
        rows = std::floor(height / cellSize) + 1;
    }
    left_ = left;
    top_ = top;
    cellSize_ = cellSize;
    columns_ = static_cast<std::size_t>(columns);
    rows_ = static_cast<std::size_t>(rows);
    maxMagnitude_ = std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom), width, height});

    // Filed by a counting sort: the rectangles of each cell counted, then
    // placed in the order of the list.
    const auto cellOf = [&](double edge, double origin, std::size_t last) {
        const double cell = std::floor((edge - origin) / cellSize_);
        return static_cast<std::size_t>(std::clamp(cell, 0.0, static_cast<double>(last)));
    };
    firstColumn_.assign(count, 0);
    firstRow_.assign(count, 0);
    std::vector<std::uint32_t> lastColumn(count, 0);
    std::vector<std::uint32_t> lastRow(count, 0);
    cellStart_.assign(columns_ * rows_ + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF& rect = rects_[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (!fileable(rect)) {
            everywhere_.push_back(index);
            continue;
        }
        const std::size_t c0 = cellOf(rect.left(), left_, columns_ - 1);
        const std::size_t c1 = cellOf(rect.right(), left_, columns_ - 1);
        const std::size_t r0 = cellOf(rect.top(), top_, rows_ - 1);
        const std::size_t r1 = cellOf(rect.bottom(), top_, rows_ - 1);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxCellsPerRect) {
            everywhere_.push_back(index);
            continue;
        }
        filed_.push_back(index);
        firstColumn_[i] = static_cast<std::uint32_t>(c0);
        firstRow_[i] = static_cast<std::uint32_t>(r0);
        lastColumn[i] = static_cast<std::uint32_t>(c1);
        lastRow[i] = static_cast<std::uint32_t>(r1);
        for (std::size_t r = r0; r <= r1; ++r) {
            for (std::size_t c = c0; c <= c1; ++c) ++cellStart_[r * columns_ + c + 1];
        }
    }
    std::partial_sum(cellStart_.begin(), cellStart_.end(), cellStart_.begin());
    cellItems_.resize(cellStart_.back());
    std::vector<std::uint32_t> cursor(cellStart_.begin(), cellStart_.end() - 1);
    for (const std::uint32_t index : filed_) {
        for (std::size_t r = firstRow_[index]; r <= lastRow[index]; ++r) {
            for (std::size_t c = firstColumn_[index]; c <= lastColumn[index]; ++c) {
                cellItems_[cursor[r * columns_ + c]++] = index;
            }
        }
    }
}

bool RectIndex::cellsOf(double left, double top, double right, double bottom, double reach, Cells& cells) const {
    cells = Cells{};
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom) || std::isnan(reach)) {
        cells.everything = true;
        return false;
    }
    if (columns_ == 0) return false;
    // A box turned inside out meets only what spans it: its edges in order.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The caller's comparisons round (a grown rectangle's right edge is its
    // left edge plus its width): a little more room than any rounding.
    const auto room = [&](double edge) {
        return std::abs(reach) + 1e-7 * (std::abs(edge) + std::abs(reach) + maxMagnitude_ + 1);
    };
    const double c0 = std::floor((left - room(left) - left_) / cellSize_);
    const double c1 = std::floor((right + room(right) - left_) / cellSize_);
    const double r0 = std::floor((top - room(top) - top_) / cellSize_);
    const double r1 = std::floor((bottom + room(bottom) - top_) / cellSize_);
    const double lastColumn = static_cast<double>(columns_ - 1);
    const double lastRow = static_cast<double>(rows_ - 1);
    if (!(c1 >= 0 && r1 >= 0 && c0 <= lastColumn && r0 <= lastRow)) return false;
    cells.c0 = static_cast<std::size_t>(std::max(c0, 0.0));
    cells.c1 = static_cast<std::size_t>(std::min(c1, lastColumn));
    cells.r0 = static_cast<std::size_t>(std::max(r0, 0.0));
    cells.r1 = static_cast<std::size_t>(std::min(r1, lastRow));
    return true;
}

void RectIndex::gather(double left, double top, double right, double bottom, double reach,
                       std::vector<std::uint32_t>& found) const {
    Cells cells;
    const bool near = cellsOf(left, top, right, bottom, reach, cells);
    if (cells.everything) {
        found.resize(rects_.size());
        std::iota(found.begin(), found.end(), 0u);
        return;
    }
    found = everywhere_;
    if (!near) return;
    // Room for a few cells' worth at once rather than growing step by step.
    found.reserve(found.size() + 32);
    const std::size_t fromEverywhere = found.size();
    for (std::size_t row = cells.r0; row <= cells.r1; ++row) {
        for (std::size_t column = cells.c0; column <= cells.c1; ++column) {
            const std::size_t cell = row * columns_ + column;
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const std::uint32_t index = cellItems_[k];
                // Once: in the first of its cells that the box covers.
                if (std::max<std::size_t>(firstColumn_[index], cells.c0) == column &&
                    std::max<std::size_t>(firstRow_[index], cells.r0) == row) {
                    found.push_back(index);
                }
            }
        }
    }
    if (found.size() > fromEverywhere && (fromEverywhere > 0 || cells.r0 != cells.r1 || cells.c0 != cells.c1)) {
        std::sort(found.begin(), found.end());
    }
}

}  // namespace veltrion
