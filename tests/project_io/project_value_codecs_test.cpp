/*
 * Checks how typed readers pull values out of parsed project JSON, and which error a malformed
 * value raises. A typical case parses a short text, passes it with a path to a require or optional
 * reader or to a fromJson, then compares the result, or else the path, message and offending value
 * of the error. Later cases move from single members to colours and identified values, which are
 * also written back so that member order can be compared as text. Several inputs hold two faults
 * at once, so the order of checks inside a reader is part of what is fixed here.
 */
#include "project_io/project_value_codecs.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;


// Returns the document by value. Readers such as requireObject hand back a reference into their
// argument, so keep the result in a named variable when that reference is used later.
ordered_json parsed(std::u16string_view text) { return parseProjectJson(text); }

// A member that is present but of the wrong kind is reported at its own path, and null counts as
// present. A missing member has no place in the document, so the error points at the object that
// should hold it.
TEST(ProjectValueReaders, MissingMembersAtTheObjectWrongOnesAtTheMember) {
    const ordered_json nullId = parsed(u"{\"id\":null}");
    EXPECT_TRUE(raisesProjectFileError([&] { requireString(nullId, "id", runPath); }, invalid,
                                       runPath + QStringLiteral(".id"), QStringLiteral("Expected a string."),
                                       ordered_json(nullptr)));
    const ordered_json empty = ordered_json::object();
    const QString missing = QStringLiteral("Missing required field \"id\".");
    // The reported value is null here and also for {"id":null} above, so only the path and the
    // message tell the two faults apart.
    EXPECT_TRUE(raisesProjectFileError([&] { requireString(empty, "id", runPath); }, invalid, runPath, missing,
                                       ordered_json(nullptr)));
    EXPECT_TRUE(raisesProjectFileError([&] { requireBool(empty, "id", runPath); }, invalid, runPath, missing));
    EXPECT_TRUE(raisesProjectFileError([&] { requireInt(empty, "id", runPath); }, invalid, runPath, missing));
    EXPECT_TRUE(raisesProjectFileError([&] { requireFiniteDouble(empty, "id", runPath); }, invalid, runPath, missing));

    // An empty string is a real value and is returned as such. For optionalString, null and absent
    // both give nullopt, so a caller can't tell them apart.
    const ordered_json texts = parsed(u"{\"a\":\"\",\"b\":\"x\u00e9\",\"n\":null,\"i\":12}");
    EXPECT_EQ(requireString(texts, "a", runPath), QString());
    EXPECT_EQ(requireString(texts, "b", runPath), QStringLiteral("x\u00e9"));
    EXPECT_EQ(optionalString(texts, "b", runPath), QStringLiteral("x\u00e9"));
    EXPECT_EQ(optionalString(texts, "n", runPath), std::nullopt);
    EXPECT_EQ(optionalString(texts, "absent", runPath), std::nullopt);
    // Optional covers only null or absence: a number still raises. The member path is the caller's
    // path plus a dot and the key, so "$" and "i" give "$.i".
    EXPECT_TRUE(raisesProjectFileError([&] { optionalString(texts, "i", QStringLiteral("$")); }, invalid,
                                       QStringLiteral("$.i"), QStringLiteral("Expected a string or null."),
                                       ordered_json(12)));
}

TEST(ProjectValueReaders, ObjectsAndLists) {
    const ordered_json object = parsed(u"{\"k\":[1]}");
    // Comparing addresses proves that both readers return the argument itself and not a copy, so
    // the result is valid only as long as the document.
    EXPECT_EQ(&requireObject(object, runPath), &object);
    EXPECT_EQ(&requireList(object["k"], runPath), &object["k"]);
    // These readers take the value itself and no key, so the error carries the path exactly as
    // passed. The last input is a string whose text looks like an object, and it is still refused.
    for (const ordered_json& other : {parsed(u"null"), parsed(u"[]"), parsed(u"3"), parsed(u"\"{}\"")})
        EXPECT_TRUE(raisesProjectFileError([&] { requireObject(other, runPath); }, invalid, runPath,
                                           QStringLiteral("Expected an object."), other));
    for (const ordered_json& other : {parsed(u"null"), parsed(u"{}"), parsed(u"true")})
        EXPECT_TRUE(raisesProjectFileError([&] { requireList(other, runPath); }, invalid, runPath,
                                           QStringLiteral("Expected a list."), other));
}

TEST(ProjectValueReaders, BooleansAndIntegers) {
    // "big" is the largest signed 64-bit integer and "huge" is one more. "real" is a whole number
    // written with a fraction part, which makes it a floating-point value in JSON terms.
    const ordered_json values =
        parsed(u"{\"t\":true,\"one\":1,\"text\":\"true\",\"real\":3.0,\"zero\":0,\"neg\":-4,"
             u"\"big\":9223372036854775807,\"huge\":9223372036854775808,\"beyond\":1e30}");
    EXPECT_TRUE(requireBool(values, "t", runPath));
    // Nothing is coerced: neither the number 1 nor the text "true" passes as a boolean.
    for (const char* key : {"one", "text"})
        EXPECT_TRUE(raisesProjectFileError([&] { requireBool(values, key, runPath); }, invalid,
                                           runPath + u'.' + QString::fromLatin1(key),
                                           QStringLiteral("Expected a boolean."), values[key]));

    EXPECT_EQ(requireInt(values, "neg", runPath), -4);
    // The minimum is inclusive: 1 passes a minimum of 1, while 0 fails it further down.
    EXPECT_EQ(requireInt(values, "one", runPath, {.minimum = 1}), 1);
    EXPECT_EQ(requireInt(values, "big", runPath), std::numeric_limits<std::int64_t>::max());
    const QString integerMessage = QStringLiteral("Expected a valid integer.");
    // The kind decides, not the value, so 3.0 is refused although it is whole. "huge" must raise
    // as well, because a plain conversion to signed 64 bits would turn it negative. A wrong kind,
    // an overflow and a value below the minimum share one message.
    for (const char* key : {"real", "text", "huge", "beyond"})
        EXPECT_TRUE(raisesProjectFileError([&] { requireInt(values, key, runPath); }, invalid,
                                           runPath + u'.' + QString::fromLatin1(key), integerMessage,
                                           values[key]));
    EXPECT_TRUE(raisesProjectFileError([&] { requireInt(values, "zero", runPath, {.minimum = 1}); }, invalid,
                                       runPath + QStringLiteral(".zero"), integerMessage, ordered_json(0)));
}

TEST(ProjectValueReaders, FiniteDoubles) {
    const ordered_json values =
        parsed(u"{\"five\":5,\"fiveReal\":5.0,\"text\":\"5\",\"zero\":0,\"small\":0.0001,\"neg\":-0.5,"
             u"\"null\":null}");
    // Integers widen to double here, so 5 and 5.0 read the same. requireInt is stricter in the
    // other direction and refuses 3.0.
    EXPECT_EQ(requireFiniteDouble(values, "five", runPath), 5.0);
    EXPECT_EQ(requireFiniteDouble(values, "fiveReal", runPath), 5.0);
    for (const char* key : {"text", "null"})
        EXPECT_TRUE(raisesProjectFileError([&] { requireFiniteDouble(values, key, runPath); }, invalid,
                                           runPath + u'.' + QString::fromLatin1(key),
                                           QStringLiteral("Expected a number."), values[key]));

    // A number that fails a bound gets this message, while a value that is no number gets the one
    // above, so the two faults stay distinguishable.
    const QString range = QStringLiteral("Expected a finite number in range.");
    // With minimumInclusive false the bound itself is refused: 0 raises and 0.0001 passes. Leaving
    // the flag out makes the bound inclusive, so 0 passes a minimum of 0.0 below.
    const RequireFiniteDoubleOptions positive{.minimum = 0.0, .minimumInclusive = false};
    EXPECT_TRUE(raisesProjectFileError([&] { requireFiniteDouble(values, "zero", runPath, positive); },
                                       invalid, runPath + QStringLiteral(".zero"), range, ordered_json(0)));
    EXPECT_EQ(requireFiniteDouble(values, "small", runPath, positive), 0.0001);
    EXPECT_EQ(requireFiniteDouble(values, "zero", runPath, {.minimum = 0.0}), 0.0);
    EXPECT_TRUE(raisesProjectFileError([&] { requireFiniteDouble(values, "neg", runPath, {.minimum = 0.0}); },
                                       invalid, runPath + QStringLiteral(".neg"), range, ordered_json(-0.5)));
    // The same -0.5 that failed a minimum of 0.0 is accepted when no minimum is given.
    EXPECT_EQ(requireFiniteDouble(values, "neg", runPath), -0.5);

    // Documents built in code can hold what a parsed one cannot.
    ordered_json built = ordered_json::object();
    built["nan"] = std::numeric_limits<double>::quiet_NaN();
    built["inf"] = std::numeric_limits<double>::infinity();
    // Both raise the range message though no bound is set, so finiteness is checked independently
    // of the options. No expected value is passed; NaN is unequal even to itself.
    for (const char* key : {"nan", "inf"})
        EXPECT_TRUE(raisesProjectFileError([&] { requireFiniteDouble(built, key, QStringLiteral("x")); },
                                           invalid, QStringLiteral("x.") + QString::fromLatin1(key), range));
}

TEST(ProjectValueReaders, InvalidValueRaisesWithOrWithoutValue) {
    // Without a path the error has none, and without a value it reports JSON null.
    EXPECT_TRUE(raisesProjectFileError([] { invalidValue(QStringLiteral("Bad."), std::nullopt); }, invalid,
                                       std::nullopt, QStringLiteral("Bad."), ordered_json()));
    EXPECT_TRUE(raisesProjectFileError(
        [] { invalidValue(QStringLiteral("Bad."), QStringLiteral("wireEnd"), {.value = "x"}); }, invalid,
        QStringLiteral("wireEnd"), QStringLiteral("Bad."), ordered_json("x")));
}

TEST(ProjectColorV1, ReadsChecksAndWritesColours) {
    const QString path = runPath + QStringLiteral(".cable.wires[2].color");
    // The decimals are 0xFF008000 and 0xFFFFFF00. Both exceed the signed 32-bit maximum, so
    // reading them through a signed 32-bit type would break them.
    const ProjectColorV1 twoColour =
        ProjectColorV1::fromJson(parsed(u"{\"argb\":[4278222848,4294967040],\"name\":\"Green / Yellow\"}"), path);
    EXPECT_EQ(twoColour.name(), QStringLiteral("Green / Yellow"));
    EXPECT_EQ(twoColour.argb(), (std::vector<ArgbColor>{0xFF008000, 0xFFFFFF00}));
    // Members are written in a fixed order, name before argb, although the input had them the
    // other way round.
    EXPECT_EQ(encodeProjectJson(twoColour.toJson()),
              QStringLiteral("{\"name\":\"Green / Yellow\",\"argb\":[4278222848,4294967040]}"));
    const ProjectColorV1 again = ProjectColorV1::fromJson(twoColour.toJson(), path);
    EXPECT_EQ(again.name(), twoColour.name());
    EXPECT_EQ(again.argb(), twoColour.argb());
    // The lower edges are accepted: an empty name and a single value of 0.
    EXPECT_EQ(ProjectColorV1::fromJson(parsed(u"{\"name\":\"\",\"argb\":[0]}"), path).argb(),
              std::vector<ArgbColor>{0});

    // Count and range errors carry this fixed path and not the caller's. The constructor and
    // fromDomain, which are given no document path, raise with the same one in the next test.
    const QString fixed = QStringLiteral("color.argb");
    // The member path is the one expected in the error, while the outer variable of the same name
    // is what fromJson is called with.
    struct Case {
        std::u16string_view text;
        QString path;
        QString message;
        ordered_json value;
    };
    // Rows with two faults pin the order of checks: object, argb is a list, name, kind of each
    // element, then count and range. So {"name":5} complains about argb, and {"argb":[1.5]} about
    // the missing name. An absent argb is reported as a null that is no list, not as a missing
    // field. 4294967296 is 2^32, the first value past the range, and 18446744073709551615 must be
    // reported as it stands instead of wrapping to -1.
    const std::vector<Case> cases{
        {u"[]", path, QStringLiteral("Expected an object."), parsed(u"[]")},
        {u"{\"name\":5}", path + QStringLiteral(".argb"), QStringLiteral("Expected a list."), nullptr},
        {u"{\"name\":5,\"argb\":{}}", path + QStringLiteral(".argb"), QStringLiteral("Expected a list."),
         ordered_json::object()},
        {u"{\"argb\":[1.5]}", path, QStringLiteral("Missing required field \"name\"."), nullptr},
        {u"{\"name\":\"Red\",\"argb\":[]}", fixed, QStringLiteral("A color requires at least one ARGB value."),
         nullptr},
        {u"{\"name\":\"Red\",\"argb\":[4294967296]}", fixed, QStringLiteral("ARGB value is outside 32-bit range."),
         ordered_json(4294967296)},
        {u"{\"name\":\"Red\",\"argb\":[1,-1]}", fixed, QStringLiteral("ARGB value is outside 32-bit range."),
         ordered_json(-1)},
        {u"{\"name\":\"Red\",\"argb\":[18446744073709551615]}", fixed,
         QStringLiteral("ARGB value is outside 32-bit range."), parsed(u"18446744073709551615")},
        {u"{\"name\":\"Red\",\"argb\":[1.5]}", path + QStringLiteral(".argb[0]"),
         QStringLiteral("Expected a 32-bit integer."), ordered_json(1.5)},
        // Every element's kind is checked before any range.
        {u"{\"name\":\"Red\",\"argb\":[-1,4294967295.0]}", path + QStringLiteral(".argb[1]"),
         QStringLiteral("Expected a 32-bit integer."), ordered_json(4294967295.0)},
    };
    // The input text is added to a failure, since otherwise the output would not show which row of
    // the table broke.
    for (const Case& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectColorV1::fromJson(parsed(c.text), path); }, invalid,
                                           c.path, c.message, c.value))
            << QString::fromStdU16String(std::u16string(c.text)).toStdString();
}

TEST(ProjectColorV1, ConvertsToAndFromTheModel) {
    const WireColor greenYellow = basicWireColor(u"Green / Yellow");
    const ProjectColorV1 color = ProjectColorV1::fromDomain(greenYellow);
    // The colour values pass between the model and the file form unchanged and in order, so
    // converting back gives an equal WireColor.
    EXPECT_EQ(color.argb(), greenYellow.colors());
    EXPECT_EQ(color.toDomain(), greenYellow);
    // A WireColor can be built with no colours but a ProjectColorV1 can't, so fromDomain has to
    // raise for it.
    EXPECT_TRUE(raisesProjectFileError([] { ProjectColorV1::fromDomain(WireColor(QStringLiteral("None"), {})); },
                                       invalid, QStringLiteral("color.argb"),
                                       QStringLiteral("A color requires at least one ARGB value.")));
    // The constructor takes values wider than 32 bits. 0x100000000 is one past the range; narrowed
    // before the check it would become 0 and pass.
    EXPECT_TRUE(raisesProjectFileError([] { ProjectColorV1(QStringLiteral("Big"), {1, 0x100000000LL}); },
                                       invalid, QStringLiteral("color.argb"),
                                       QStringLiteral("ARGB value is outside 32-bit range."),
                                       ordered_json(0x100000000LL)));
}

TEST(IdentifiedValueV1, KeepsAuthoredMembersInOrder) {
    const QString path = QStringLiteral("$.project.singleWires[0]");
    // "values" comes before "id", its members are not in alphabetical order, and "extra" is a
    // top-level member that the type does not have.
    const ordered_json read =
        parsed(u"{\"values\":{\"zeta\":1,\"alpha\":{\"b\":[2.5,null],\"a\":\"x\"},\"unknown\":true},"
             u"\"id\":\"sw_1\",\"extra\":0}");
    const SingleWireV1 wire = SingleWireV1::fromJson(read, path);
    EXPECT_EQ(wire.id(), QStringLiteral("sw_1"));
    // Output starts with id whatever the input order, and "extra" is dropped. Inside "values"
    // everything survives in its original order, nested members, nulls and unknown names included.
    EXPECT_EQ(encodeProjectJson(wire.toJson()),
              QStringLiteral("{\"id\":\"sw_1\",\"values\":{\"zeta\":1,\"alpha\":{\"b\":[2.5,null],\"a\":\"x\"},"
                             "\"unknown\":true}}"));

    // The authored fields are a copy: the document they were read from may go.
    ordered_json source = parsed(u"{\"k\":1}");
    const AuthoredFieldsV1 fields = AuthoredFieldsV1::fromJson(source, path);
    source["k"] = 2;
    EXPECT_EQ(fields.json()["k"], 1);

    // Empty is allowed for both the id and the values; only their presence and kind are checked.
    const ElectricalSpliceV1 splice = ElectricalSpliceV1::fromJson(parsed(u"{\"id\":\"\",\"values\":{}}"), path);
    EXPECT_EQ(splice.id(), QString());
    // Built in code instead of read, the value is written in the same shape.
    const ConnectorV1 built(QStringLiteral("c_1"), AuthoredFieldsV1(parsed(u"{\"reference\":\"X1\"}")));
    EXPECT_EQ(encodeProjectJson(built.toJson()),
              QStringLiteral("{\"id\":\"c_1\",\"values\":{\"reference\":\"X1\"}}"));
}

TEST(IdentifiedValueV1, ReportsTheFirstFailureAtItsPath) {
    const QString path = QStringLiteral("$.project.singleWires[0]");
    EXPECT_TRUE(raisesProjectFileError([&] { SingleWireV1::fromJson(parsed(u"3"), path); }, invalid, path,
                                       QStringLiteral("Expected an object."), ordered_json(3)));
    // Both members are at fault here: id is missing and values is a number. The id is checked
    // first, so its error wins.
    EXPECT_TRUE(raisesProjectFileError([&] { SingleWireV1::fromJson(parsed(u"{\"values\":5}"), path); }, invalid,
                                       path, QStringLiteral("Missing required field \"id\".")));
    // Here values is absent too, yet the wrong id is what gets reported.
    EXPECT_TRUE(raisesProjectFileError([&] { IdentifiedValueV1::fromJson(parsed(u"{\"id\":7}"), path); },
                                       invalid, path + QStringLiteral(".id"), QStringLiteral("Expected a string."),
                                       ordered_json(7)));
    // Unlike a missing id, missing values are reported at the member's own path as a value that is
    // no object, just like the explicit null below.
    EXPECT_TRUE(raisesProjectFileError([&] { ConnectorV1::fromJson(parsed(u"{\"id\":\"c\"}"), path); }, invalid,
                                       path + QStringLiteral(".values"), QStringLiteral("Expected an object.")));
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ElectricalSpliceV1::fromJson(parsed(u"{\"id\":\"c\",\"values\":null}"), path); }, invalid,
        path + QStringLiteral(".values"), QStringLiteral("Expected an object.")));
    // The constructor knows no document position, so the same message comes without a path.
    EXPECT_TRUE(raisesProjectFileError([] { AuthoredFieldsV1(ordered_json::array()); }, invalid, std::nullopt,
                                       QStringLiteral("Expected an object."), ordered_json::array()));
}

}  // namespace
}  // namespace veltrion
