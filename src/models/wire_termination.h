#pragma once

#include "utils/enum_info.h"

#include <memory>

namespace veltrion {

// What is fitted to a conductor end.
enum class TerminationType {
    none,
    stripped,
    tinned,
    ferrule,
    ringTerminal,
    forkTerminal,
    pinTerminal,
    maleBlade,
    femaleReceptacle,
    bulletMale,
    bulletFemale,
    splice,
};

template <>
struct EnumInfo<TerminationType> {
    static constexpr std::string_view typeName = "TerminationType";
    static constexpr std::array<std::string_view, 12> names{
        "none",         "stripped",    "tinned",    "ferrule",          "ringTerminal",
        "forkTerminal", "pinTerminal", "maleBlade", "femaleReceptacle", "bulletMale",
        "bulletFemale", "splice"};
};

// Whether the part fitted by this termination type can be insulated: bare
// conductors (none, stripped, tinned) cannot.
bool supportsInsulation(TerminationType type);

struct WireTerminationOptions {
    TerminationType type = TerminationType::none;
    bool insulated = false;
};

// The termination of one conductor end, edited in place by the termination
// editor. The insulation flag can only be set for types that support it.
class WireTermination {
public:
    explicit WireTermination(WireTerminationOptions options = {});
    WireTermination(const WireTermination&) = delete;
    WireTermination& operator=(const WireTermination&) = delete;

    TerminationType type() const { return type_; }
    // A type without insulation clears the flag; a type with insulation
    // keeps the current flag.
    void setType(TerminationType type);

    bool insulated() const { return insulated_; }
    void setInsulated(bool insulated);

    std::shared_ptr<WireTermination> copy() const;
    // Whether the two are of the same type and insulation.
    bool holdsSameValuesAs(const WireTermination& other) const {
        return type_ == other.type_ && insulated_ == other.insulated_;
    }

private:
    TerminationType type_;
    bool insulated_;
};

}  // namespace veltrion
