#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace veltrion {

// Images as large as the canvas are made for every drawing an edit makes
// (the kept layers' pixels) and let go of when a later drawing replaces
// them, often on another thread. Each thread allocates from a heap arena
// of its own, so memory freed on one is not at hand on another: until every
// worker's arena has held such an image, a new one comes from memory the
// process has never touched, and each of its pages costs a fault (the
// first edits after an open, and after the heap was given back, are the
// slow ones). An image made here takes its pixels from a buffer of the
// same size that an earlier one gave back when its last copy was let go,
// whichever thread made or let go of either; a few such buffers are kept.
//
// The pixels of a new image are left as they were: the caller fills or
// copies over every one. Copies of the image share its buffer as QImage's
// copies do, and a copy changed while shared gets pixels of its own.
// Safe from any thread. A null image where no memory is left.
QImage recycledImage(QSize size, QImage::Format format);

// Makes sure that `count` buffers for images of `size` and `format` are
// kept (at most as many as are kept at all), their pages touched: the
// images the next drawings need while the one on screen keeps its own then
// start on memory already in place. Made where nothing waits for them
// (after an open, once its drawing is shown), not by the drawing that
// needs them.
void reserveRecycledImages(QSize size, QImage::Format format, std::size_t count);

// What the buffers kept for reuse hold, and how many buffers were made
// anew rather than reused, since the process started.
struct RecycledImageCounts {
    std::size_t keptBuffers = 0;
    std::size_t keptBytes = 0;
    std::size_t buffersMade = 0;
};
RecycledImageCounts recycledImageCounts();

}  // namespace veltrion
