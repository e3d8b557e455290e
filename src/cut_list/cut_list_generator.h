#pragma once

#include "cut_list/cut_list_result.h"

namespace veltrion {

class CableProject;

// Derives what is cut to length (cables, sleeves, coverings, single wires)
// and the preparation and release status of every conductor end. Stateless;
// reads the project and changes nothing. Time is linear in the size of the
// project: connectors, cavities and reviews are indexed once per call.
class CutListGenerator {
public:
    static CutListResult generate(const CableProject& project);
};

}  // namespace veltrion
