#pragma once

#include "utils/length_display_preferences.h"

#include <QString>

namespace veltrion {

class AppLocalizations;
class DesignRuleIssue;

// The message of a design rule issue in the catalogue's language (English
// with an English catalogue, German with any other), rebuilt from its code
// and parameters: lengths in the chosen system, areas in the catalogue
// locale's number format. An unknown code, or a known one that lacks one of
// its required numbers, shows the issue's own English message; a missing
// text parameter reads as the empty text.
QString designRuleDisplayMessage(const DesignRuleIssue& issue, LengthDisplaySystem lengthSystem,
                                 const AppLocalizations& localizations);

}  // namespace veltrion
