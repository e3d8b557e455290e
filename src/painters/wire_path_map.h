#pragma once

#include "utils/ordered_map.h"

#include <QPainterPath>
#include <QString>

namespace veltrion {

// Wire id to the wire's path, in the order the wires are drawn.
using WirePathMap = InsertionOrderedMap<QString, QPainterPath>;

// Wire id to a number of the wire (its lane y, its stroke width).
using WireValueMap = InsertionOrderedMap<QString, double>;

}  // namespace veltrion
