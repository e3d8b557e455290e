#pragma once

#include "models/stable_id_allocator.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class HarnessCoveringType { braidedSleeve, conduit, spiralWrap, tapeWrap };

template <>
struct EnumInfo<HarnessCoveringType> {
    static constexpr std::string_view typeName = "HarnessCoveringType";
    static constexpr std::array<std::string_view, 4> names{"braidedSleeve", "conduit", "spiralWrap",
                                                           "tapeWrap"};
};

struct HarnessCoveringOptions {
    std::optional<QString> id{};
};

struct HarnessCoveringCopyOptions {
    std::optional<HarnessCoveringType> type{};
    std::optional<double> startOffsetMm{};
    std::optional<double> lengthMm{};
};

// A sleeve, conduit or wrap over a stretch of the cable. An immutable value
// with a non-blank ID, a finite start offset of at least 0 from side A and a
// finite length greater than 0.
class HarnessCovering {
public:
    static StableIdAllocator& ids();

    HarnessCovering(HarnessCoveringType type, double lengthMm, double startOffsetMm,
                    HarnessCoveringOptions options = {});

    const QString& id() const { return id_; }
    HarnessCoveringType type() const { return type_; }
    double startOffsetMm() const { return startOffsetMm_; }
    double lengthMm() const { return lengthMm_; }

    // Same ID; absent values take the current ones; the checks run again.
    HarnessCovering copyWith(const HarnessCoveringCopyOptions& options = {}) const;

    friend bool operator==(const HarnessCovering&, const HarnessCovering&) = default;

private:
    QString id_;
    HarnessCoveringType type_;
    double startOffsetMm_;
    double lengthMm_;
};

std::size_t hashValue(const HarnessCovering& covering);

}  // namespace veltrion

template <>
struct std::hash<veltrion::HarnessCovering> {
    std::size_t operator()(const veltrion::HarnessCovering& covering) const {
        return veltrion::hashValue(covering);
    }
};
