#pragma once

// Bare zlib on a manifest's bytes: the floor under the container's save and
// open paths. Raw deflate streams, as ZIP entries hold them.

#include <QByteArray>

namespace veltrion::bench {

// Deflates at the given level (the container writes at level 1).
QByteArray rawDeflate(const QByteArray& input, int level = 1);

// Inflates into exactly size bytes.
QByteArray rawInflate(const QByteArray& input, qsizetype size);

}  // namespace veltrion::bench
