#pragma once

#include "l10n/language_preferences.h"
#include "utils/length_display_preferences.h"
#include "preferences/preference_key_value_store.h"
#include "utils/wire_gauge_display_preferences.h"
#include "preferences/workspace_panel_preferences.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace veltrion {

// The preference keys.
namespace preference_keys {
inline const QString languageMode = QStringLiteral("preferences.languageMode");
inline const QString lengthDisplaySystem = QStringLiteral("preferences.lengthDisplaySystem");
inline const QString wireGaugeDisplaySystem = QStringLiteral("preferences.wireGaugeDisplaySystem");
inline const QString navigationWidth = QStringLiteral("workspace.navigation.width");
inline const QString navigationCollapsed = QStringLiteral("workspace.navigation.collapsed");
inline const QString propertiesWidth = QStringLiteral("workspace.properties.width");
inline const QString propertiesCollapsed = QStringLiteral("workspace.properties.collapsed");
}  // namespace preference_keys

// One setting group over the process-wide key-value store. The stores hold
// nothing between calls but the store they reach.
//
// load never fails: any error while reading answers the group's default. It
// answers through the event loop, once the current event is done, and only
// while receiver still exists (a value for a page that has gone is
// dropped). readNow is the same read, answered at once.
//
// save writes at once and raises what the key-value store raises.
//
// Each store is a small value (it only shares the key-value store), so a
// pending load keeps its own copy.
template <typename Store, typename Value>
class KeyValuePreferenceStore {
public:
    using ValueType = Value;

    explicit KeyValuePreferenceStore(std::shared_ptr<PreferenceKeyValueStore> store) : store_(std::move(store)) {}

    void load(QObject* receiver, std::function<void(Value)> onLoaded) const;

protected:
    // Raises when there is no store.
    PreferenceKeyValueStore& store() const;

private:
    std::shared_ptr<PreferenceKeyValueStore> store_;
};

// Answers onLoaded with read() on the next turn of the event loop, only
// while receiver exists; an error thrown by onLoaded is logged, never
// passed on into the event loop.
void deliverPreferenceLoad(QObject* receiver, std::function<void()> delivery);

// The key-value store, or a StateError when there is none.
PreferenceKeyValueStore& requirePreferenceStore(const std::shared_ptr<PreferenceKeyValueStore>& store);

template <typename Store, typename Value>
void KeyValuePreferenceStore<Store, Value>::load(QObject* receiver, std::function<void(Value)> onLoaded) const {
    deliverPreferenceLoad(receiver, [self = static_cast<const Store&>(*this), onLoaded = std::move(onLoaded)] {
        onLoaded(self.readNow());
    });
}

template <typename Store, typename Value>
PreferenceKeyValueStore& KeyValuePreferenceStore<Store, Value>::store() const {
    return requirePreferenceStore(store_);
}

// "preferences.languageMode": "auto", "de" or "en", compared exactly.
class KeyValueLanguagePreferenceStore final : public KeyValuePreferenceStore<KeyValueLanguagePreferenceStore, LanguageMode> {
public:
    using KeyValuePreferenceStore::KeyValuePreferenceStore;
    LanguageMode readNow() const;
    void save(const LanguageMode& mode) const;
};

// "preferences.lengthDisplaySystem": "imperial", anything else metric.
class KeyValueLengthDisplayPreferenceStore final : public KeyValuePreferenceStore<KeyValueLengthDisplayPreferenceStore, LengthDisplaySystem> {
public:
    using KeyValuePreferenceStore::KeyValuePreferenceStore;
    LengthDisplaySystem readNow() const;
    void save(const LengthDisplaySystem& system) const;
};

// "preferences.wireGaugeDisplaySystem": "awg", anything else metric.
class KeyValueWireGaugeDisplayPreferenceStore final : public KeyValuePreferenceStore<KeyValueWireGaugeDisplayPreferenceStore, WireGaugeDisplaySystem> {
public:
    using KeyValuePreferenceStore::KeyValuePreferenceStore;
    WireGaugeDisplaySystem readNow() const;
    void save(const WireGaugeDisplaySystem& system) const;
};

// The four "workspace.*" values, normalized on load and on save.
class KeyValueWorkspacePanelPreferenceStore final : public KeyValuePreferenceStore<KeyValueWorkspacePanelPreferenceStore, WorkspacePanelPreferences> {
public:
    using KeyValuePreferenceStore::KeyValuePreferenceStore;
    WorkspacePanelPreferences readNow() const;
    void save(const WorkspacePanelPreferences& preferences) const;
};

}  // namespace veltrion
