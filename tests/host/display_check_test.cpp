/*
 * Checks displayIsConfigured against made-up environments and argument lists, so the machine's own
 * display settings play no part.
 */
#include "host/display_check.h"

#include <gtest/gtest.h>

#include <QHash>

namespace veltrion::host {
namespace {

TEST(DisplayCheck, NeedsADisplayVariableOrAPlatformArgument) {
    const auto environment = [](QHash<QByteArray, QByteArray> values) {
        // The inner lambda keeps its own copy of the values, as the parameter ends with the outer
        // call. A name not in the hash gives an empty QByteArray, so unset and empty variables
        // look alike.
        return [values](const char* name) { return values.value(name); };
    };
    const char* plain[] = {"Veltrion"};
    const char* withPlatform[] = {"Veltrion", "-platform", "offscreen"};
    EXPECT_FALSE(displayIsConfigured(environment({}), 1, plain));
    EXPECT_FALSE(displayIsConfigured(environment({{"DISPLAY", ""}}), 1, plain));
    EXPECT_TRUE(displayIsConfigured(environment({{"DISPLAY", ":0"}}), 1, plain));
    EXPECT_TRUE(displayIsConfigured(environment({{"WAYLAND_DISPLAY", "wayland-0"}}), 1, plain));
    EXPECT_TRUE(displayIsConfigured(environment({{"QT_QPA_PLATFORM", "offscreen"}}), 1, plain));
    EXPECT_TRUE(displayIsConfigured(environment({}), 3, withPlatform));
    EXPECT_FALSE(displayIsConfigured(environment({}), 2, withPlatform));  // no value after it
}

}  // namespace
}  // namespace veltrion::host
