#pragma once

#include "models/stable_id_allocator.h"
#include "utils/enum_info.h"

#include <QString>

#include <memory>
#include <optional>

namespace veltrion {

// Preset position of a marking, used in preset placement mode.
enum class CableJacketMarkingPosition { nearSideA, center, nearSideB };

enum class CableJacketMarkingPlacementMode { preset, exact, repeated };

// Text direction of a marking.
enum class CableJacketMarkingOrientation { horizontal, clockwise90, counterClockwise90 };

template <>
struct EnumInfo<CableJacketMarkingPosition> {
    static constexpr std::string_view typeName = "CableJacketMarkingPosition";
    static constexpr std::array<std::string_view, 3> names{"nearSideA", "center", "nearSideB"};
};

template <>
struct EnumInfo<CableJacketMarkingPlacementMode> {
    static constexpr std::string_view typeName = "CableJacketMarkingPlacementMode";
    static constexpr std::array<std::string_view, 3> names{"preset", "exact", "repeated"};
};

template <>
struct EnumInfo<CableJacketMarkingOrientation> {
    static constexpr std::string_view typeName = "CableJacketMarkingOrientation";
    static constexpr std::array<std::string_view, 3> names{"horizontal", "clockwise90",
                                                           "counterClockwise90"};
};

struct CableJacketMarkingOptions {
    std::optional<QString> id{};
    QString text{};
    CableJacketMarkingPosition position = CableJacketMarkingPosition::center;
    CableJacketMarkingPlacementMode placementMode = CableJacketMarkingPlacementMode::preset;
    double positionMm = 0;
    double repeatStartMm = 0;
    double repeatDistanceMm = 100;
    CableJacketMarkingOrientation orientation = CableJacketMarkingOrientation::horizontal;
};

struct CableJacketMarkingCopyOptions {
    std::optional<QString> text{};
    std::optional<CableJacketMarkingPosition> position{};
    std::optional<CableJacketMarkingPlacementMode> placementMode{};
    std::optional<double> positionMm{};
    std::optional<double> repeatStartMm{};
    std::optional<double> repeatDistanceMm{};
    std::optional<CableJacketMarkingOrientation> orientation{};
};

// A text printed on the outer jacket. Mutable, compared by identity. It has
// no invariant: readers guard their own use of its numbers.
class CableJacketMarking {
public:
    static StableIdAllocator& ids();

    explicit CableJacketMarking(CableJacketMarkingOptions options = {});
    CableJacketMarking(const CableJacketMarking&) = delete;
    CableJacketMarking& operator=(const CableJacketMarking&) = delete;

    const QString& id() const { return id_; }

    // A new marking with the same ID; absent values take the current ones.
    std::shared_ptr<CableJacketMarking> copyWith(const CableJacketMarkingCopyOptions& options = {}) const;

    QString text;
    CableJacketMarkingPosition position;
    CableJacketMarkingPlacementMode placementMode;
    double positionMm;        // distance of the print from side A (exact mode)
    double repeatStartMm;     // distance of the first print from side A (repeated mode)
    double repeatDistanceMm;  // distance between two prints (repeated mode)
    CableJacketMarkingOrientation orientation;

private:
    QString id_;
};

// How many prints a repeated marking gets over cableLength, starting at
// repeatStart and spaced by repeatDistance; nothing when the numbers are
// unusable or the count would exceed 500.
std::optional<int> cableJacketMarkingRepeatCount(double cableLength, double repeatDistance,
                                                 double repeatStart);

}  // namespace veltrion
