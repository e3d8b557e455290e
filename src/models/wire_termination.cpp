/*
 * Keeps the insulation flag of a conductor end consistent with its type. The constructor and both
 * setters consult supportsInsulation, so the flag is true only for a type that allows it.
 */
#include "models/wire_termination.h"

namespace veltrion {

bool supportsInsulation(TerminationType type) {
    switch (type) {
        case TerminationType::none:
        case TerminationType::stripped:
        case TerminationType::tinned:
            return false;
        case TerminationType::ferrule:
        case TerminationType::ringTerminal:
        case TerminationType::forkTerminal:
        case TerminationType::pinTerminal:
        case TerminationType::maleBlade:
        case TerminationType::femaleReceptacle:
        case TerminationType::bulletMale:
        case TerminationType::bulletFemale:
        case TerminationType::splice:
            return true;
    }
    // Reached only by a value outside the enumerators, which counts as not insulable.
    return false;
}

WireTermination::WireTermination(WireTerminationOptions options)
    : type_(options.type), insulated_(options.insulated && supportsInsulation(options.type)) {}

// A cleared flag does not come back: an insulated ferrule changed to stripped and back to ferrule
// is uninsulated.
void WireTermination::setType(TerminationType type) {
    type_ = type;
    if (!supportsInsulation(type)) insulated_ = false;
}

// Depends on the current type, so set the type first; on a bare end, true is silently stored as
// false.
void WireTermination::setInsulated(bool insulated) {
    insulated_ = insulated && supportsInsulation(type_);
}

std::shared_ptr<WireTermination> WireTermination::copy() const {
    return std::make_shared<WireTermination>(
        WireTerminationOptions{.type = type_, .insulated = insulated_});
}

}  // namespace veltrion
