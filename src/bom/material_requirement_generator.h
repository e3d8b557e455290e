#pragma once

#include "bom/material_requirement.h"

#include <QString>

#include <memory>
#include <vector>

namespace veltrion {

class CableProject;

// Lists every purchasable material a project needs: per cable run its
// cable, heat shrinks, loose terminals and coverings; per project connector
// the connector, its contacts, backshell and boot; per single wire the wire
// and its loose terminals. Stateless; reads the project and changes nothing.
class MaterialRequirementGenerator {
public:
    static std::vector<std::shared_ptr<const MaterialRequirement>> generate(const CableProject& project);

    // The number text of material descriptions: whole values without
    // decimals ("25"), others with at most six ("0.5", "0.823047"), "NaN".
    static QString number(double value);
};

}  // namespace veltrion
