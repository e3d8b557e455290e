#pragma once

#include "utils/errors.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veltrion {

// The text as the JSON library holds strings: UTF-8.
inline std::string utf8(const QString& text) { return text.toStdString(); }

// JSON of project files.
//
// Documents are nlohmann::ordered_json throughout: objects keep their members
// in document order when read (the first unknown member of an object is the
// first one in the file, and authored fields are written back as read) and in
// insertion order when built, so writers emit members in their listed order.
// Note that two ordered objects with the same members in another order
// compare unequal.
//
// Numbers keep the reader's kinds: a number written without fraction or
// exponent is an integer (non-negative ones are stored unsigned, so test with
// is_number_integer(), never is_number_signed()), every other number is a
// real, and 7.0 is not an integer. An integer literal beyond the 64-bit range
// is read as a real.

// Open objects and arrays allowed at once. The deepest legitimate manifest
// is a few dozen levels; the bound keeps the recursive copy, comparison and
// writing of a hostile document from exhausting the stack.
inline constexpr std::size_t maxProjectJsonDepth = 256;

// A text that is not acceptable JSON or not strict UTF-8. message() is the
// parser's or decoder's own diagnostic, meant to follow a caller's prefix
// such as "Manifest is not valid JSON: ".
class JsonFormatError : public ModelError {
public:
    explicit JsonFormatError(QString message);

    const QString& message() const { return message_; }

    // "Format error: message"
    QString toString() const override;

private:
    QString message_;
};

// Decodes UTF-8 strictly: overlong forms, encoded surrogates, values above
// U+10FFFF and truncated sequences raise a JsonFormatError naming the byte
// offset. A leading byte-order mark is kept as U+FEFF.
QString decodeStrictUtf8(QByteArrayView bytes);

// Parses one JSON text; the one parser of every project-file reader.
// Raises JsonFormatError for a syntax error, for nesting deeper than
// maxProjectJsonDepth, for text that is not valid Unicode (unpaired
// surrogates) and for a leading byte-order mark. The mark is refused because
// the files are written without one and several readers parse the same
// manifest text: the container (for itself and for the envelope reader of
// the version) and the persistence snapshot must agree on what the text is,
// and JSON itself has no byte-order mark. When a member name repeats, the last value wins
// and the member keeps the position of its first occurrence.
nlohmann::ordered_json parseProjectJson(QStringView text);

// An empty JSON object with room for the given number of members. An
// ordered object copies its members, whole subtrees included, each time it
// outgrows its room, so the writers size an object before filling it.
nlohmann::ordered_json jsonObjectWithRoom(std::size_t members);

// parseProjectJson for a manifest: a JsonFormatError becomes a
// ProjectFileException of kind malformedSchema with the message
// "Manifest is not valid JSON: " followed by the parser's message, the given
// path (none for the envelope readers) and no value.
nlohmann::ordered_json parseManifestJson(QStringView text,
                                         const std::optional<QString>& path = std::nullopt);

// The compact JSON text of a document; the one encoder of every writer.
// Raises a ProjectFileException of kind invalidValue naming the JSON path
// (from "$") for a real that is infinite or NaN, which JSON cannot hold,
// and for nesting deeper than maxProjectJsonDepth.
QString encodeProjectJson(const nlohmann::ordered_json& document);
// encodeProjectJson as UTF-8 bytes, for the container, without the detour
// through UTF-16 text.
QByteArray encodeProjectJsonUtf8(const nlohmann::ordered_json& document);

// The member of object under key, or null when it is missing (or object is
// no object), so that readers decode a missing member like a null one.
const nlohmann::ordered_json& memberOrNull(const nlohmann::ordered_json& object, std::string_view key);

// JSON paths of project-file errors: "$" is the manifest root, ".member"
// selects a member and "[i]" a list element counted from 0.
QString jsonRootPath();
QString jsonMemberPath(const QString& path, QStringView member);
QString jsonMemberPath(const QString& path, std::string_view utf8Member);
QString jsonIndexPath(const QString& path, std::size_t index);

}  // namespace veltrion
