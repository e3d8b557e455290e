/*
 * Measures each wire's path into contours, lays runs of pieces over them and cuts a run only when
 * its pieces are asked for. Questions about a wire go through measured(), which fills measured_ at
 * the first ask; piecesOf and boundsOf keep what they cut in maps of their own. measureAll may
 * fill measured_ beforehand, taking over contours that measures() of another object handed out.
 * Runs point into the contour vector, so the shared pointer to that vector must be kept for as
 * long as its runs are used.
 */
#include "painters/wire_path_pieces.h"

#include "painters/part_geometry.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// The cut pieces may stray past their curves by a rounding error.
constexpr double pieceTolerance = 1e-6;

}  // namespace

// Piece numbers become arc lengths here: pieces 16 to 32 ask the contour for the stretch from 128
// to 256. A span of several runs gets a wider margin than a single run, so that it is not passed
// over when one of its runs would be looked at. With coordinates up to 10000 the margin is 1e-6 +
// 1e-5.
WirePathPieces::Chunk WirePathPieces::runOf(const PathContour& contour, int firstPiece, int endPiece) {
    const QRectF reach = contour.controlBounds(firstPiece * pieceLength, endPiece * pieceLength);
    const bool finite = isFiniteRect(reach);
    double tolerance = pieceTolerance;
    if (endPiece - firstPiece > chunkPieces && finite) {
        // The reach of a part of a stretch lies within the stretch's
        // reach but for rounding, which grows with the coordinates; this
        // margin is far beyond it.
        const double magnitude = std::max({std::abs(reach.left()), std::abs(reach.right()), std::abs(reach.top()),
                                           std::abs(reach.bottom())});
        tolerance += 1e-9 * magnitude;
    }
    return Chunk{.contour = &contour,
                 .firstPiece = firstPiece,
                 .endPiece = endPiece,
                 .reach = reach.adjusted(-tolerance, -tolerance, tolerance, tolerance),
                 .finiteReach = finite};
}

WirePathPieces::Measured WirePathPieces::measure(const QPainterPath& path, CurveLengthMemo* memo) {
    return measuredFrom(std::make_shared<const std::vector<PathContour>>(pathContours(path, memo)));
}

// The contours are moved into the result before any run is made, because the runs keep addresses
// of the vector's elements. Moving the result later leaves those addresses valid, since only the
// pointer to the vector moves.
WirePathPieces::Measured WirePathPieces::measuredFrom(std::shared_ptr<const std::vector<PathContour>> contours,
                                                     const std::vector<Chunk>* wholeRuns) {
    Measured result;
    result.contours = std::move(contours);
    const std::vector<PathContour>& measured = *result.contours;
    // Runs made with these very contours hold what runOf would give.
    const bool runsKnown = wholeRuns && wholeRuns->size() == measured.size() &&
                           std::equal(wholeRuns->begin(), wholeRuns->end(), measured.begin(), measured.end(),
                                      [](const Chunk& run, const PathContour& contour) {
                                          // Addresses are compared, not shapes: a run of an equal
                                          // contour in another vector would point to memory this
                                          // result does not keep alive.
                                          return run.contour == &contour && run.firstPiece == 0;
                                      });
    result.spans.reserve(measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        Span span;
        span.run_ = runsKnown ? (*wholeRuns)[i] : runOf(measured[i], 0, measured[i].pieceCount(pieceLength));
        result.spans.push_back(std::move(span));
    }
    return result;
}

// Needs a span of more than one run: with a single run, runs / 2 is 0 and the upper half would be
// the whole span again. Pieces 0 to 40 make 3 runs, so the middle is 16; the upper half, 16 to 40,
// is later halved at 32.
void WirePathPieces::halve(const Span& span) {
    if (span.lower_) return;
    const Chunk& whole = span.run_;
    const int runs = (whole.endPiece - whole.firstPiece + chunkPieces - 1) / chunkPieces;
    const int middle = whole.firstPiece + runs / 2 * chunkPieces;
    span.lower_ = std::make_unique<Span>();
    span.lower_->run_ = runOf(*whole.contour, whole.firstPiece, middle);
    span.upper_ = std::make_unique<Span>();
    span.upper_->run_ = runOf(*whole.contour, middle, whole.endPiece);
}

// A wire without a path is remembered too, with an empty contour list rather than a null one, so
// the callers can dereference contours unchecked.
const WirePathPieces::Measured& WirePathPieces::measured(const QString& wireId) const {
    const auto found = measured_.find(wireId);
    if (found != measured_.end()) return found->second;
    const QPainterPath* path = paths_->find(wireId);
    return measured_.emplace(wireId, path ? measure(*path) : Measured{}).first->second;
}

const std::vector<WirePathPieces::Span>& WirePathPieces::spansOf(const QString& wireId) const {
    return measured(wireId).spans;
}

const std::vector<WirePathPieces::Chunk>& WirePathPieces::chunksOf(const QString& wireId) const {
    const Measured& wire = measured(wireId);
    if (!wire.chunks) {
        std::vector<Chunk> chunks;
        for (const PathContour& contour : *wire.contours) {
            const int count = contour.pieceCount(pieceLength);
            // Counting starts anew at each contour, and the steps fall on the boundaries halve()
            // uses: 40 pieces give 0 to 16, 16 to 32 and 32 to 40 either way. Only so do both find
            // the same entries in chunkPieces_.
            for (int first = 0; first < count; first += chunkPieces) {
                chunks.push_back(runOf(contour, first, std::min(first + chunkPieces, count)));
            }
        }
        wire.chunks = std::move(chunks);
    }
    return *wire.chunks;
}

const PathContour* WirePathPieces::firstContourOf(const QString& wireId) const {
    const std::vector<PathContour>& contours = *measured(wireId).contours;
    return contours.empty() ? nullptr : &contours.front();
}

// The key holds the contour's address, which stays unique because entries of measured_, and with
// them the contours, are not removed while this object lives.
const std::vector<QRectF>& WirePathPieces::piecesOf(const Chunk& chunk) const {
    const RunKey key{chunk.contour, chunk.firstPiece, chunk.endPiece};
    const auto found = chunkPieces_.find(key);
    if (found != chunkPieces_.end()) return found->second;
    return chunkPieces_.emplace(key, chunk.contour->pieceBounds(pieceLength, chunk.firstPiece, chunk.endPiece))
        .first->second;
}

// Cuts every run of the wire and keeps a second, joined copy of the bounds; forEachPieceNear
// avoids that cost when only a region matters.
const std::vector<QRectF>& WirePathPieces::boundsOf(const QString& wireId) const {
    const auto found = cut_.find(wireId);
    if (found != cut_.end()) return found->second;
    std::vector<QRectF> bounds;
    for (const Chunk& chunk : chunksOf(wireId)) {
        const std::vector<QRectF>& pieces = piecesOf(chunk);
        bounds.insert(bounds.end(), pieces.begin(), pieces.end());
    }
    return cut_.emplace(wireId, std::move(bounds)).first->second;
}

void WirePathPieces::measureAll() const { measureAll(nullptr); }

void WirePathPieces::measureAll(const Measures* earlier) const {
    std::vector<std::pair<const QString*, const QPainterPath*>> pending;
    for (const auto& entry : *paths_) {
        if (!measured_.contains(entry.first)) pending.emplace_back(&entry.first, &entry.second);
    }
    // On this thread: measuring long wires is mostly writing memory never
    // touched before, and writers on several threads contend for the
    // allocator and the page tables, which costs more CPU than the threads
    // save in time.
    // Crossing wires share most of their curves' shapes: measured once.
    CurveLengthMemo memo;
    for (const auto& [id, path] : pending) {
        if (earlier) {
            const auto found = earlier->find(*id);
            // The stored path is compared element by element, since an equal wire id says nothing
            // about whether the wire has moved.
            if (found != earlier->end() && found->second.contours && sameElements(found->second.path, *path)) {
                // Only the contours and their whole runs are taken over; halves, listed runs and
                // cut pieces are worked out anew in this object.
                Measured taken = measuredFrom(found->second.contours, &found->second.wholeRuns);
                taken.sameAsEarlier = true;
                measured_.emplace(*id, std::move(taken));
                continue;
            }
        }
        measured_.emplace(*id, measure(*path, &memo));
    }
}

// Stays false for a wire that was already measured when measureAll ran, even if its path is equal,
// because such a wire is not compared.
bool WirePathPieces::sameAsEarlier(const QString& wireId) const {
    const auto found = measured_.find(wireId);
    return found != measured_.end() && found->second.sameAsEarlier;
}

WirePathPieces::Measures WirePathPieces::measures() const {
    Measures result;
    for (const auto& [id, wire] : measured_) {
        const QPainterPath* path = paths_->find(id);
        if (!path) continue;
        std::vector<Chunk> wholeRuns;
        wholeRuns.reserve(wire.spans.size());
        // One run per contour, in contour order and starting at piece 0, which is what
        // measuredFrom checks before it reuses them.
        for (const Span& span : wire.spans) wholeRuns.push_back(span.run_);
        result.emplace(id, Measure{*path, wire.contours, std::move(wholeRuns)});
    }
    return result;
}

}  // namespace veltrion
