/*
 * Runs an action, catches what it throws and turns the outcome into a gtest AssertionResult, so
 * that a test can check one error completely in a single expectation. Both matchers catch the
 * expected type first and std::exception after it, so another error gives a failure with its
 * what() text; an exception outside std::exception passes through to the test. The QString printer
 * stands in Qt's namespace because gtest finds PrintTo by argument-dependent lookup.
 */
#pragma once

#include "utils/errors.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <optional>

namespace veltrion::testing_support {

// Runs action and checks that it raises an ArgumentError with this name,
// message and (when given) value text.
inline ::testing::AssertionResult raisesArgumentError(const std::function<void()>& action,
                                                      const std::optional<QString>& name,
                                                      const QString& message,
                                                      const std::optional<QString>& valueText = {}) {
    try {
        action();
    } catch (const ArgumentError& error) {
        // An empty expected name matches an error that has no name; it does not skip the check.
        if (error.name() != name)
            return ::testing::AssertionFailure()
                   << "name was " << error.name().value_or(QStringLiteral("<none>")).toStdString()
                   << " in " << error.toString().toStdString();
        if (error.message() != message)
            return ::testing::AssertionFailure()
                   << "message was " << error.message().toStdString();
        // Compared as text; without an expected value text any value passes.
        if (valueText && error.value().text() != *valueText)
            return ::testing::AssertionFailure()
                   << "value was " << error.value().text().toStdString();
        return ::testing::AssertionSuccess();
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "raised another error: " << other.what();
    }
    // Reached when the action returned without throwing.
    return ::testing::AssertionFailure() << "raised nothing";
}

inline ::testing::AssertionResult raisesStateError(const std::function<void()>& action,
                                                   const QString& message) {
    try {
        action();
    } catch (const StateError& error) {
        if (error.message() != message)
            return ::testing::AssertionFailure()
                   << "message was " << error.message().toStdString();
        return ::testing::AssertionSuccess();
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "raised another error: " << other.what();
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace veltrion::testing_support

// Prints QString values in gtest failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
