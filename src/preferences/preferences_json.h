#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace veltrion {

// The deepest nesting of objects and lists a preferences file may hold. The
// program writes one object of plain values, and values carried over from
// older versions hold at most a list; a deeper file is damaged, and reading
// it on would only cost time, memory and stack.
inline constexpr int maxPreferencesJsonDepth = 64;

// The JSON text in the bytes, keys in their order (a repeated key keeps its
// first place and its last value), or nothing when the bytes are not exactly
// one JSON text: a syntax error, a NUL byte anywhere (the parser would end
// the text there and drop the rest) or nesting deeper than
// maxPreferencesJsonDepth. Time and memory are linear in the size.
std::optional<nlohmann::ordered_json> parsePreferencesJson(const QByteArray& bytes);

// The text a preferences file holds for the value: as the library writes it
// indented by two spaces a level for the levels a preferences file has (an
// object of plain values and lists of them), and any container nested
// deeper on one line without spaces, so that the text stays within a few
// times the size of the compact form however deep the nesting (indenting
// every level made a file nested 63 deep 60 times its size).
std::string writePreferencesJson(const nlohmann::ordered_json& value);

// The text to write for the value into a file that is read only up to
// maxBytes: writePreferencesJson's indented form while it stays within
// maxBytes, else the compact form (no spaces or line breaks at all), and
// nothing when even that is larger, so that no file is ever written that
// the next start would refuse.
std::optional<std::string> writePreferencesJsonWithin(const nlohmann::ordered_json& value, std::size_t maxBytes);

// Puts every member of the object `over` into the object `into`: a key that
// is there already keeps its place and takes the new value, a new key is
// added at the end. Linear in the two sizes (the ordered object's own
// assignment searches for each key).
void mergePreferencesObjects(nlohmann::ordered_json& into, const nlohmann::ordered_json& over);

}  // namespace veltrion
