/*
 * Produces project JSON by two routes, streaming values to a writer and building a document first,
 * and expects both to give the same result. The text writer is held against the library's own
 * dump() byte for byte, the document builder against a parsed literal, number types included. The
 * last test applies the same idea to a format-7 manifest, whose direct encoding must equal the
 * encoding of its document.
 */
#include "project_io/project_json_output.h"

#include "project_io/project_json.h"
#include "project_io/v7/project_file_v7.h"
#include "project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace veltrion {
namespace {

using nlohmann::ordered_json;

QByteArray written(const ordered_json& document) {
    ProjectJsonTextWriter writer;
    writer.json(document);
    return writer.take();
}

// dump() without arguments gives compact text and leaves non-ASCII characters as UTF-8, so these
// are the exact bytes the writer has to match.
QByteArray dumped(const ordered_json& document) {
    const std::string text = document.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(ProjectJsonTextWriterTest, WritesWhatTheDocumentSerializerWrites) {
    const ordered_json documents[] = {
        ordered_json::object(),
        ordered_json::array(),
        nullptr,
        true,
        std::string("quote \" backslash \\ slash / tab \t newline \n return \r bell \x07 nul-free \x1f del \x7f"),
        std::string("Grün, 1,5 mm², \xe2\x80\x94 and \xf0\x9f\x94\x8c"),
        ordered_json::parse(R"({"b":1,"a":[0,-1,18446744073709551615,-9223372036854775808],"c":{},"d":[[],{}]})"),
        ordered_json::array({0.0, -0.0, 80.0, 0.1, 1.0 / 3.0, 1e-7, 1e21, 123456789012345680.0, -2.5e-300,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}),
    };
    for (const ordered_json& document : documents) EXPECT_EQ(written(document), dumped(document)) << document.dump();
}

TEST(ProjectJsonTextWriterTest, TextsOfEveryKindAreEscapedAlike) {
    // The two QChars form one surrogate pair, U+1F50C, which must come out as a single UTF-8
    // sequence and not as two.
    const QString texts[] = {QStringLiteral("cable_1"), QStringLiteral("\"quoted\"\\\n\t\x01"), QStringLiteral("Länge \"A\"\n"),
                             QString(QChar(0xD83D)) + QChar(0xDD0C), QString()};
    for (const QString& text : texts) {
        ProjectJsonTextWriter writer;
        writer.beginArray();
        writer.string(QStringView(text));
        // The view points into a temporary that ends with this statement, so the writer must have
        // used the text by the time string() returns.
        writer.string(std::string_view(text.toStdString()));
        writer.endArray();
        const ordered_json expected = ordered_json::array({text.toStdString(), text.toStdString()});
        EXPECT_EQ(writer.take(), dumped(expected)) << text.toStdString();
    }
}

TEST(ProjectJsonDocumentBuilderTest, BuildsTheDocumentOfTheWrittenValues) {
    ProjectJsonDocumentBuilder builder;
    builder.beginObject();
    builder.member("id", QStringLiteral("wire_1"));
    builder.member("awg", 18);
    builder.member("argb", 0xFF000000u);
    builder.member("left", 80.0);
    // An empty optional is written as a null member and not left out.
    builder.member("label", std::optional<QString>());
    builder.key("list");
    builder.beginArray();
    builder.value(true);
    builder.json(ordered_json::object({{"x", 1}}));
    builder.beginObject();
    builder.endObject();
    builder.endArray();
    builder.endObject();
    const ordered_json built = builder.take();
    EXPECT_EQ(built, ordered_json::parse(R"({"id":"wire_1","awg":18,"argb":4278190080,"left":80.0,"label":null,
                                             "list":[true,{"x":1},{}]})"));
    // The library compares numbers across types, so 80 would equal 80.0 above; a changed number
    // type shows only here.
    EXPECT_TRUE(built["awg"].is_number_integer());
    EXPECT_TRUE(built["argb"].is_number_unsigned());
    EXPECT_TRUE(built["left"].is_number_float());
}

TEST(ProjectJsonTextWriterTest, AManifestWrittenStraightIsTheTextOfItsDocument) {
    const ProjectFileV7 file =
        ProjectFileV7::decode(testing_support::projectManifestFixture(QStringLiteral("format7_full_project.json")));
    const QByteArray straight = file.encodeUtf8();
    EXPECT_EQ(straight, encodeProjectJsonUtf8(file.toJson()));
    EXPECT_EQ(file.encode(), QString::fromUtf8(straight));
}

}  // namespace
}  // namespace veltrion
