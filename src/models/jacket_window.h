#pragma once

#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class StableIdAllocator;

struct JacketWindowOptions {
    std::optional<QString> id = {};
};

// An absent member keeps the current value.
struct JacketWindowCopyOptions {
    std::optional<double> startOffsetMm = {};
    std::optional<double> lengthMm = {};
};

// An opening cut into the outer jacket of a cable run: where it begins, in
// mm from the start of the jacket body, and its length. The constructor
// checks nothing so that an editor can hold a half-finished entry;
// validateJacketWindows reports what is wrong.
class JacketWindow {
public:
    JacketWindow(double startOffsetMm, double lengthMm, JacketWindowOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    double startOffsetMm() const { return startOffsetMm_; }
    double lengthMm() const { return lengthMm_; }

    // A new window with the same ID.
    JacketWindow copyWith(const JacketWindowCopyOptions& changes = {}) const;

    // The same object, or equal IDs and numerically equal numbers (a
    // not-a-number field makes a window unequal to every other window).
    friend bool operator==(const JacketWindow& a, const JacketWindow& b);

private:
    QString id_;
    double startOffsetMm_;
    double lengthMm_;
};

std::size_t hashValue(const JacketWindow& window);

// The one order of windows wherever they are listed, validated or drawn:
// finite starts first, numerically (-0 before +0); then the other starts by
// their number texts ("-Infinity" < "Infinity" < "NaN"); ties by ID in
// code-unit order. Negative, zero or positive.
int compareJacketWindows(const JacketWindow& a, const JacketWindow& b);

enum class JacketWindowValidationIssue {
    idBlank,
    duplicateId,
    startOffsetNotFinite,
    startOffsetNegative,
    lengthNotFinite,
    lengthNotPositive,
    endOutsideJacketBody,
    overlap,
};

template <>
struct EnumInfo<JacketWindowValidationIssue> {
    static constexpr std::string_view typeName = "JacketWindowValidationIssue";
    static constexpr std::array<std::string_view, 8> names{
        "idBlank",           "duplicateId",     "startOffsetNotFinite", "startOffsetNegative",
        "lengthNotFinite",   "lengthNotPositive", "endOutsideJacketBody", "overlap",
    };
};

// The issues of a window list, in the order they were first found.
class JacketWindowValidation {
public:
    explicit JacketWindowValidation(InsertionOrderedSet<JacketWindowValidationIssue> issues = {})
        : issues_(std::move(issues)) {}

    const InsertionOrderedSet<JacketWindowValidationIssue>& issues() const { return issues_; }
    bool isValid() const { return issues_.empty(); }

    friend bool operator==(const JacketWindowValidation&, const JacketWindowValidation&) = default;

private:
    InsertionOrderedSet<JacketWindowValidationIssue> issues_;
};

// Checks the windows of one cable run against its jacket body length in mm,
// in the order of compareJacketWindows.
JacketWindowValidation validateJacketWindows(const std::vector<JacketWindow>& windows,
                                             double jacketBodyLengthMm);

}  // namespace veltrion

template <>
struct std::hash<veltrion::JacketWindow> {
    std::size_t operator()(const veltrion::JacketWindow& window) const {
        return veltrion::hashValue(window);
    }
};
