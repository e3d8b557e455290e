#pragma once

#include "cut_list/end_preparation.h"

#include <QString>

#include <optional>

namespace veltrion {

// The English label of an end's termination: "Not specified" without a
// preparation or termination, otherwise the type's name in words
// ("Ring Terminal", "Female Receptacle", "Stripped").
QString wiringTerminationLabel(const std::optional<EndPreparation>& preparation);

}  // namespace veltrion
