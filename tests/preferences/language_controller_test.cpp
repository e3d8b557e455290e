/*
 * Drives a LanguageController over an in-memory store and checks when its mode, notifications and
 * writes change. A load takes effect only once deliverPendingEvents() has run, so the tests place
 * setMode() or dispose() between the two to stage a late answer. The fixture collects each
 * modeChanged in `notified`, while its store counts the writes.
 */
#include "preferences/language_controller.h"

#include "preferences/preference_test_stores.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// Counts the writes it is asked for.
class CountingStore final : public PreferenceKeyValueStore {
public:
    MemoryPreferenceKeyValueStore values;
    // One per setValues() call, however many entries that call carries.
    int writes = 0;
    std::optional<PreferenceValue> value(const QString& key) override { return values.value(key); }
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& entries) override {
        ++writes;
        values.setValues(entries);
    }
};

class LanguageControllerTest : public ::testing::Test {
protected:
    LanguageControllerTest() {
        QObject::connect(&controller, &LanguageController::modeChanged,
                         [this](LanguageMode mode) { notified.push_back(mode); });
    }

    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    LanguageController controller{KeyValueLanguagePreferenceStore(store)};
    std::vector<LanguageMode> notified;
};

TEST_F(LanguageControllerTest, TheStoredModeArrivesThroughTheEventLoop) {
    // Seeding goes straight to `values`, past the counter, so `writes` counts only what goes
    // through the store's own setValues().
    store->values.setValue(preference_keys::languageMode, QStringLiteral("de"));
    controller.load();
    EXPECT_EQ(controller.mode(), LanguageMode::automatic);
    deliverPendingEvents();
    EXPECT_EQ(controller.mode(), LanguageMode::german);
    EXPECT_EQ(notified, std::vector<LanguageMode>{LanguageMode::german});
}

TEST_F(LanguageControllerTest, AStoredValueArrivingAfterTheUsersChoiceIsDropped) {
    store->values.setValue(preference_keys::languageMode, QStringLiteral("de"));
    controller.load();
    controller.setMode(LanguageMode::english);
    // The answer "de" is due only now, after the choice of english. Were it applied, mode() would
    // be german and `notified` would hold a second entry.
    deliverPendingEvents();
    EXPECT_EQ(controller.mode(), LanguageMode::english);
    EXPECT_EQ(controller.revision(), 1);
    EXPECT_EQ(notified, std::vector<LanguageMode>{LanguageMode::english});
    EXPECT_EQ(store->values.string(preference_keys::languageMode), QStringLiteral("en"));
}

TEST_F(LanguageControllerTest, ChoosingTheActiveModeNotifiesNobodyButStillSaves) {
    controller.setMode(LanguageMode::automatic);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(store->writes, 1);
    EXPECT_EQ(store->values.string(preference_keys::languageMode), QStringLiteral("auto"));
    controller.setMode(LanguageMode::german);
    controller.setMode(LanguageMode::german);
    EXPECT_EQ(notified, std::vector<LanguageMode>{LanguageMode::german});
    // One write for automatic and two for german: the repeated choice is saved although it is not
    // notified.
    EXPECT_EQ(store->writes, 3);
}

TEST_F(LanguageControllerTest, NothingIsNotifiedAfterDispose) {
    store->values.setValue(preference_keys::languageMode, QStringLiteral("en"));
    controller.load();
    controller.dispose();
    // The load is still outstanding at dispose(), so its late answer must raise no notification.
    // The setMode() after it still changes the mode, but silently.
    deliverPendingEvents();
    controller.setMode(LanguageMode::german);
    EXPECT_TRUE(controller.disposed());
    EXPECT_EQ(controller.mode(), LanguageMode::german);
    EXPECT_TRUE(notified.empty());
}

TEST_F(LanguageControllerTest, ASaveErrorReachesTheCallerAfterTheChange) {
    LanguageController broken{
        KeyValueLanguagePreferenceStore(std::make_shared<testing_support::BrokenPreferenceKeyValueStore>())};
    broken.load();
    deliverPendingEvents();
    EXPECT_EQ(broken.mode(), LanguageMode::automatic);
    // The failed load above left the mode at automatic without throwing here. The failed save does
    // throw, yet the new mode stays in force.
    EXPECT_THROW(broken.setMode(LanguageMode::english), StateError);
    EXPECT_EQ(broken.mode(), LanguageMode::english);
}

}  // namespace
}  // namespace veltrion
