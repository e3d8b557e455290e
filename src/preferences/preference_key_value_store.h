#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace veltrion {

// A stored preference value: text, boolean or real.
using PreferenceValue = std::variant<QString, bool, double>;

// A value stored under a key has another kind than the one asked for.
class PreferenceTypeError : public std::runtime_error {
public:
    explicit PreferenceTypeError(const QString& key);
};

// The process-wide key-value preferences store. Every access may raise (a
// store that cannot be opened or read); the preference stores above it
// turn read errors into defaults and pass write errors on.
class PreferenceKeyValueStore {
public:
    virtual ~PreferenceKeyValueStore() = default;

    // The value under the key, or nothing when the key is missing.
    virtual std::optional<PreferenceValue> value(const QString& key) = 0;
    // Stores the values together (one write of the store).
    virtual void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) = 0;

    // Typed reads: nothing for a missing key, PreferenceTypeError for a
    // value of another kind.
    std::optional<QString> string(const QString& key);
    std::optional<bool> boolean(const QString& key);
    std::optional<double> real(const QString& key);
    void setValue(const QString& key, const PreferenceValue& value) { setValues({{key, value}}); }
};

// A store held in memory only: the store of tests, and the values of a
// program run without a file.
class MemoryPreferenceKeyValueStore : public PreferenceKeyValueStore {
public:
    std::optional<PreferenceValue> value(const QString& key) override;
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) override;

    const QHash<QString, PreferenceValue>& values() const { return values_; }

private:
    QHash<QString, PreferenceValue> values_;
};

}  // namespace veltrion
