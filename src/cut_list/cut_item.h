#pragma once

#include "cut_list/cut_length.h"
#include "cut_list/cut_source_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class CutItemCategory { cable, singleWire, heatShrink, braidedSleeve, conduit };

template <>
struct EnumInfo<CutItemCategory> {
    static constexpr std::string_view typeName = "CutItemCategory";
    static constexpr std::array<std::string_view, 5> names{"cable", "singleWire", "heatShrink",
                                                           "braidedSleeve", "conduit"};
};

// One piece to cut to length, with an English description and, when the
// object has one, its own label (cable ID, sleeve label, single-wire label).
class CutItem {
public:
    // A blank description or a present but blank instance label is refused.
    CutItem(CutItemCategory category, QString description, CutLength length, CutSourceReference source,
            std::optional<QString> instanceLabel = std::nullopt);

    CutItemCategory category() const { return category_; }
    const QString& description() const { return description_; }
    const CutLength& length() const { return length_; }
    const CutSourceReference& source() const { return source_; }
    const std::optional<QString>& instanceLabel() const { return instanceLabel_; }

    friend bool operator==(const CutItem&, const CutItem&) = default;

private:
    CutItemCategory category_;
    QString description_;
    CutLength length_;
    CutSourceReference source_;
    std::optional<QString> instanceLabel_;
};

std::size_t hashValue(const CutItem& item);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CutItem> {
    std::size_t operator()(const veltrion::CutItem& item) const { return veltrion::hashValue(item); }
};
