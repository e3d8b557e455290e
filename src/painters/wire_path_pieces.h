#pragma once

#include "painters/wire_path_map.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace veltrion {

// The wire paths of one side cut into consecutive pieces of 8 units of arc
// length (every contour from its start, the last piece shorter), as each
// piece's bounds. The obstacles of dimensions and of splice labels are made
// of the same pieces.
//
// A lead-in that crosses a large connector is thousands of pieces long, and
// a label or a dimension looks at only a few of them. So each wire is
// measured once and its pieces are filed into runs (chunks) whose extent is
// known before any of them is cut; a run is cut the first time somebody
// looks near it, and only once. The runs of a contour are reached through
// halves of halves (spans), each with a rectangle that holds every piece of
// its runs: a question passes over a whole span lying clear of it, and a
// span is halved only when a question looks into it, so a long wire that
// nobody looks near costs one span, not one run per 128 units.
//
// Holds the paths by reference: they must outlive it. Not for use from
// several threads at once.
class WirePathPieces {
public:
    static constexpr double pieceLength = 8;
    // Pieces per run.
    static constexpr int chunkPieces = 16;

    // A run of consecutive pieces of one contour.
    struct Chunk {
        const PathContour* contour = nullptr;
        int firstPiece = 0;
        int endPiece = 0;
        // Holds the bounds of every piece of the run (not tight).
        QRectF reach;
        // Whether reach is a rectangle with finite edges; a run whose reach
        // is not may hold anything and is always looked at.
        bool finiteReach = true;
    };

    // Consecutive runs of one contour. A span of one run is that run; a
    // longer one is halved (at a run boundary) when first looked into.
    class Span {
    public:
        // For a span of one run: the run. For a longer one: its pieces and
        // a reach that holds the reach of every run in it (grown a little
        // beyond, against rounding).
        const Chunk& run() const { return run_; }
        bool single() const { return run_.endPiece - run_.firstPiece <= chunkPieces; }

    private:
        friend class WirePathPieces;
        Chunk run_;
        mutable std::unique_ptr<Span> lower_;
        mutable std::unique_ptr<Span> upper_;
    };

    explicit WirePathPieces(const WirePathMap& paths) : paths_(&paths) {}

    const WirePathMap& paths() const { return *paths_; }
    // The bounds of the wire's pieces in order; empty for a wire without a
    // path.
    const std::vector<QRectF>& boundsOf(const QString& wireId) const;
    // The wire's runs in order (the wire is measured at the first ask).
    const std::vector<Chunk>& chunksOf(const QString& wireId) const;
    // The wire's spans, one per contour in order (the wire is measured at
    // the first ask).
    const std::vector<Span>& spansOf(const QString& wireId) const;
    // The bounds of the run's pieces in order, cut at the first ask.
    const std::vector<QRectF>& piecesOf(const Chunk& chunk) const;
    // Calls `visit` with the runs of the span in order, passing over the
    // spans within it (the runs too) whose reach `near` turns down. Reaches
    // that are not finite are not asked about: those are always looked
    // into.
    template <typename Near, typename Visit>
    void forEachRunWhere(const Span& span, Near&& near, Visit&& visit) const {
        if (span.run_.finiteReach && !near(span.run_.reach)) return;
        if (span.single()) {
            visit(span.run_);
            return;
        }
        halve(span);
        forEachRunWhere(*span.lower_, near, visit);
        forEachRunWhere(*span.upper_, near, visit);
    }
    // Calls `visit` with the bounds of the wire's pieces in order, passing
    // over whole runs whose reach lies clear of `region`; every piece whose
    // bounds overlap `region` is visited.
    template <typename Visit>
    void forEachPieceNear(const QString& wireId, const QRectF& region, Visit&& visit) const {
        for (const Span& span : spansOf(wireId)) {
            forEachRunWhere(
                span, [&](const QRectF& reach) { return rectsTouch(reach, region); },
                [&](const Chunk& chunk) {
                    for (const QRectF& bounds : piecesOf(chunk)) visit(bounds);
                });
        }
    }
    // The wire's first contour, measured (at the first ask); none for a
    // wire without one.
    const PathContour* firstContourOf(const QString& wireId) const;
    // Measures every wire not measured yet. Afterwards the questions about
    // the measures only read, from any thread, but for the runs and their
    // pieces, worked out at the first ask.
    void measureAll() const;

    // One wire's path with its contours as measured; the contours never
    // change once measured, so pieces of several drawings share them.
    struct Measure {
        QPainterPath path;
        std::shared_ptr<const std::vector<PathContour>> contours;
        // Each contour's pieces as one run, with the reach that holds them:
        // taken over with the contours, they are not worked out again.
        std::vector<Chunk> wholeRuns;
    };
    using Measures = std::unordered_map<QString, Measure>;
    // The same, but a wire whose path holds the same elements as the path
    // of its measure in `earlier` takes that measure's contours instead of
    // being measured again.
    void measureAll(const Measures* earlier) const;
    // Whether the wire's path was found the same as in `earlier` above.
    bool sameAsEarlier(const QString& wireId) const;
    // The wires measured so far.
    Measures measures() const;

private:
    struct Measured {
        std::shared_ptr<const std::vector<PathContour>> contours = std::make_shared<const std::vector<PathContour>>();
        std::vector<Span> spans;
        // Every run, listed at the first ask only.
        mutable std::optional<std::vector<Chunk>> chunks;
        bool sameAsEarlier = false;
    };
    static Measured measure(const QPainterPath& path, CurveLengthMemo* memo = nullptr);
    static Measured measuredFrom(std::shared_ptr<const std::vector<PathContour>> contours,
                                 const std::vector<Chunk>* wholeRuns = nullptr);
    const Measured& measured(const QString& wireId) const;
    // The run or span of the contour's pieces first up to end.
    static Chunk runOf(const PathContour& contour, int firstPiece, int endPiece);
    static void halve(const Span& span);

    struct RunKey {
        const PathContour* contour;
        int firstPiece;
        int endPiece;
        friend bool operator==(const RunKey&, const RunKey&) = default;
    };
    struct RunKeyHash {
        std::size_t operator()(const RunKey& key) const {
            const std::size_t pieces = static_cast<std::size_t>(key.firstPiece) * 0x9e3779b97f4a7c15ULL ^
                                       static_cast<std::size_t>(key.endPiece);
            return std::hash<const void*>()(key.contour) ^ pieces;
        }
    };

    const WirePathMap* paths_;
    // Node-based: references handed out stay valid while other wires are
    // measured or cut.
    mutable std::unordered_map<QString, Measured> measured_;
    // The pieces of each run cut so far, by where the run lies: the runs of
    // chunksOf and those of the spans share them.
    mutable std::unordered_map<RunKey, std::vector<QRectF>, RunKeyHash> chunkPieces_;
    mutable std::unordered_map<QString, std::vector<QRectF>> cut_;
};

}  // namespace veltrion
