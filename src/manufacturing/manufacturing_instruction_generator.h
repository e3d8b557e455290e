#pragma once

#include "manufacturing/manufacturing_instruction_result.h"

namespace veltrion {

class CableProject;
class CutListResult;
class WiringTableResult;

// Derives the ordered manufacturing steps of a project from the project,
// its cut list and its wiring table (both of the same project state; not
// checked). Stateless; changes nothing. Time is linear in the size of the
// project.
class ManufacturingInstructionGenerator {
public:
    static ManufacturingInstructionResult generateFrom(const CutListResult& cutList,
                                                       const CableProject& project,
                                                       const WiringTableResult& wiring);
};

}  // namespace veltrion
