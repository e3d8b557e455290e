#pragma once

#include <QHashFunctions>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrion {

// A map that iterates in insertion order. Replacing the value of a key keeps
// the key's position; a new key goes last; removing closes the gap.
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
        auto found = index_.find(key);
        if (found != index_.end()) {
            entries_[found->second].second = std::move(value);
            return false;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    // Removes key; returns true when it was present.
    bool remove(const K& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return false;
        const std::size_t position = found->second;
        index_.erase(found);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [k, i] : index_)
            if (i > position) --i;
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

    bool contains(const K& key) const { return index_.count(key) != 0; }

    const V* find(const K& key) const {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    V* find(const K& key) {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }

    // Position of key in insertion order.
    std::optional<std::size_t> indexOf(const K& key) const {
        auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        return found->second;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const value_type& at(std::size_t position) const { return entries_.at(position); }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.first);
        return result;
    }

    // Equal when both hold the same keys with equal values, in any order.
    friend bool operator==(const InsertionOrderedMap& a, const InsertionOrderedMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.entries_) {
            const V* other = b.find(key);
            if (!other || !(*other == value)) return false;
        }
        return true;
    }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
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
