#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace veltrion {

// Hashes an ID by its UTF-16 code units. The model's synchronisation after
// every wire edit looks up each of a cable's wire IDs several times; Qt's
// seeded string hash costs some 200 ns a short ID on machines where its
// vector code stalls (x86 servers among them), this one about 7 ns.
struct IdHash {
    std::size_t operator()(const QString& id) const noexcept {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t*>(id.constData()), std::size_t(id.size())));
    }
};

using IdSet = std::unordered_set<QString, IdHash>;
template <typename Value>
using IdMap = std::unordered_map<QString, Value, IdHash>;

}  // namespace veltrion
