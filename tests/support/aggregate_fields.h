#pragma once

// The number of fields of an aggregate, counted by the compiler: the most
// initialisers a brace-initialisation of it accepts. Tests that must cover
// every field of a struct assert their number of cases against it, so a
// field added later without a case fails.

#include <cstddef>
#include <utility>

namespace veltrion::testing_support {

// Converts to any field's type; used in unevaluated contexts only.
struct AnyField {
    template <typename T>
    operator T() const;
};

template <typename T, std::size_t... I>
constexpr bool initializableWithFields(std::index_sequence<I...>) {
    return requires { T{(void(I), AnyField{})...}; };
}

// Counted down from a bound: a field without a default (a type with no
// default constructor) makes fewer initialisers than fields fail, so the
// count is the most that succeed.
template <typename T, std::size_t bound = 64>
consteval std::size_t aggregateFieldCount() {
    if constexpr (bound == 0) {
        return 0;
    } else if constexpr (initializableWithFields<T>(std::make_index_sequence<bound>{})) {
        return bound;
    } else {
        return aggregateFieldCount<T, bound - 1>();
    }
}

}  // namespace veltrion::testing_support
