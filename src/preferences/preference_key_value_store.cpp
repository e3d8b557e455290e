/*
 * Adds typed reads on top of the untyped lookup and keeps the in-memory store in a hash. The typed
 * reads share typedValue, which asks the store's virtual value once and then checks the kind it
 * got.
 */
#include "preferences/preference_key_value_store.h"

namespace veltrion {

PreferenceTypeError::PreferenceTypeError(const QString& key)
    : std::runtime_error("Preference \"" + key.toStdString() + "\" holds a value of another kind") {}

namespace {

template <typename T>
std::optional<T> typedValue(PreferenceKeyValueStore& store, const QString& key) {
    const std::optional<PreferenceValue> value = store.value(key);
    if (!value) return std::nullopt;
    // Kinds are not converted: a stored true read through real throws instead of giving 1.0.
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    throw PreferenceTypeError(key);
}

}  // namespace

std::optional<QString> PreferenceKeyValueStore::string(const QString& key) {
    return typedValue<QString>(*this, key);
}

std::optional<bool> PreferenceKeyValueStore::boolean(const QString& key) {
    return typedValue<bool>(*this, key);
}

std::optional<double> PreferenceKeyValueStore::real(const QString& key) {
    return typedValue<double>(*this, key);
}

std::optional<PreferenceValue> MemoryPreferenceKeyValueStore::value(const QString& key) {
    const auto found = values_.constFind(key);
    if (found == values_.cend()) return std::nullopt;
    return *found;
}

void MemoryPreferenceKeyValueStore::setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) {
    // insert replaces an existing value, so {a, 1.0} followed by {a, 2.0} in one list leaves 2.0.
    for (const auto& [key, value] : values) values_.insert(key, value);
}

}  // namespace veltrion
