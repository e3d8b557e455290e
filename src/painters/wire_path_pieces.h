#pragma once

#include "painters/wire_path_map.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"

#include <QRectF>
#include <QString>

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
// looks near it, and only once.
//
// Holds the paths by reference: they must outlive it. Not for use from
// several threads at once, except measureAll.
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

    explicit WirePathPieces(const WirePathMap& paths) : paths_(&paths) {}

    const WirePathMap& paths() const { return *paths_; }
    // The bounds of the wire's pieces in order; empty for a wire without a
    // path.
    const std::vector<QRectF>& boundsOf(const QString& wireId) const;
    // The wire's runs in order (the wire is measured at the first ask).
    const std::vector<Chunk>& chunksOf(const QString& wireId) const;
    // The bounds of the run's pieces in order, cut at the first ask.
    const std::vector<QRectF>& piecesOf(const Chunk& chunk) const;
    // Calls `visit` with the bounds of the wire's pieces in order, passing
    // over whole runs whose reach lies clear of `region`; every piece whose
    // bounds overlap `region` is visited.
    template <typename Visit>
    void forEachPieceNear(const QString& wireId, const QRectF& region, Visit&& visit) const {
        for (const Chunk& chunk : chunksOf(wireId)) {
            if (chunk.finiteReach && !rectsTouch(chunk.reach, region)) continue;
            for (const QRectF& bounds : piecesOf(chunk)) visit(bounds);
        }
    }
    // The wire's first contour, measured (at the first ask); none for a
    // wire without one.
    const PathContour* firstContourOf(const QString& wireId) const;
    // Measures every wire not measured yet, on several threads. Afterwards
    // the questions about the measures only read, from any thread.
    void measureAll() const;

private:
    struct Measured {
        std::vector<PathContour> contours;
        std::vector<Chunk> chunks;
    };
    static Measured measure(const QPainterPath& path);

    const WirePathMap* paths_;
    // Node-based: references handed out stay valid while other wires are
    // measured or cut.
    mutable std::unordered_map<QString, Measured> measured_;
    mutable std::unordered_map<const Chunk*, std::vector<QRectF>> chunkPieces_;
    mutable std::unordered_map<QString, std::vector<QRectF>> cut_;
};

}  // namespace veltrion
