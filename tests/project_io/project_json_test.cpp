/*
 * Fixes the rules for turning manifest bytes into text, text into a document and a document back
 * into text. Input is refused with a JsonFormatError, which parseManifestJson turns into a project
 * file error, while encoding raises a project file error with the path of the offending value.
 * Reading and writing share one nesting limit, so what the encoder accepts by depth the parser
 * accepts too. The helpers reduce a parse to its message and make arrays of a chosen depth.
 */
#include "project_io/project_json.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

// Turns a parse into a comparable string. A text that parses against expectation gives the marker,
// which matches no expected message. Only JsonFormatError is caught, so another exception type
// fails the test.
QString parseFailure(const QString& text) {
    try {
        parseProjectJson(text);
    } catch (const JsonFormatError& error) {
        return error.message();
    }
    return QStringLiteral("<parsed>");
}

// The depth counts the brackets: nested(2) is [[]], with the innermost array empty.
QString nested(int depth) {
    return QString(depth, u'[') + QString(depth, u']');
}

TEST(ProjectJson, KeepsDocumentOrderAndTheLastOfRepeatedMembers) {
    const ordered_json document =
        parseProjectJson(u"{\"b\":1,\"a\":{\"z\":true,\"y\":null},\"c\":[3,2],\"b\":\"again\"}");
    // The repeated b keeps its first place but takes its last value, so the order is b, a, c and
    // not a, c, b.
    EXPECT_EQ(memberNames(document), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(document["b"], "again");
    EXPECT_EQ(memberNames(document["a"]), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(encodeProjectJson(document),
              QStringLiteral("{\"b\":\"again\",\"a\":{\"z\":true,\"y\":null},\"c\":[3,2]}"));
}

TEST(ProjectJson, RepeatedMembersOfLargeObjectsKeepTheirFirstPlace) {
    // Large objects find repeated names by an index rather than a search.
    QString text = QStringLiteral("{");
    // arg() replaces both markers, so member 7 reads "m7":{"v":[7]}. The repeated m3 and m39 that
    // follow add no members: 40 names and "last" make 41.
    for (int i = 0; i < 40; ++i) text += QStringLiteral("\"m%1\":{\"v\":[%1]},").arg(i);
    text += QStringLiteral("\"m3\":\"late\",\"m39\":0,\"last\":true}");
    const ordered_json document = parseProjectJson(text);
    ASSERT_EQ(document.size(), 41u);
    EXPECT_EQ(memberNames(document)[3], "m3");
    EXPECT_EQ(document["m3"], "late");
    EXPECT_EQ(document["m39"], 0);
    EXPECT_EQ(document["m38"]["v"][0], 38);
    EXPECT_EQ(memberNames(document).back(), "last");
}

TEST(ProjectJson, TellsIntegersFromReals) {
    const ordered_json document = parseProjectJson(
        u"[7, 7.0, -3, 1e2, 0, -0, 18446744073709551615, 18446744073709551616, 9223372036854775808]");
    // A fraction or an exponent makes a real even for a whole value, as with 7.0 and 1e2.
    // 18446744073709551615 is the largest unsigned 64-bit number and stays an integer, one more no
    // longer fits and becomes a real. 9223372036854775808 is past the signed range but still fits
    // unsigned.
    const std::vector<bool> isInteger{true, false, true, false, true, true, true, false, true};
    for (std::size_t i = 0; i < isInteger.size(); ++i)
        EXPECT_EQ(document[i].is_number_integer(), isInteger[i]) << "element " << i;
    EXPECT_TRUE(document[0].is_number_unsigned());
    EXPECT_EQ(document[6].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

TEST(ProjectJson, SyntaxErrorsCarryTheParsersMessage) {
    // Besides broken syntax this holds texts a more lenient parser might take: NaN, a comment, a
    // second document after the first, and 1e400, which is beyond the range of a double and must
    // not turn into infinity.
    for (const QString& text : {QString(), QStringLiteral("{"), QStringLiteral("{x}"),
                                QStringLiteral("[1,]"), QStringLiteral("{} {}"),
                                QStringLiteral("NaN"), QStringLiteral("1e400"),
                                QStringLiteral("// c\n{}")}) {
        const QString message = parseFailure(text);
        EXPECT_NE(message, QStringLiteral("<parsed>")) << text.toStdString();
        // The library begins its messages with an exception name in square brackets, which must
        // not reach the user.
        EXPECT_FALSE(message.startsWith(u'[')) << message.toStdString();
    }
    EXPECT_TRUE(parseFailure(QStringLiteral("{x}")).contains(QStringLiteral("line 1, column 2")));

    // The manifest reader puts its own prefix before the very message the plain parser gives for
    // the same text.
    EXPECT_TRUE(raisesProjectFileError([] { parseManifestJson(u"{\"a\":}"); },
                                       ProjectFileErrorKind::malformedSchema, std::nullopt,
                                       QStringLiteral("Manifest is not valid JSON: ") +
                                           parseFailure(QStringLiteral("{\"a\":}")),
                                       ordered_json()));
    EXPECT_TRUE(raisesProjectFileError(
        [] { parseManifestJson(u"", QStringLiteral("manifest.json")); },
        ProjectFileErrorKind::malformedSchema, QStringLiteral("manifest.json"),
        QStringLiteral("Manifest is not valid JSON: ") + parseFailure(QString())));
    EXPECT_EQ(parseManifestJson(u" {\"format\":\"x\"} \n")["format"], "x");
}

TEST(ProjectJson, BoundsNestingDepth) {
    // The size is 1 because the outermost array holds just the next one.
    EXPECT_EQ(parseProjectJson(nested(int(maxProjectJsonDepth))).size(), 1u);
    const QString tooDeep = QStringLiteral("nesting depth exceeds the limit of 256");
    EXPECT_EQ(parseFailure(nested(int(maxProjectJsonDepth) + 1)), tooDeep);
    // Far beyond what a recursive parser, copy or comparison could survive.
    EXPECT_EQ(parseFailure(QString(1'000'000, u'[')), tooDeep);
    QString objects;
    // Objects count towards the same limit as arrays: this opens one object more than allowed
    // around the value 1.
    for (std::size_t i = 0; i < maxProjectJsonDepth + 1; ++i) objects += QStringLiteral("{\"a\":");
    EXPECT_EQ(parseFailure(objects + u'1' + QString(int(maxProjectJsonDepth) + 1, u'}')), tooDeep);
}

TEST(ProjectJson, ReadsObjectsWithVeryManyMembersInLinearTime) {
    // Inserting each member by a search of the members before it would take
    // minutes here.
    constexpr int count = 200'000;
    std::string text = "{";
    // The separator goes before each member except the first. The late m0 then overwrites the
    // first member, so the size stays at 200,000 and the value 1 appears at the front.
    for (int i = 0; i < count; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
    text += ",\"m0\":1}";
    const ordered_json document = parseProjectJson(QString::fromStdString(text));
    ASSERT_EQ(document.size(), std::size_t(count));
    EXPECT_EQ(document.begin().key(), "m0");
    EXPECT_EQ(document.begin().value(), 1);
}

TEST(ProjectJson, RefusesByteOrderMarkAndUnpairedSurrogates) {
    // Strict UTF-8 decoding keeps the mark, and the parser then refuses it,
    // so every reader of the same manifest text sees the same failure.
    const QString decoded = decodeStrictUtf8(QByteArray("\xEF\xBB\xBF{}"));
    // The three bytes of the mark decode to one QChar, which with the two braces makes 3.
    ASSERT_EQ(decoded.size(), 3);
    EXPECT_EQ(decoded.front(), QChar(0xFEFF));
    EXPECT_EQ(parseFailure(decoded), QStringLiteral("a byte order mark is not allowed before the JSON text"));
    // Behind a space the mark is no longer at the start of the text, so the general syntax error
    // applies instead of the special message.
    EXPECT_EQ(parseFailure(QStringLiteral(" \uFEFF{}")).contains(QStringLiteral("syntax error")), true);

    QString lone = QStringLiteral("[\"a\"]");
    // Index 2 is the letter a, after the bracket and the quote. It becomes a high surrogate
    // followed by a quote, and the reported position counts QChars.
    lone[2] = QChar(0xD800);
    EXPECT_EQ(parseFailure(lone), QStringLiteral("unpaired surrogate at text position 2"));
    EXPECT_EQ(parseProjectJson(QStringLiteral("[\"\U0001F600\u00E9\"]"))[0],
              std::string("\xF0\x9F\x98\x80\xC3\xA9"));
}

TEST(ProjectJson, DecodesUtf8Strictly) {
    EXPECT_EQ(decodeStrictUtf8(QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")),
              QStringLiteral("a\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(decodeStrictUtf8(QByteArray()), QString());
    // Each offset is where the bad sequence starts, not where decoding noticed it. In E2 28 A1 the
    // wrong byte is the second, yet the offset is 0; for "abc" with a cut-off sequence it is 3.
    const std::vector<std::pair<QByteArray, int>> malformed{
        {QByteArray("ab\xC0\x80"), 2},          // overlong two-byte form
        {QByteArray("\xE0\x80\x80"), 0},        // overlong three-byte form
        {QByteArray("\xF0\x80\x80\x80"), 0},    // overlong four-byte form
        {QByteArray("x\xED\xA0\x80"), 1},       // encoded surrogate
        {QByteArray("\xF4\x90\x80\x80"), 0},    // above U+10FFFF
        {QByteArray("\xF5\x80\x80\x80"), 0},    // invalid lead byte
        {QByteArray("abc\x80"), 3},             // lone continuation byte
        {QByteArray("abc\xE2\x82"), 3},         // truncated at the end
        {QByteArray("\xE2\x28\xA1"), 0},        // bad continuation
    };
    for (const auto& [bytes, offset] : malformed) {
        try {
            decodeStrictUtf8(bytes);
            ADD_FAILURE() << "decoded " << bytes.toHex().toStdString();
        } catch (const JsonFormatError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("malformed UTF-8 sequence at byte offset ") + QString::number(offset));
            EXPECT_EQ(error.toString(), QStringLiteral("Format error: ") + error.message());
        }
    }
}

TEST(ProjectJson, EncodesCompactlyAndRefusesNonFiniteNumbers) {
    ordered_json document = ordered_json::object();
    document["text"] = "a \"quoted\" / é";
    // The real has to be written as 5.0: as 5 it would be read back as an integer, and the number
    // type would be lost in a round trip.
    document["real"] = 5.0;
    document["integer"] = 5;
    document["list"] = ordered_json::array({1.5, nullptr, false});
    const QString text = encodeProjectJson(document);
    EXPECT_EQ(text, QStringLiteral("{\"text\":\"a \\\"quoted\\\" / é\",\"real\":5.0,\"integer\":5,"
                                   "\"list\":[1.5,null,false]}"));
    EXPECT_EQ(encodeProjectJson(parseProjectJson(text)), text);

    // The library's own dump() writes a non-finite number as null, so the encoder has to find it
    // first or the value would vanish silently.
    document["list"][1] = std::numeric_limits<double>::quiet_NaN();
    try {
        encodeProjectJson(document);
        ADD_FAILURE() << "encoded NaN";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::invalidValue);
        EXPECT_EQ(error.path(), QStringLiteral("$.list[1]"));
        EXPECT_EQ(error.message(), QStringLiteral("Cannot encode a non-finite number."));
        // NaN is not equal to itself, so the carried value needs isnan() instead of a comparison.
        EXPECT_TRUE(std::isnan(error.value().get<double>()));
    }
    ordered_json inner = ordered_json::object();
    inner["lengthMm"] = -std::numeric_limits<double>::infinity();
    ordered_json outer = ordered_json::object();
    // The empty object in front puts the bad value at index 1, which shows that the path counts
    // elements.
    outer["project"]["cableRuns"] = ordered_json::array({ordered_json::object(), inner});
    EXPECT_TRUE(raisesProjectFileError([&] { encodeProjectJson(outer); },
                                       ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.cableRuns[1].lengthMm"),
                                       QStringLiteral("Cannot encode a non-finite number.")));
    EXPECT_TRUE(raisesProjectFileError(
        [] { encodeProjectJson(ordered_json(std::numeric_limits<double>::infinity())); },
        ProjectFileErrorKind::invalidValue, QStringLiteral("$"),
        QStringLiteral("Cannot encode a non-finite number.")));
}

TEST(ProjectJson, EncodingBoundsNestingDepth) {
    ordered_json deepest = ordered_json::array();
    // The count starts at 1 because the empty array is already one level; 255 wrappings give 256.
    for (std::size_t depth = 1; depth < maxProjectJsonDepth; ++depth)
        deepest = ordered_json::array({std::move(deepest)});
    EXPECT_EQ(encodeProjectJson(deepest), nested(int(maxProjectJsonDepth)));

    // The object is level 1 and the array under "a" is level 2, so the 256 nested arrays reach
    // level 258. The path names the first container over the limit: $.a is level 2, and 255 index
    // steps from there lead to level 257. The arrays are moved in, so deepest cannot be used after
    // this.
    ordered_json tooDeep = ordered_json::object();
    tooDeep["a"] = ordered_json::array({std::move(deepest)});
    QString path = QStringLiteral("$.a");
    for (std::size_t depth = 0; depth < maxProjectJsonDepth - 1; ++depth) path += QStringLiteral("[0]");
    EXPECT_TRUE(raisesProjectFileError([&] { encodeProjectJson(tooDeep); },
                                       ProjectFileErrorKind::invalidValue, path,
                                       QStringLiteral("JSON nesting exceeds the limit of 256 levels.")));
}

TEST(ProjectJson, BuildsPaths) {
    const QString run = jsonIndexPath(jsonMemberPath(jsonMemberPath(jsonRootPath(), "project"), u"cableRuns"), 0);
    EXPECT_EQ(run, QStringLiteral("$.project.cableRuns[0]"));
    EXPECT_EQ(jsonIndexPath(jsonMemberPath(run, "fields"), 12), QStringLiteral("$.project.cableRuns[0].fields[12]"));
    // A base path need not start at the root, and a narrow member name is taken as UTF-8, so the
    // two bytes become one letter.
    EXPECT_EQ(jsonMemberPath(QStringLiteral("wireEnd"), "\xC3\xA9"), QStringLiteral("wireEnd.\u00E9"));
}

}  // namespace
}  // namespace veltrion
