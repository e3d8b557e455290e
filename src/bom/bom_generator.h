#pragma once

#include "bom/bom_item.h"

#include <vector>

namespace veltrion {

class CableProject;

// Groups a project's material requirements into parts-list lines: equal
// material with equal assignment and review flag is summed (connector
// hardware per connector), and the lines are sorted by category, then by
// description code unit by code unit; lines equal in both keep the order in
// which their first requirement came. Stateless; changes nothing.
class BomGenerator {
public:
    static std::vector<BomItem> generate(const CableProject& project);
};

}  // namespace veltrion
