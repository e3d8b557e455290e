// The title-block size is a plain enumeration; this unit keeps its header
// compiling on its own.
#include "models/title_block_size.h"
