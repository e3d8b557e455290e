/*
 * Checks the name shown for a wire group: its own name, trimmed, or else a word for its type in
 * the catalogue's language followed by the ordinal the caller passes in.
 */
#include "l10n/wire_group_display.h"

#include "l10n/drawing_text_catalog.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "models/wire_group.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// Only type and name vary between the cases; the remaining constructor values are fixed filler.
std::shared_ptr<WireGroup> group(WireGroupType type, QString name) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 25), std::nullopt, std::move(name),
        GroupShieldType::none, type, std::vector<QString>{}, 10, 10);
}

TEST(PresentedWireGroupName, TrimmedNameOrTheTypeWordWithOrdinal) {
    const DrawingTextCatalog german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    const DrawingTextCatalog english = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsEn>());
    // The empty catalogue still yields names: the expectations below show the English words
    // "Group" and "Pair" for it.
    const DrawingTextCatalog& none = DrawingTextCatalog::none();

    EXPECT_EQ(presentedWireGroupName(*group(WireGroupType::pair, QStringLiteral(" Signal A ")), 1, german),
              QStringLiteral("Signal A"));
    // A space and a tab trim to nothing, so this name counts as missing and the type word takes
    // over.
    const auto quad = group(WireGroupType::quad, QStringLiteral(" \t "));
    EXPECT_EQ(presentedWireGroupName(*quad, 2, english), QStringLiteral("Quad 2"));
    EXPECT_EQ(presentedWireGroupName(*quad, 2, german), QStringLiteral("Vierergruppe 2"));
    const auto custom = group(WireGroupType::custom, QString());
    EXPECT_EQ(presentedWireGroupName(*custom, 1, english), QStringLiteral("Group 1"));
    EXPECT_EQ(presentedWireGroupName(*custom, 1, german), QStringLiteral("Adergruppe 1"));
    EXPECT_EQ(presentedWireGroupName(*custom, 3, none), QStringLiteral("Group 3"));
    const auto pair = group(WireGroupType::pair, QString());
    // The number is the argument, not something stored in the group, so the caller has to count
    // the groups.
    EXPECT_EQ(presentedWireGroupName(*pair, 12, none), QStringLiteral("Pair 12"));
    EXPECT_EQ(presentedWireGroupName(*pair, 1, german), QStringLiteral("Aderpaar 1"));
}

}  // namespace
}  // namespace veltrion
