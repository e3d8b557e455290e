/*
 * Checks the typed preference stores that sit on a shared key-value store, here one held in
 * memory. Tests put raw values under the keys and read them through a typed store, or save through
 * it and inspect the raw values, so both directions of the mapping are covered. Reading is
 * forgiving: missing, unknown or wrongly typed values and a store that cannot be opened give
 * defaults, whereas saving to such a store throws. The last tests cover load(), which answers
 * later through the event loop and is bound to the life of a receiver object.
 */
#include "preferences/key_value_preference_stores.h"

#include "preferences/preference_test_stores.h"

#include <gtest/gtest.h>

#include <QObject>

#include <limits>
#include <memory>

namespace veltrion {
namespace {

using testing_support::BrokenPreferenceKeyValueStore;
using testing_support::deliverPendingEvents;

class KeyValuePreferenceStoresTest : public ::testing::Test {
protected:
    // Shared with the stores under test, so a value set here after a store was built is seen by
    // its next readNow().
    std::shared_ptr<MemoryPreferenceKeyValueStore> memory = std::make_shared<MemoryPreferenceKeyValueStore>();
};

TEST_F(KeyValuePreferenceStoresTest, LanguageTextsCompareExactly) {
    const KeyValueLanguagePreferenceStore store(memory);
    EXPECT_EQ(store.readNow(), LanguageMode::automatic);  // missing key
    struct Case {
        PreferenceValue stored;
        LanguageMode expected;
    };
    // Neither case nor blanks are evened out: "DE" and " en" count as unknown and give automatic,
    // as does a boolean in place of a text.
    const Case cases[] = {{QStringLiteral("de"), LanguageMode::german},  {QStringLiteral("en"), LanguageMode::english},
                          {QStringLiteral("auto"), LanguageMode::automatic}, {QStringLiteral("DE"), LanguageMode::automatic},
                          {QStringLiteral(" en"), LanguageMode::automatic},  {true, LanguageMode::automatic}};
    for (const Case& c : cases) {
        memory->setValue(preference_keys::languageMode, c.stored);
        EXPECT_EQ(store.readNow(), c.expected);
    }
    // Runs over the values of the enum, so a mode added there without a matching text would fail
    // to come back here.
    for (LanguageMode mode : enumValues<LanguageMode>()) {
        store.save(mode);
        EXPECT_EQ(store.readNow(), mode);
    }
    store.save(LanguageMode::automatic);
    // Automatic is written as a text of its own, not expressed by removing the key, although a
    // missing key reads the same.
    EXPECT_EQ(memory->string(preference_keys::languageMode), QStringLiteral("auto"));
}

TEST_F(KeyValuePreferenceStoresTest, DisplaySystemsStoreTheirNamesAndReadAnythingElseAsMetric) {
    const KeyValueLengthDisplayPreferenceStore lengths(memory);
    const KeyValueWireGaugeDisplayPreferenceStore gauges(memory);
    lengths.save(LengthDisplaySystem::imperial);
    gauges.save(WireGaugeDisplaySystem::awg);
    EXPECT_EQ(memory->string(preference_keys::lengthDisplaySystem), QStringLiteral("imperial"));
    EXPECT_EQ(memory->string(preference_keys::wireGaugeDisplaySystem), QStringLiteral("awg"));
    EXPECT_EQ(lengths.readNow(), LengthDisplaySystem::imperial);
    EXPECT_EQ(gauges.readNow(), WireGaugeDisplaySystem::awg);
    // The key holds a valid saved value before this, so metric below comes from rejecting the new
    // one: a capital letter in one store, a number in the other.
    memory->setValue(preference_keys::lengthDisplaySystem, QStringLiteral("Imperial"));
    memory->setValue(preference_keys::wireGaugeDisplaySystem, 1.0);
    EXPECT_EQ(lengths.readNow(), LengthDisplaySystem::metric);
    EXPECT_EQ(gauges.readNow(), WireGaugeDisplaySystem::metric);
}

TEST_F(KeyValuePreferenceStoresTest, WorkspaceWidthsAreNormalizedOnLoadAndSave) {
    const KeyValueWorkspacePanelPreferenceStore store(memory);
    EXPECT_EQ(store.readNow(), WorkspacePanelPreferences());
    // Both widths lie outside their ranges and are pulled to the nearest bound: 500 becomes 280
    // and 10 becomes 300. The key navigationCollapsed is left out and reads as false without
    // spoiling the rest.
    memory->setValues({{preference_keys::navigationWidth, 500.0},
                       {preference_keys::propertiesWidth, 10.0},
                       {preference_keys::propertiesCollapsed, true}});
    EXPECT_EQ(store.readNow(), WorkspacePanelPreferences(280, false, 300, true));
    // NaN compares false with everything, so a plain range check could let it through; it has to
    // come out as the lower bound 76.
    memory->setValue(preference_keys::navigationWidth, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store.readNow().navigationWidth(), 76);
    // A value of another kind gives the whole default.
    memory->setValue(preference_keys::navigationCollapsed, QStringLiteral("yes"));
    // One value of the wrong kind discards the other keys too, even the properties values that
    // were read without trouble above.
    EXPECT_EQ(store.readNow(), WorkspacePanelPreferences());

    // Here the opposite bounds are met: 20 is raised to 76 and 1000 lowered to 520, and the
    // corrected numbers are what gets stored. The save also puts a boolean over the text left
    // under navigationCollapsed.
    store.save(WorkspacePanelPreferences(20, true, 1000, false));
    EXPECT_EQ(memory->real(preference_keys::navigationWidth), 76.0);
    EXPECT_EQ(memory->boolean(preference_keys::navigationCollapsed), true);
    EXPECT_EQ(memory->real(preference_keys::propertiesWidth), 520.0);
    EXPECT_EQ(memory->boolean(preference_keys::propertiesCollapsed), false);
}

TEST_F(KeyValuePreferenceStoresTest, AStoreThatCannotBeOpenedGivesDefaultsAndFailsSaves) {
    const auto broken = std::make_shared<BrokenPreferenceKeyValueStore>();
    EXPECT_EQ(KeyValueLanguagePreferenceStore(broken).readNow(), LanguageMode::automatic);
    EXPECT_EQ(KeyValueLengthDisplayPreferenceStore(broken).readNow(), LengthDisplaySystem::metric);
    EXPECT_EQ(KeyValueWireGaugeDisplayPreferenceStore(broken).readNow(), WireGaugeDisplaySystem::metric);
    EXPECT_EQ(KeyValueWorkspacePanelPreferenceStore(broken).readNow(), WorkspacePanelPreferences());
    // A null store reads like one that cannot be opened.
    EXPECT_EQ(KeyValueLanguagePreferenceStore(nullptr).readNow(), LanguageMode::automatic);
    // A failed save must reach the caller, because the user's choice would otherwise be lost
    // unnoticed, while a failed read has a usable default.
    EXPECT_THROW(KeyValueLanguagePreferenceStore(broken).save(LanguageMode::german), StateError);
    EXPECT_THROW(KeyValueWorkspacePanelPreferenceStore(broken).save({}), StateError);
}

TEST_F(KeyValuePreferenceStoresTest, LoadsAnswerThroughTheEventLoopAndOnlyWhileTheReceiverExists) {
    memory->setValue(preference_keys::lengthDisplaySystem, QStringLiteral("imperial"));
    std::optional<LengthDisplaySystem> answered;
    auto receiver = std::make_unique<QObject>();
    {
        // The store object may be gone before the answer.
        const KeyValueLengthDisplayPreferenceStore store(memory);
        store.load(receiver.get(), [&](LengthDisplaySystem value) { answered = value; });
    }
    // Still empty because load() does not call back from within the call itself; the answer waits
    // until events are delivered.
    EXPECT_FALSE(answered);
    deliverPendingEvents();
    EXPECT_EQ(answered, LengthDisplaySystem::imperial);

    // Clears the first answer, so that the last check cannot pass or fail on an old value.
    answered.reset();
    KeyValueLengthDisplayPreferenceStore(memory).load(receiver.get(),
                                                      [&](LengthDisplaySystem value) { answered = value; });
    // Destroyed after the load was requested but before its answer is delivered, which must cancel
    // the callback. A callback that uses members of its receiver relies on this.
    receiver.reset();
    deliverPendingEvents();
    EXPECT_FALSE(answered);
}

TEST_F(KeyValuePreferenceStoresTest, AnErrorOfTheReceivingCallbackStaysInTheLoad) {
    QObject receiver;
    bool called = false;
    // Qt does not support exceptions passing through its event loop, so the load has to catch what
    // the callback throws.
    KeyValueWorkspacePanelPreferenceStore(memory).load(&receiver, [&](WorkspacePanelPreferences) {
        called = true;
        throw StateError(QStringLiteral("boom"));
    });
    deliverPendingEvents();
    // The flag proves that the callback ran and threw; without it the test would also pass if no
    // answer had come at all.
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace veltrion
