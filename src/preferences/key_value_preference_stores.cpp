/*
 * Translates single settings to and from entries of the shared key-value store. Reading is
 * forgiving: a missing entry, an unknown text, an exception or even an absent store ends in a
 * default, through readOrDefault. Saving is strict and lets the same exceptions reach the caller.
 * A delayed load goes through deliverPreferenceLoad, and its stored value is read when the event
 * loop gets there, not when load is called, so it sees saves made in between.
 */
#include "preferences/key_value_preference_stores.h"

#include "utils/errors.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace veltrion {

namespace {

// Any read error answers the default: no setting is ever required.
template <typename Value, typename Read>
Value readOrDefault(Value fallback, Read read) {
    // The store is fetched inside read(), so the StateError for an absent store is caught here as
    // well.
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

template <typename E>
E enumFromStoredName(const std::optional<QString>& stored, E fallback) {
    if (!stored) return fallback;
    // Compares the stored text exactly with the enum names: "imperial" is found, "Imperial" is not
    // and gives the fallback.
    for (E value : enumValues<E>())
        if (*stored == enumName(value)) return value;
    return fallback;
}

}  // namespace

PreferenceKeyValueStore& requirePreferenceStore(const std::shared_ptr<PreferenceKeyValueStore>& store) {
    if (!store) throw StateError(QStringLiteral("No preferences store."));
    return *store;
}

void deliverPreferenceLoad(QObject* receiver, std::function<void()> delivery) {
    if (!receiver) return;
    QPointer<QObject> guard(receiver);
    // The receiver is the timer's context object, so the call runs in the receiver's thread and is
    // dropped when the receiver is destroyed first.
    QTimer::singleShot(0, receiver, [guard, delivery = std::move(delivery)] {
        if (!guard) return;
        try {
            delivery();
        } catch (const std::exception& error) {
            qWarning().noquote() << "Applying a loaded preference failed:" << errorText(error);
        } catch (...) {
            qWarning() << "Applying a loaded preference failed";
        }
    });
}

LanguageMode KeyValueLanguagePreferenceStore::readNow() const {
    return readOrDefault(LanguageMode::automatic, [this] {
        const std::optional<QString> stored = store().string(preference_keys::languageMode);
        if (!stored) return LanguageMode::automatic;
        // A text that names no known mode is treated like a missing one.
        return languageModeFromStoredValue(*stored).value_or(LanguageMode::automatic);
    });
}

void KeyValueLanguagePreferenceStore::save(const LanguageMode& mode) const {
    // The stored text differs from the enum name (automatic is kept as "auto"), so enumName would
    // write a value that readNow does not recognise.
    store().setValue(preference_keys::languageMode, languageModeStoredValue(mode));
}

LengthDisplaySystem KeyValueLengthDisplayPreferenceStore::readNow() const {
    return readOrDefault(LengthDisplaySystem::metric, [this] {
        return enumFromStoredName(store().string(preference_keys::lengthDisplaySystem), LengthDisplaySystem::metric);
    });
}

void KeyValueLengthDisplayPreferenceStore::save(const LengthDisplaySystem& system) const {
    store().setValue(preference_keys::lengthDisplaySystem, enumName(system));
}

WireGaugeDisplaySystem KeyValueWireGaugeDisplayPreferenceStore::readNow() const {
    return readOrDefault(WireGaugeDisplaySystem::metric, [this] {
        return enumFromStoredName(store().string(preference_keys::wireGaugeDisplaySystem),
                                  WireGaugeDisplaySystem::metric);
    });
}

void KeyValueWireGaugeDisplayPreferenceStore::save(const WireGaugeDisplaySystem& system) const {
    store().setValue(preference_keys::wireGaugeDisplaySystem, enumName(system));
}

WorkspacePanelPreferences KeyValueWorkspacePanelPreferenceStore::readNow() const {
    return readOrDefault(WorkspacePanelPreferences(), [this] {
        PreferenceKeyValueStore& values = store();
        using P = WorkspacePanelPreferences;
        // Each missing entry gets its own default, so a stored width survives when the other three
        // are absent. An exception from one of them gives up the whole group instead.
        return P(values.real(preference_keys::navigationWidth).value_or(P::defaultNavigationWidth),
                 values.boolean(preference_keys::navigationCollapsed).value_or(false),
                 values.real(preference_keys::propertiesWidth).value_or(P::defaultPropertiesWidth),
                 values.boolean(preference_keys::propertiesCollapsed).value_or(false))
            .normalized();
    });
}

void KeyValueWorkspacePanelPreferenceStore::save(const WorkspacePanelPreferences& preferences) const {
    const WorkspacePanelPreferences valid = preferences.normalized();
    // One call for all four values, because the file store replaces its file on every write;
    // separate calls could also leave the group half saved.
    store().setValues({
        {preference_keys::navigationWidth, valid.navigationWidth()},
        {preference_keys::navigationCollapsed, valid.navigationCollapsed()},
        {preference_keys::propertiesWidth, valid.propertiesWidth()},
        {preference_keys::propertiesCollapsed, valid.propertiesCollapsed()},
    });
}

}  // namespace veltrion
