#include "cross_section/cable_cross_section_layout.h"
