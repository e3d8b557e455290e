/*
 * Pins down how a review finding gets an ID that can be stored and derived again later. A source
 * yields a stable key from its kind, owner and object; the review joins that key with the code,
 * the side and the endpoint, using length prefixes, to form its ID. The explanation and the status
 * stay out of the ID, so they can change through copyWith without breaking the link to a stored
 * finding. The constructor checks its fields in a fixed order and accepts a given ID only if it
 * equals the derived one.
 */
#include "models/engineering_review.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using SourceKind = EngineeringReviewSourceKind;
using Status = EngineeringReviewStatus;

const QString ambiguousShieldCode = QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");

EngineeringReviewSource runSource(const QString& id) {
    return EngineeringReviewSource::fromParts(SourceKind::cableRun, id);
}

// The count and colon in front of a part show where it ends, so parts need no escaping. Here "abc"
// becomes 3:abc and an empty part becomes 0:, which still marks its place, whereas an empty list
// gives an empty string.
TEST(EngineeringReview, IdentityPartsPrefixEachPartWithItsCodeUnitCount) {
    EXPECT_EQ(identityParts({QStringLiteral("abc"), QString()}), QStringLiteral("3:abc0:"));
    EXPECT_EQ(identityParts({}), QString());
    // U+00E9 is one code unit, U+1F600 two (a surrogate pair).
    EXPECT_EQ(identityParts({QString::fromUtf16(u"\u00E9\U0001F600")}),
              QString::fromUtf16(u"3:\u00E9\U0001F600"));
}

TEST(EngineeringReview, StableKeysAndIdsHaveTheStoredForm) {
    // The key holds the kind name, the owner ID and the object ID in that order. A cable run has
    // no owner, so the second part is 0:.
    EXPECT_EQ(runSource(QStringLiteral("abc")).stableKey(), QStringLiteral("8:cableRun0:3:abc"));
    // The source key goes in as a single part: 8:cableRun is 10 units, 0: is 2 and 3:abc is 5,
    // which gives the prefix 17. The code follows, then five empty parts for the review side and
    // the endpoint's kind, member ID, conductor ID and side. Changing the order or dropping an
    // empty part would change IDs that are already stored.
    EXPECT_EQ(EngineeringReview::stableIdFor(QStringLiteral("abc"), runSource(QStringLiteral("abc"))),
              QStringLiteral("review:17:8:cableRun0:3:abc3:abc0:0:0:0:0:"));
    EXPECT_EQ(EngineeringReviewSource::fromParts(SourceKind::project, QStringLiteral("project")).stableKey(),
              QStringLiteral("7:project0:7:project"));

    // For a single wire the endpoint uses the wire ID as both member and conductor, so 4:sw_1
    // appears twice in the ID. The side also appears twice: once for the review, before the
    // endpoint kind, and once for the endpoint, at the end.
    const auto endpoint = ConductorEndpointReference::singleWire(QStringLiteral("sw_1"), CableSide::b);
    EXPECT_EQ(EngineeringReview::stableIdFor(QStringLiteral("C"),
                                             EngineeringReviewSource::singleWire(QStringLiteral("sw_1")),
                                             endpoint, CableSide::b),
              QStringLiteral("review:21:10:singleWire0:4:sw_11:C1:b10:singleWire4:sw_14:sw_11:b"));
}

TEST(EngineeringReview, IdsCountUtf16CodeUnitsOfNonAsciiText) {
    const QString run = QString::fromUtf16(u"Kabel-\u00C4");   // 7 units
    const QString wire = QString::fromUtf16(u"ader\U0001F600");  // 6 units
    const auto source = EngineeringReviewSource::cableCore(run, wire);
    // The owner, which is the run, comes before the wire. The emoji counts as two units, so "ader"
    // plus the emoji has the prefix 6, not 5.
    EXPECT_EQ(source.stableKey(), QString::fromUtf16(u"9:cableCore7:Kabel-\u00C46:ader\U0001F600"));

    const auto endpoint = ConductorEndpointReference::cableCore(run, wire, CableSide::b);
    // The prefixes stay in UTF-16 units even though the ID is compared as UTF-8 below: the run
    // name takes 8 bytes there but keeps the prefix 7. The source key counts 11 + 9 + 8 = 28
    // units. The byte literal is split after some hex escapes because a following digit, such as
    // the 6 in 6:ader, would otherwise be read as part of the escape.
    const QString id = EngineeringReview::stableIdFor(QString::fromUtf16(u"CODE_\u00E9"), source,
                                                      endpoint, CableSide::b);
    // The exact bytes that a project file stores.
    EXPECT_EQ(id.toUtf8(),
              QByteArray("review:28:9:cableCore7:Kabel-\xC3\x84" "6:ader\xF0\x9F\x98\x80"
                         "6:CODE_\xC3\xA9" "1:b8:cableRun7:Kabel-\xC3\x84" "6:ader\xF0\x9F\x98\x80"
                         "1:b"));

    // Passing the ID back in makes the constructor compare it with its own derivation, so this
    // also shows that non-ASCII text survives the check.
    const EngineeringReview review(QString::fromUtf16(u"CODE_\u00E9"), source,
                                   QStringLiteral("Explained."), Status::unresolved,
                                   {.endpoint = endpoint, .side = CableSide::b, .id = id});
    EXPECT_EQ(review.id(), id);
}

TEST(EngineeringReview, LengthPrefixesKeepDifferentPartsApart) {
    // Plain joining of owner and object would give "abc" for both sources: "ab" + "c" here and "a"
    // + "bc" below. The prefixes turn them into 2:ab1:c and 1:a2:bc.
    const auto ab = EngineeringReviewSource::fromParts(SourceKind::cableCore, QStringLiteral("c"),
                                                       QStringLiteral("ab"));
    const auto a = EngineeringReviewSource::fromParts(SourceKind::cableCore, QStringLiteral("bc"),
                                                      QStringLiteral("a"));
    EXPECT_EQ(ab.stableKey(), QStringLiteral("9:cableCore2:ab1:c"));
    EXPECT_EQ(a.stableKey(), QStringLiteral("9:cableCore1:a2:bc"));
    EXPECT_NE(ab, a);
}

TEST(EngineeringReview, SourcesFromPartsFollowTheOwnerRules) {
    // fromParts takes the object before the owner, while the cableCore factory takes the run,
    // which is the owner, before the wire. Swapping them compiles, as both are strings. The spaces
    // around the IDs are kept.
    const auto core = EngineeringReviewSource::fromParts(SourceKind::cableCore, QStringLiteral(" w "),
                                                         QStringLiteral(" r "));
    EXPECT_EQ(core.kind(), SourceKind::cableCore);
    EXPECT_EQ(core.objectId(), QStringLiteral(" w "));
    EXPECT_EQ(core.ownerId(), QStringLiteral(" r "));
    EXPECT_EQ(core, EngineeringReviewSource::cableCore(QStringLiteral(" r "), QStringLiteral(" w ")));
    EXPECT_EQ(hashValue(core),
              hashValue(EngineeringReviewSource::cableCore(QStringLiteral(" r "), QStringLiteral(" w "))));
    EXPECT_EQ(EngineeringReviewSource::singleWire(QStringLiteral("sw")),
              EngineeringReviewSource::fromParts(SourceKind::singleWire, QStringLiteral("sw")));
    // The kind is part of the identity, so a connector and a wire that share the ID x stay
    // distinct.
    EXPECT_NE(EngineeringReviewSource::fromParts(SourceKind::connector, QStringLiteral("x")),
              EngineeringReviewSource::fromParts(SourceKind::singleWire, QStringLiteral("x")));

    const QString blank = QStringLiteral("Must not be blank.");
    struct Case {
        SourceKind kind;
        QString objectId;
        std::optional<QString> ownerId;
        QString name;
        QString message;
        QString value;
    };
    // Each row breaks one rule and names the field, message and offending value expected in the
    // error. Cores and splices need an owner, connectors and the project refuse one, and a
    // project's object ID must be exactly "project", with case respected.
    const std::vector<Case> cases{
        {SourceKind::cableRun, QStringLiteral(" "), std::nullopt, QStringLiteral("objectId"), blank,
         QStringLiteral("\" \"")},
        // Blank owner fails before the owner rule.
        {SourceKind::connector, QStringLiteral("x"), QStringLiteral("  "), QStringLiteral("ownerId"), blank,
         QStringLiteral("\"  \"")},
        {SourceKind::cableCore, QStringLiteral("w"), std::nullopt, QStringLiteral("ownerId"),
         QStringLiteral("This source kind requires an owner ID."), QStringLiteral("null")},
        {SourceKind::electricalSplice, QStringLiteral("s"), std::nullopt, QStringLiteral("ownerId"),
         QStringLiteral("This source kind requires an owner ID."), QStringLiteral("null")},
        {SourceKind::connector, QStringLiteral("x"), QStringLiteral("r"), QStringLiteral("ownerId"),
         QStringLiteral("This source kind does not accept an owner ID."), QStringLiteral("\"r\"")},
        {SourceKind::project, QStringLiteral("project"), QStringLiteral("r"), QStringLiteral("ownerId"),
         QStringLiteral("This source kind does not accept an owner ID."), QStringLiteral("\"r\"")},
        {SourceKind::project, QStringLiteral("Project"), std::nullopt, QStringLiteral("objectId"),
         QStringLiteral("Must be \"project\"."), QStringLiteral("\"Project\"")},
    };
    // The object ID is printed on failure to help tell which row went wrong.
    for (const Case& c : cases)
        EXPECT_TRUE(raisesArgumentError(
            [&] { EngineeringReviewSource::fromParts(c.kind, c.objectId, c.ownerId); }, c.name,
            c.message, c.value))
            << c.objectId.toStdString();

    // Both arguments are blank here and the wire is the one reported, so the factory checks it
    // before the run. The error names the factory's own parameter, wireId, and not objectId.
    EXPECT_TRUE(raisesArgumentError(
        [] { EngineeringReviewSource::cableCore(QStringLiteral(" "), QString()); },
        QStringLiteral("wireId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { EngineeringReviewSource::cableCore(QStringLiteral("\t"), QStringLiteral("w")); },
        QStringLiteral("cableRunId"), blank, QStringLiteral("\"\t\"")));
    // U+2003 is a wide Unicode space, so blank covers more than ASCII spaces and tabs.
    EXPECT_TRUE(raisesArgumentError(
        [] { EngineeringReviewSource::singleWire(QString::fromUtf16(u"\u2003")); },
        QStringLiteral("singleWireId"), blank));
}

TEST(EngineeringReview, SameFindingGivesTheSameIdWhateverTheExplanation) {
    const auto source = EngineeringReviewSource::cableCore(QStringLiteral("run"), QStringLiteral("w"));
    // The two reviews differ in explanation and status yet share an ID. They are still unequal,
    // because equality looks beyond the ID.
    const EngineeringReview first(ambiguousShieldCode, source, QStringLiteral("One."), Status::unresolved,
                                  {.side = CableSide::a});
    const EngineeringReview second(ambiguousShieldCode, source, QStringLiteral("Two."), Status::resolved,
                                   {.side = CableSide::a});
    EXPECT_EQ(first.id(), second.id());
    EXPECT_EQ(first.id(), EngineeringReview::stableIdFor(ambiguousShieldCode, source, std::nullopt, CableSide::a));
    EXPECT_NE(first, second);
    // Leaving out the side does change the ID: its part becomes 0: instead of 1:a.
    EXPECT_NE(first.id(),
              EngineeringReview(ambiguousShieldCode, source, QStringLiteral("One."), Status::unresolved).id());
}

TEST(EngineeringReview, ChecksItsFieldsInOrder) {
    const auto source = runSource(QStringLiteral("run"));
    const auto endpointB =
        ConductorEndpointReference::cableCore(QStringLiteral("run"), QStringLiteral("w"), CableSide::b);
    const QString blank = QStringLiteral("Must not be blank.");

    // The explanation is empty too, but the code is checked first. The cases below go on in
    // checking order: explanation, endpoint parts, side and finally the ID.
    EXPECT_TRUE(raisesArgumentError(
        [&] { EngineeringReview(QStringLiteral(" "), source, QString(), Status::unresolved); },
        QStringLiteral("code"), blank, QStringLiteral("\" \"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { EngineeringReview(QStringLiteral("C"), source, QString(), Status::unresolved); },
        QStringLiteral("explanation"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // A legacy endpoint carries an empty member ID, which a review does not accept. The
            // wrong ID is there to show that the endpoint is checked before it.
            EngineeringReview(QStringLiteral("C"), source, QStringLiteral("E"), Status::unresolved,
                              {.endpoint = ConductorEndpointReference::legacy(QStringLiteral("w")),
                               .id = QStringLiteral("wrong")});
        },
        QStringLiteral("endpoint.memberId"), blank, QStringLiteral("\"\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            EngineeringReview(QStringLiteral("C"), source, QStringLiteral("E"), Status::unresolved,
                              {.endpoint = ConductorEndpointReference::cableCore(
                                   QStringLiteral("run"), QStringLiteral(" "), CableSide::a)});
        },
        QStringLiteral("endpoint.conductorId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // The endpoint is on side b while the review says a. The ID is wrong as well, but the
            // side mismatch is reported first.
            EngineeringReview(QStringLiteral("C"), source, QStringLiteral("E"), Status::unresolved,
                              {.endpoint = endpointB, .side = CableSide::a, .id = QStringLiteral("x")});
        },
        QStringLiteral("side"), QStringLiteral("Must match the qualified endpoint side."),
        QStringLiteral("CableSide.a")));

    // Without a side the endpoint alone is enough and the side part stays empty.
    const EngineeringReview review(QStringLiteral("C"), source, QStringLiteral("E"),
                                   Status::acknowledged, {.endpoint = endpointB});
    // After the code 1:C comes 0: for the side that was not given, although the endpoint's own
    // side b still closes the ID. The side is not filled in from the endpoint.
    EXPECT_EQ(review.id(), QStringLiteral("review:17:8:cableRun0:3:run1:C0:8:cableRun3:run1:w1:b"));
    EXPECT_EQ(review.side(), std::nullopt);
    EXPECT_EQ(review.endpoint(), endpointB);
}

TEST(EngineeringReview, AStoredIdMustEqualTheDerivedOneExactly) {
    const auto source = runSource(QStringLiteral("run"));
    const QString derived = EngineeringReview::stableIdFor(QStringLiteral("C"), source);
    // Giving the derived ID or leaving it out leads to equal reviews.
    const EngineeringReview stored(QStringLiteral("C"), source, QStringLiteral("E"),
                                   Status::resolved, {.id = derived});
    EXPECT_EQ(stored.id(), derived);
    EXPECT_EQ(stored, EngineeringReview(QStringLiteral("C"), source, QStringLiteral("E"), Status::resolved));

    QString shorterPrefix = derived;
    // Only the first letter changes case here; the length stays the same, so this tests an exact,
    // case-sensitive match.
    shorterPrefix.replace(0, 7, QStringLiteral("Review:"));
    // The other variants add a trailing space, cut off the last character and alter the count of
    // the source key from 17 to 18. The last one works on a copy because replace changes the
    // string in place.
    for (const QString& wrong : {shorterPrefix, derived + u' ', derived.chopped(1),
                                 QString(derived).replace(QStringLiteral("17:"), QStringLiteral("18:"))}) {
        EXPECT_TRUE(raisesArgumentError(
            [&] {
                EngineeringReview(QStringLiteral("C"), source, QStringLiteral("E"), Status::resolved,
                                  {.id = wrong});
            },
            QStringLiteral("id"), QStringLiteral("Does not match review identity."),
            u'"' + wrong + u'"'))
            << wrong.toStdString();
    }
}

TEST(EngineeringReview, CopiesKeepTheIdentityAndCheckAgain) {
    const auto source = EngineeringReviewSource::cableCore(QStringLiteral("run"), QStringLiteral("w"));
    const auto endpoint =
        ConductorEndpointReference::cableCore(QStringLiteral("run"), QStringLiteral("w"), CableSide::a);
    const EngineeringReview review(ambiguousShieldCode, source, QStringLiteral("Check the shield."),
                                   Status::unresolved, {.endpoint = endpoint, .side = CableSide::a});
    // Only the status is given, so the code, source, endpoint, side and explanation must come from
    // the original, and with them the same ID.
    const EngineeringReview acknowledged = review.copyWith({.status = Status::acknowledged});
    EXPECT_EQ(acknowledged.id(), review.id());
    EXPECT_EQ(acknowledged.source(), source);
    EXPECT_EQ(acknowledged.code(), ambiguousShieldCode);
    EXPECT_EQ(acknowledged.endpoint(), endpoint);
    EXPECT_EQ(acknowledged.side(), CableSide::a);
    EXPECT_EQ(acknowledged.explanation(), QStringLiteral("Check the shield."));
    EXPECT_EQ(acknowledged.status(), Status::acknowledged);
    EXPECT_NE(acknowledged, review);
    // Going back to the first status gives a review equal to the original, so a copy leaves no
    // trace of the step between.
    EXPECT_EQ(acknowledged.copyWith({.status = Status::unresolved}), review);
    EXPECT_EQ(hashValue(acknowledged.copyWith({.status = Status::unresolved})), hashValue(review));
    EXPECT_EQ(review.copyWith({.explanation = QStringLiteral("New.")}).explanation(),
              QStringLiteral("New."));
    EXPECT_TRUE(raisesArgumentError([&] { review.copyWith({.explanation = QStringLiteral(" ")}); },
                                    QStringLiteral("explanation"),
                                    QStringLiteral("Must not be blank.")));
}

}  // namespace
}  // namespace veltrion
