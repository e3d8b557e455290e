#pragma once

#include "preferences/preference_key_value_store.h"
#include "utils/errors.h"

#include <QCoreApplication>

namespace veltrion::testing_support {

// A key-value store that cannot be opened: every access raises.
class BrokenPreferenceKeyValueStore final : public PreferenceKeyValueStore {
public:
    std::optional<PreferenceValue> value(const QString&) override {
        throw StateError(QStringLiteral("preferences unavailable"));
    }
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>&) override {
        throw StateError(QStringLiteral("preferences unavailable"));
    }
};

// Runs the events that are already due, such as answers of loads.
inline void deliverPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace veltrion::testing_support
