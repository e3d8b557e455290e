#pragma once

// The number of fields of an aggregate, counted by the compiler: the most
// initialisers a brace-initialisation of it accepts. Tests that must cover
// every field of a struct assert their number of cases against it, so a
// field added later without a case fails.

#include <cstddef>

namespace veltrion::testing_support {

// Converts to any field's type; used in unevaluated contexts only.
struct AnyField {
    template <typename T>
    operator T() const;
};

template <typename T, typename... Fields>
consteval std::size_t aggregateFieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return aggregateFieldCount<T, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

}  // namespace veltrion::testing_support
