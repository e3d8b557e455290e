#pragma once

#include "project_io/project_file_exception.h"

#include <gtest/gtest.h>

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace veltrion::testing_support {

// Runs action and checks that it raises a ProjectFileException with this
// kind, path, message and (when given) value; a null value means none.
inline ::testing::AssertionResult raisesProjectFileError(
    const std::function<void()>& action, ProjectFileErrorKind kind,
    const std::optional<QString>& path, const QString& message,
    const std::optional<nlohmann::ordered_json>& value = std::nullopt) {
    try {
        action();
    } catch (const ProjectFileException& error) {
        if (error.kind() != kind || error.path() != path || error.message() != message)
            return ::testing::AssertionFailure() << "raised " << error.what();
        if (value && error.value() != *value)
            return ::testing::AssertionFailure() << "value was " << error.value().dump();
        return ::testing::AssertionSuccess();
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "raised another error: " << other.what();
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace veltrion::testing_support
