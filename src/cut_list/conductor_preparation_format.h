#pragma once

#include "cut_list/end_preparation.h"
#include "models/individual_wire_shield.h"
#include "utils/length_display_preferences.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrion {

class AppLocalizations;

// The localised texts of an end preparation: the release status with its
// problems, the individual shield and preparation lengths. Keys the catalogue
// does not know read in English.

// The status term, followed by ": " and the problems joined with a blank
// when there are any.
QString preparationStatusText(const EndPreparation& end, LengthDisplaySystem system,
                              const AppLocalizations& texts);

// Each distinct problem once, in this order: preparation findings, shield
// findings, then the blockers that have a text of their own.
QStringList preparationProblemDescriptions(const EndPreparation& end, LengthDisplaySystem system,
                                           const AppLocalizations& texts);

// Material, mode and, unless the mode is normal, the length, joined with
// " / "; empty without a shield preparation.
QString individualShieldPreparationText(const std::optional<IndividualShieldPreparation>& shield,
                                        LengthDisplaySystem system, const AppLocalizations& texts);

// "Not specified" without a length, "Invalid" for one that is not finite,
// else the length with its unit (negative lengths too).
QString preparationLengthText(const std::optional<double>& lengthMm, LengthDisplaySystem system,
                              const AppLocalizations& texts);

QString individualShieldModeText(IndividualWireShieldMode mode, const AppLocalizations& texts);
QString individualShieldMaterialText(IndividualWireShieldMaterial material, const AppLocalizations& texts);

}  // namespace veltrion
