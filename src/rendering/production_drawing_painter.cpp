#include "rendering/production_drawing_painter.h"

// The interface has no code of its own; this file gives it a home in the
// drawing library.
