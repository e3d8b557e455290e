#pragma once

#include <QHashFunctions>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrion {

// A map that iterates in insertion order. Replacing the value of a key keeps
// the key's position; a new key goes last; removing closes the gap.
//
// The entries lie in one vector; the index beside it is a table of
// positions (open addressing) with each entry's hash kept, so a copy is a
// copy of three vectors and an insertion allocates no node: maps of
// thousands of wires are made, copied and dropped on every drawing. A map
// of a few entries has no table and is searched through.
template <typename K, typename V, typename Hash = std::hash<K>>
class InsertionOrderedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries) insert(entry.first, entry.second);
    }

    // Sets the value of key; returns true when the key was new.
    bool insert(const K& key, V value) {
        const std::size_t hash = Hash{}(key);
        const std::size_t position = positionOf(key, hash);
        if (position != npos) {
            entries_[position].second = std::move(value);
            return false;
        }
        entries_.emplace_back(key, std::move(value));
        hashes_.push_back(hash);
        const std::size_t count = entries_.size();
        if (count > searchedUpTo) {
            if (slots_.size() < 2 * count) {
                rebuildIndex();
            } else {
                place(count - 1);
            }
        }
        return true;
    }

    // Removes key; returns true when it was present.
    bool remove(const K& key) {
        const std::size_t position = positionOf(key, Hash{}(key));
        if (position == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(position));
        rebuildIndex();
        return true;
    }

    void clear() {
        entries_.clear();
        hashes_.clear();
        slots_.clear();
    }

    bool contains(const K& key) const { return positionOf(key, Hash{}(key)) != npos; }

    const V* find(const K& key) const {
        const std::size_t position = positionOf(key, Hash{}(key));
        return position == npos ? nullptr : &entries_[position].second;
    }
    V* find(const K& key) {
        const std::size_t position = positionOf(key, Hash{}(key));
        return position == npos ? nullptr : &entries_[position].second;
    }

    // Position of key in insertion order.
    std::optional<std::size_t> indexOf(const K& key) const {
        const std::size_t position = positionOf(key, Hash{}(key));
        if (position == npos) return std::nullopt;
        return position;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const value_type& at(std::size_t position) const { return entries_.at(position); }

    // Room for `count` entries without growing.
    void reserve(std::size_t count) {
        entries_.reserve(count);
        hashes_.reserve(count);
    }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.first);
        return result;
    }

    // Equal when both hold the same keys with equal values, in any order.
    friend bool operator==(const InsertionOrderedMap& a, const InsertionOrderedMap& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.entries_.size(); ++i) {
            const std::size_t other = b.positionOf(a.entries_[i].first, a.hashes_[i]);
            if (other == npos || !(b.entries_[other].second == a.entries_[i].second)) return false;
        }
        return true;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Up to this many entries a search through them is as quick as a table.
    static constexpr std::size_t searchedUpTo = 8;

    // The first slot to try for a hash: the high bits of the hash spread by
    // a multiplication, so that hashes of small integers (enumerations)
    // spread too.
    std::size_t homeSlot(std::size_t hash) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) &
               (slots_.size() - 1);
    }

    std::size_t positionOf(const K& key, std::size_t hash) const {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (hashes_[i] == hash && entries_[i].first == key) return i;
            return npos;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = homeSlot(hash);; slot = (slot + 1) & mask) {
            const std::uint32_t held = slots_[slot];
            if (held == 0) return npos;
            const std::size_t position = held - 1;
            if (hashes_[position] == hash && entries_[position].first == key) return position;
        }
    }

    void place(std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = homeSlot(hashes_[position]);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(position + 1);
    }

    // At most half the slots are taken, so searches stay short.
    void rebuildIndex() {
        slots_.clear();
        if (entries_.size() <= searchedUpTo) {
            slots_.shrink_to_fit();
            return;
        }
        std::size_t capacity = 32;
        while (capacity < 2 * entries_.size()) capacity *= 2;
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
    }

    std::vector<value_type> entries_;
    // The hash of each entry's key, in the entries' order.
    std::vector<std::size_t> hashes_;
    // Position + 1 of an entry, 0 for a free slot; empty or a power of two
    // long.
    std::vector<std::uint32_t> slots_;
};

// A small set that keeps insertion order; meant for issue sets of a few
// enumeration values. Equality ignores order, as for sets.
template <typename T>
class InsertionOrderedSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    InsertionOrderedSet() = default;
    InsertionOrderedSet(std::initializer_list<T> values) {
        for (const auto& value : values) insert(value);
    }

    bool insert(const T& value) {
        if (contains(value)) return false;
        values_.push_back(value);
        return true;
    }
    bool contains(const T& value) const {
        return std::find(values_.begin(), values_.end(), value) != values_.end();
    }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }
    const std::vector<T>& values() const { return values_; }

    friend bool operator==(const InsertionOrderedSet& a, const InsertionOrderedSet& b) {
        if (a.size() != b.size()) return false;
        return std::all_of(a.begin(), a.end(), [&](const T& v) { return b.contains(v); });
    }

private:
    std::vector<T> values_;
};

}  // namespace veltrion
