#pragma once

#include <memory>

namespace veltrion {

// Drops `held` on a thread of the worker pool (utils/worker_pools.h), so
// that whatever it was the last owner of is destroyed there rather than on
// the caller's thread. A large painter's recorded scene and prepared parts
// take long to free, and whoever lets go of an old painter (the UI thread
// swapping in a new drawing, a worker making the next one) waits for
// nothing it held. What is handed over is dropped in the order it came.
//
// Only a reference moves to the worker: an object still shared with anyone
// else lives on, and an object is destroyed only once nobody else holds it.
// What is handed over must therefore be safe to destroy on another thread
// (values, Qt's implicitly shared types, no widgets or pixmaps). Once the
// application object is gone, `held` is dropped at once on the caller's
// thread.
void releaseLater(std::shared_ptr<const void> held);

// Waits until everything handed over so far is released; the application
// object's destruction does so before Qt's own data is torn down. Called on
// a thread of the worker pool, it drops what is still queued itself rather
// than wait for pool work that may have no thread to run on.
void waitForDeferredReleases();

}  // namespace veltrion
