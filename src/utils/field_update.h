#pragma once

#include <optional>
#include <utility>

namespace veltrion {

// An argument of a copy-with-changes operation for an optional field, with
// three states: not given (keep the current value), a value (set it) and
// std::nullopt (clear it).
//
//   end.copyWith({.lengthMm = 10.0});          // set
//   end.copyWith({.lengthMm = std::nullopt});  // clear
//   end.copyWith({});                          // keep
template <typename T>
class FieldUpdate {
public:
    FieldUpdate() = default;
    FieldUpdate(std::nullopt_t) : given_(true) {}
    template <typename U>
        requires std::is_convertible_v<U, T>
    FieldUpdate(U&& value) : given_(true), value_(std::forward<U>(value)) {}
    FieldUpdate(std::optional<T> value) : given_(true), value_(std::move(value)) {}

    bool isGiven() const { return given_; }
    const std::optional<T>& value() const { return value_; }

    std::optional<T> applyTo(const std::optional<T>& current) const {
        return given_ ? value_ : current;
    }

private:
    bool given_ = false;
    std::optional<T> value_;
};

}  // namespace veltrion
