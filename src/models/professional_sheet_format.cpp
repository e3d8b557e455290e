// The sheet format is a plain enumeration; this unit keeps its header
// compiling on its own.
#include "models/professional_sheet_format.h"
