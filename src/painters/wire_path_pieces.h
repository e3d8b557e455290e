#pragma once

#include "painters/wire_path_map.h"

#include <QHash>
#include <QRectF>
#include <QString>

#include <vector>

namespace veltrion {

// The wire paths of one side cut into consecutive pieces of 8 units of arc
// length (every contour from its start, the last piece shorter), as each
// piece's bounds. The obstacles of dimensions and of splice labels are made
// of the same pieces: a wire is cut at the first ask and only once.
//
// Holds the paths by reference: they must outlive it. Not for use from
// several threads at once.
class WirePathPieces {
public:
    static constexpr double pieceLength = 8;

    explicit WirePathPieces(const WirePathMap& paths) : paths_(&paths) {}

    const WirePathMap& paths() const { return *paths_; }
    // The bounds of the wire's pieces in order; empty for a wire without a
    // path.
    const std::vector<QRectF>& boundsOf(const QString& wireId) const;
    // Cuts every wire not cut yet, on several threads: for a user that
    // needs all of them. The pieces are the same as one by one.
    void cutAll() const;

private:
    const WirePathMap* paths_;
    mutable QHash<QString, std::vector<QRectF>> cut_;
};

}  // namespace veltrion
