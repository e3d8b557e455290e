/*
 * Exercises connectors as values: the type catalogue, the connector with its cavities and
 * contacts, and the backshell and boot. Changes go through copies that keep the id, so the
 * original connector stays as it was and the checks on ids and endpoints run again on the new one.
 * Ids are either given or drawn from a numbered allocator that outlives a single object. Expected
 * ids such as connector_1 therefore hold only when numbering starts afresh for each test.
 */
#include "models/connector.h"

#include "models/stable_id_allocator.h"
#include "support/error_matchers.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

// Contacts made with the same id compare equal, since the specification is the default one. Tests
// use this to check that a contact stayed in its cavity. An empty or blank id throws.
ConnectorContact contact(const QString& id) {
    return ConnectorContact(ContactSpecification(), {.id = id});
}

// The id argument replaces any id in the options, and the designation is built from it, so id 2
// gives "pos 2". The options are taken by value so that they can be changed and moved on.
ConnectorCavity cavity(const QString& id, ConnectorCavityOptions options = {}) {
    options.id = id;
    return ConnectorCavity(QStringLiteral("pos ") + id, std::move(options));
}

TEST(ConnectorType, CatalogueHoldsSeventeenDistinctTypesInOrder) {
    const auto& catalogue = connectorTypeCatalogue();
    // The size is asserted first, because the checks below index into the catalogue and would
    // otherwise read past its end.
    ASSERT_EQ(catalogue.size(), 17u);
    EXPECT_EQ(catalogue.front().label(), QStringLiteral("Generic circular"));
    EXPECT_EQ(catalogue[5].label(), QStringLiteral("D-Sub"));
    EXPECT_EQ(catalogue[5].family(), ConnectorFamily::dSub);
    EXPECT_EQ(catalogue[5].variant(), ConnectorVariant::generic);
    EXPECT_EQ(catalogue[11].label(), QStringLiteral("Low voltage socket"));
    EXPECT_EQ(catalogue[12].variant(), ConnectorVariant::plug);
    EXPECT_EQ(catalogue[14].family(), ConnectorFamily::industrialCircular);
    EXPECT_EQ(catalogue.back().label(), QStringLiteral("IEC appliance connector"));
    EXPECT_EQ(catalogue.back().variant(), ConnectorVariant::appliance);
    // Family and variant together identify a type. A repeated pair would shrink the set below 17.
    std::set<std::pair<ConnectorFamily, ConnectorVariant>> pairs;
    std::set<std::size_t> hashes;
    for (const ConnectorType& type : catalogue) {
        pairs.insert({type.family(), type.variant()});
        hashes.insert(hashValue(type));
    }
    EXPECT_EQ(pairs.size(), 17u);
    // This asks for more than a hash must promise, since unequal values may share a hash. A change
    // to the hash or the catalogue can therefore fail here while equality still works.
    EXPECT_EQ(hashes.size(), 17u);
    // Every variant is used by exactly one entry.
    EXPECT_EQ(enumCount<ConnectorVariant>(), 17u);
    EXPECT_EQ(enumCount<ConnectorFamily>(), 8u);
}

TEST(Connector, ReferenceAloneGivesTheDefaults) {
    const Connector connector(QStringLiteral("X1"));
    EXPECT_EQ(connector.id(), QStringLiteral("connector_1"));
    EXPECT_EQ(connector.reference(), QStringLiteral("X1"));
    EXPECT_EQ(connector.type().label(), QStringLiteral("Generic rectangular"));
    // The default type is the second catalogue entry, not the first, so reordering the catalogue
    // would break this check.
    EXPECT_EQ(connector.type(), connectorTypeCatalogue()[1]);
    EXPECT_TRUE(connector.cavities().empty());
    EXPECT_FALSE(connector.backshell());
    EXPECT_FALSE(connector.boot());
}

TEST(Connector, CavityIdsContactIdsAndEndpointsMustBeUnique) {
    const QString cavities = QStringLiteral("cavities");
    const QString cavityMessage = QStringLiteral("Connector cavity IDs must be unique.");
    const QString contactMessage =
        QStringLiteral("Connector Contact IDs must be unique within a connector.");
    const QString endpointMessage =
        QStringLiteral("An endpoint may be assigned to at most one cavity per connector.");

    EXPECT_NO_THROW(Connector("X1", {.cavities = {cavity("1"), cavity("2")}}));
    // Besides argument name and message, this checks the text of the rejected value: the whole
    // cavity list, with null for the parts a cavity does not have.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            Connector("X1", {.cavities = {cavity("1"), cavity("1")}});
        },
        cavities, cavityMessage,
        QStringLiteral(
            "[ConnectorCavity(1, pos 1, null, null), ConnectorCavity(1, pos 1, null, null)]")));
    // The cavity ids differ here, so the repeated contact id is what fails. Contact ids are
    // compared across the cavities of a connector.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            Connector("X1", {.cavities = {cavity("1", {.contact = contact("k")}),
                                          cavity("2", {.contact = contact("k")})}});
        },
        cavities, contactMessage));
    // The cavity message wins when both repeat.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            Connector("X1", {.cavities = {cavity("1", {.contact = contact("k")}),
                                          cavity("1", {.contact = contact("k")})}});
        },
        cavities, cavityMessage));

    // Same run and same core, but different sides: these are two distinct endpoints.
    const auto onA = ConductorEndpointReference::cableCore("run", "w1", CableSide::a);
    const auto onB = ConductorEndpointReference::cableCore("run", "w1", CableSide::b);
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            Connector("X1", {.cavities = {cavity("1", {.endpoint = onA}),
                                          cavity("2", {.endpoint = onA})}});
        },
        cavities, endpointMessage));
    // Both ends of one core may sit in the same connector, as in a loop back to it, because
    // uniqueness is judged by the whole endpoint and not by the conductor.
    EXPECT_NO_THROW(Connector(
        "X1", {.cavities = {cavity("1", {.endpoint = onA}), cavity("2", {.endpoint = onB})}}));
}

TEST(Connector, FailedConstructionStillReservesItsId) {
    // The id is reserved before the cavities are checked, and the exception does not give it back.
    // The next generated id therefore skips connector_1.
    EXPECT_THROW(Connector("X1", {.id = QStringLiteral("connector_1"),
                                  .cavities = {cavity("1"), cavity("1")}}),
                 ArgumentError);
    EXPECT_TRUE(Connector::ids().isReserved(QStringLiteral("connector_1")));
    EXPECT_EQ(Connector("X2").id(), QStringLiteral("connector_2"));
}

TEST(ConnectorCavity, EndpointWinsOverWireId) {
    const auto endpoint = ConductorEndpointReference::singleWire("sw", CableSide::b);
    // The wire id is a fallback for cavities without an endpoint. When both are given, w9 is
    // ignored.
    EXPECT_EQ(
        ConnectorCavity("1", {.endpoint = endpoint, .wireId = QStringLiteral("w9")}).endpoint(),
        endpoint);
    // With a wire id alone, the cavity gets a legacy reference made from that id.
    const ConnectorCavity legacy("1", {.wireId = QStringLiteral("w9")});
    EXPECT_EQ(legacy.endpoint(), ConductorEndpointReference::legacy("w9"));
    // The temporary cavity above already used number 1, although it is gone by now.
    EXPECT_EQ(legacy.id(), QStringLiteral("connector_cavity_2"));
    EXPECT_FALSE(ConnectorCavity("2").endpoint());
}

TEST(Connector, CopyWithKeepsOrClearsBackshellAndBoot) {
    const Connector connector("X1", {.cavities = {cavity("1")},
                                     .backshell = ConnectorBackshell(30),
                                     .boot = ConnectorBoot(12)});
    const Connector same = connector.copyWith();
    EXPECT_EQ(same, connector);
    EXPECT_EQ(hashValue(same), hashValue(connector));
    EXPECT_EQ(same.id(), connector.id());
    EXPECT_EQ(same.backshell(), connector.backshell());

    // Options of a copy have three states: a field left out keeps the old part, an explicit
    // nullopt removes it, and a value replaces it. Treating the first two alike would drop the
    // backshell on unrelated edits.
    const Connector bare = connector.copyWith({.backshell = std::nullopt});
    EXPECT_FALSE(bare.backshell());
    EXPECT_EQ(bare.boot(), connector.boot());
    EXPECT_NE(bare, connector);

    const Connector noBoot = connector.copyWith({.boot = std::nullopt});
    EXPECT_FALSE(noBoot.boot());
    EXPECT_TRUE(noBoot.backshell());

    // Copying the backshell with a new length keeps its id, so the longer connector still refers
    // to the same part: 30 becomes 40 under one id.
    const Connector longer = connector.copyWith(
        {.reference = QStringLiteral("X2"), .backshell = connector.backshell()->copyWith(40)});
    EXPECT_EQ(longer.reference(), QStringLiteral("X2"));
    EXPECT_EQ(longer.backshell()->id(), connector.backshell()->id());
    EXPECT_EQ(longer.backshell()->lengthMm(), 40.0);

    const Connector typed = connector.copyWith({.type = connectorTypeCatalogue()[10]});
    EXPECT_EQ(typed.type().label(), QStringLiteral("HDMI"));
    EXPECT_NE(typed, connector);
    // Copies run the checks again.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            connector.copyWith({.cavities = std::vector{cavity("1"), cavity("1")}});
        },
        QStringLiteral("cavities"), QStringLiteral("Connector cavity IDs must be unique.")));
}

TEST(Connector, EqualityLooksAtEveryField) {
    const auto endpoint = ConductorEndpointReference::cableCore("run", "w1", CableSide::a);
    // Every id is fixed, so two builds differ in nothing but the arguments passed in. Generated
    // ids would add a difference of their own.
    const auto build = [&](const QString& designation, std::optional<ConductorEndpointReference> e,
                           ContactSpecificationOptions spec) {
        return Connector(
            "X1", {.id = QStringLiteral("c"),
                   .cavities = {ConnectorCavity(
                       designation, {.id = QStringLiteral("cav"),
                                     .endpoint = e,
                                     .contact = ConnectorContact(ContactSpecification(spec),
                                                                 {.id = QStringLiteral("k")})})},
                   .boot = ConnectorBoot(5, {.id = QStringLiteral("b")})});
    };
    const Connector base = build("1", endpoint, {.minimumCrossSectionMm2 = 0.5});
    EXPECT_EQ(base, build("1", endpoint, {.minimumCrossSectionMm2 = 0.5}));
    EXPECT_EQ(hashValue(base), hashValue(build("1", endpoint, {.minimumCrossSectionMm2 = 0.5})));
    EXPECT_NE(base, build("2", endpoint, {.minimumCrossSectionMm2 = 0.5}));
    EXPECT_NE(base, build("1", std::nullopt, {.minimumCrossSectionMm2 = 0.5}));
    EXPECT_NE(base, build("1", endpoint, {.minimumCrossSectionMm2 = 0.75}));
    // The same number in the other bound must not compare equal: 0.5 as a minimum is a different
    // requirement from 0.5 as a maximum.
    EXPECT_NE(base, build("1", endpoint, {.maximumCrossSectionMm2 = 0.5}));
    EXPECT_NE(base, build("1", endpoint,
                          {.technology = ContactTechnology::crimp, .minimumCrossSectionMm2 = 0.5}));
    // The boot keeps id b and changes its length from 5 to 6, so comparing boots by id alone would
    // miss it.
    EXPECT_NE(base, base.copyWith({.boot = ConnectorBoot(6, {.id = QStringLiteral("b")})}));
}

TEST(Connector, AssignWireToCavityMovesTheWire) {
    // Wire w1 occurs twice: as a legacy reference in cavity 1 and as a core end at side B in
    // cavity 3. Cavity 4 holds another wire and must come through unchanged.
    const Connector connector(
        "X1", {.cavities = {cavity("1", {.contact = contact("k1"), .wireId = QStringLiteral("w1")}),
                            cavity("2", {.contact = contact("k2")}),
                            cavity("3", {.endpoint = ConductorEndpointReference::cableCore(
                                             "run", "w1", CableSide::b)}),
                            cavity("4", {.wireId = QStringLiteral("w2")})}});
    // First takes w1 out wherever its conductor id appears, then puts it into cavity 2. Without
    // the first step the wire would be left in its old cavities as well.
    const Connector moved = connector.assignWireToCavity("2", QStringLiteral("w1"));
    EXPECT_EQ(moved.id(), connector.id());
    ASSERT_EQ(moved.cavities().size(), 4u);
    EXPECT_FALSE(moved.cavities()[0].endpoint());
    // The contact belongs to the cavity and does not travel with the wire: k1 stays in cavity 1
    // and k2 in cavity 2.
    EXPECT_EQ(moved.cavities()[0].contact(), contact("k1"));
    // The wire arrives as a legacy reference, because the method is given a wire id and no run or
    // side.
    EXPECT_EQ(moved.cavities()[1].endpoint(), ConductorEndpointReference::legacy("w1"));
    EXPECT_EQ(moved.cavities()[1].contact(), contact("k2"));
    EXPECT_EQ(moved.cavities()[1].id(), QStringLiteral("2"));
    EXPECT_EQ(moved.cavities()[1].designation(), QStringLiteral("pos 2"));
    // Any endpoint of that wire is taken out, whatever its run and side.
    EXPECT_FALSE(moved.cavities()[2].endpoint());
    EXPECT_EQ(moved.cavities()[3], connector.cavities()[3]);

    // Clearing touches the named cavity and nothing else. Cavity 3 keeps its end of w1, unlike
    // when the wire is moved.
    const Connector cleared = connector.assignWireToCavity("1", std::nullopt);
    EXPECT_FALSE(cleared.cavities()[0].endpoint());
    EXPECT_EQ(cleared.cavities()[2], connector.cavities()[2]);
    EXPECT_EQ(cleared.cavities()[3], connector.cavities()[3]);

    EXPECT_TRUE(raisesArgumentError(
        [&] { connector.assignWireToCavity("9", QStringLiteral("w1")); },
        QStringLiteral("cavityId"), QStringLiteral("Unknown cavity ID."), QStringLiteral("\"9\"")));
}

TEST(Connector, AssignEndpointToCavityLeavesOtherCavitiesAlone) {
    const auto endpoint = ConductorEndpointReference::cableCore("run", "w1", CableSide::a);
    const Connector connector("X1",
                              {.cavities = {cavity("1", {.endpoint = endpoint}), cavity("2")}});
    // Assigning an endpoint does not move it. Cavity 1 would still hold it, so the copy has it
    // twice and the uniqueness check throws. A caller has to clear the old cavity first.
    EXPECT_TRUE(raisesArgumentError(
        [&] { connector.assignEndpointToCavity("2", endpoint); }, QStringLiteral("cavities"),
        QStringLiteral("An endpoint may be assigned to at most one cavity per connector.")));
    const Connector cleared = connector.assignEndpointToCavity("1", std::nullopt);
    EXPECT_FALSE(cleared.cavities()[0].endpoint());
    const auto other = ConductorEndpointReference::singleWire("sw", CableSide::a);
    const Connector assigned = connector.assignEndpointToCavity("2", other);
    EXPECT_EQ(assigned.cavities()[0].endpoint(), endpoint);
    EXPECT_EQ(assigned.cavities()[1].endpoint(), other);
    // An empty id gets no special treatment: no cavity has it, so it is reported as unknown.
    EXPECT_TRUE(raisesArgumentError([&] { connector.assignEndpointToCavity("", other); },
                                    QStringLiteral("cavityId"),
                                    QStringLiteral("Unknown cavity ID.")));
}

TEST(Connector, ClearEndpointsWhereDropsMatchingEndpoints) {
    const Connector connector(
        "X1", {.cavities = {cavity("1", {.contact = contact("k"), .wireId = QStringLiteral("w1")}),
                            cavity("2", {.wireId = QStringLiteral("w2")}), cavity("3")}});
    // The predicate sees the endpoint, and a legacy reference carries its wire id as conductor id,
    // so w1 matches. Cavity 3 has no endpoint and passes through as it is, and the contact in
    // cavity 1 stays.
    const Connector cleared = connector.clearEndpointsWhere(
        [](const ConductorEndpointReference& e) { return e.conductorId == QStringLiteral("w1"); });
    EXPECT_FALSE(cleared.cavities()[0].endpoint());
    EXPECT_EQ(cleared.cavities()[0].contact(), contact("k"));
    EXPECT_EQ(cleared.cavities()[1], connector.cavities()[1]);
    EXPECT_EQ(cleared.cavities()[2], connector.cavities()[2]);
    // When nothing matches, the result equals the original, so callers can compare the two to see
    // whether anything changed.
    EXPECT_EQ(connector.clearEndpointsWhere([](const auto&) { return false; }), connector);
}

TEST(ContactSpecification, ChecksCrossSectionBounds) {
    const QString minimum = QStringLiteral("minimumCrossSectionMm2");
    const QString positive = QStringLiteral("Must be finite and greater than zero.");
    const ContactSpecification defaults;
    EXPECT_EQ(defaults.technicalDescription(), QString());
    EXPECT_EQ(defaults.technology(), ContactTechnology::unspecified);
    EXPECT_EQ(defaults.interfaceForm(), ContactInterfaceForm::unspecified);
    EXPECT_FALSE(defaults.minimumCrossSectionMm2());
    EXPECT_FALSE(defaults.maximumCrossSectionMm2());

    // The bounds may be equal: 0.5 to 0.5 describes a single cross-section.
    EXPECT_NO_THROW(
        ContactSpecification({.minimumCrossSectionMm2 = 0.5, .maximumCrossSectionMm2 = 0.5}));
    // Each bound is fine by itself, but 1.5 is above 1.0. The error names the minimum and not the
    // maximum.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            ContactSpecification({.minimumCrossSectionMm2 = 1.5, .maximumCrossSectionMm2 = 1.0});
        },
        minimum, QStringLiteral("Must not exceed maximumCrossSectionMm2."), QStringLiteral("1.5")));
    // Zero is refused along with negative and infinite values. A bound that does not apply has to
    // be left out.
    EXPECT_TRUE(raisesArgumentError([] { ContactSpecification({.minimumCrossSectionMm2 = 0}); },
                                    minimum, positive, QStringLiteral("0.0")));
    EXPECT_TRUE(raisesArgumentError([] { ContactSpecification({.minimumCrossSectionMm2 = inf}); },
                                    minimum, positive, QStringLiteral("Infinity")));
    // The minimum is checked before the maximum.
    EXPECT_TRUE(raisesArgumentError(
        [] { ContactSpecification({.minimumCrossSectionMm2 = -1, .maximumCrossSectionMm2 = -2}); },
        minimum, positive));
    EXPECT_TRUE(raisesArgumentError([] { ContactSpecification({.maximumCrossSectionMm2 = -2}); },
                                    QStringLiteral("maximumCrossSectionMm2"), positive));
}

TEST(ConnectorContact, GivenIdsMustNotBeBlankAndStayUntrimmed) {
    // Blank means empty after trimming, so three spaces are refused just like an empty text.
    EXPECT_TRUE(raisesArgumentError([] { ConnectorContact::resolveId(QStringLiteral("   ")); },
                                    QStringLiteral("id"), QStringLiteral("Must not be blank."),
                                    QStringLiteral("\"   \"")));
    EXPECT_TRUE(raisesArgumentError([] { contact(QStringLiteral("")); }, QStringLiteral("id"),
                                    QStringLiteral("Must not be blank.")));
    // Trimming serves the blank check alone. The id is stored and reserved with its spaces, so "
    // k1 " and "k1" are different ids.
    EXPECT_EQ(contact(QStringLiteral(" k1 ")).id(), QStringLiteral(" k1 "));
    EXPECT_TRUE(ConnectorContact::ids().isReserved(QStringLiteral(" k1 ")));
    // Still number 1: neither the rejected ids nor the given one used up a generated number.
    EXPECT_EQ(ConnectorContact::resolveId(std::nullopt), QStringLiteral("connector_contact_1"));

    const ConnectorContact original(
        ContactSpecification({.technicalDescription = QStringLiteral("A")}));
    // The copy takes a complete specification in place of the old one and keeps the contact id.
    const ConnectorContact changed =
        original.copyWith(ContactSpecification({.interfaceForm = ContactInterfaceForm::pin}));
    EXPECT_EQ(changed.id(), original.id());
    EXPECT_EQ(changed.specification().interfaceForm(), ContactInterfaceForm::pin);
    EXPECT_NE(changed, original);
    EXPECT_EQ(original.copyWith(original.specification()), original);
}

TEST(ConnectorBackshellAndBoot, LengthMustBeFiniteAndPositive) {
    const QString message = QStringLiteral("Must be finite and greater than 0");
    EXPECT_TRUE(raisesArgumentError([] { ConnectorBoot(0); }, QStringLiteral("lengthMm"), message,
                                    QStringLiteral("0.0")));
    // The braces matter: with parentheses this statement would declare a variable named inf
    // instead of building a backshell.
    EXPECT_TRUE(
        raisesArgumentError([] { ConnectorBackshell{inf}; }, QStringLiteral("lengthMm"), message));
    const ConnectorBoot boot(10);
    // Number 2, because the refused boot of length 0 had already drawn number 1. The id is taken
    // before the length is checked.
    EXPECT_EQ(boot.id(), QStringLiteral("connector_boot_2"));
    EXPECT_TRUE(
        raisesArgumentError([&] { boot.copyWith(-1); }, QStringLiteral("lengthMm"), message));
    // An unchanged length gives an equal boot, which also means that the copy did not draw a new
    // id.
    EXPECT_EQ(boot.copyWith(10), boot);
    EXPECT_EQ(hashValue(boot.copyWith(10)), hashValue(boot));
    const ConnectorBackshell backshell(20, {.id = QStringLiteral("bs")});
    EXPECT_EQ(backshell.id(), QStringLiteral("bs"));
    EXPECT_NE(backshell.copyWith(21), backshell);
}

}  // namespace
}  // namespace veltrion
