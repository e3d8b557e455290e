#pragma once

#include "wiring_table/wiring_table_result.h"

namespace veltrion {

class CableProject;

// Lists where every conductor of a project goes. Stateless; reads the
// project (and its cut list, for the end preparations) and changes nothing.
// Time is linear in the size of the project.
class WiringTableGenerator {
public:
    static WiringTableResult generate(const CableProject& project);
};

}  // namespace veltrion
