#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace veltrion {

// Mixes the hash of one more field into seed (boost's combination).
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
std::size_t hashOf(const T& value) {
    return std::hash<T>{}(value);
}

// Hash of several fields in order.
template <typename... Ts>
std::size_t hashFields(const Ts&... values) {
    std::size_t seed = 0;
    (hashCombine(seed, hashOf(values)), ...);
    return seed;
}

template <typename T>
std::size_t hashList(const std::vector<T>& values) {
    std::size_t seed = values.size();
    for (const auto& value : values) hashCombine(seed, hashOf(value));
    return seed;
}

// Hash of a collection that compares as a set: the same for any order.
template <typename Range>
std::size_t hashUnordered(const Range& values) {
    std::size_t sum = 0;
    std::size_t count = 0;
    for (const auto& value : values) {
        std::size_t mixed = 0;
        hashCombine(mixed, hashOf(value));
        sum += mixed;
        ++count;
    }
    std::size_t seed = count;
    hashCombine(seed, sum);
    return seed;
}

}  // namespace veltrion
