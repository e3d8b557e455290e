/*
 * Gives an end's termination as display text: a missing preparation and the type none share one
 * fixed label, and other types go from enum name to words.
 */
#include "wiring_table/wiring_termination_label.h"

#include "utils/text.h"

namespace veltrion {

QString wiringTerminationLabel(const std::optional<EndPreparation>& preparation) {
    if (!preparation || preparation->terminationType() == TerminationType::none)
        return QStringLiteral("Not specified");
    return enumNameWords(enumName(preparation->terminationType()));
}

}  // namespace veltrion
