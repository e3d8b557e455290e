/*
 * Turns one sequence of value events into either an ordered_json tree or compact JSON text. Both
 * classes track the open containers on a stack, open_, whose last entry is the parent of the next
 * value. Callers close containers in reverse order of opening and call key() before each value
 * placed in an object; neither is checked here. The tree builder hands a finished container to its
 * parent when it closes, while the text writer appends at once and uses its stack for commas, the
 * depth limit and error paths. take() ends the sequence and moves the result out.
 */
#include "project_io/project_json_output.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- ProjectJsonDocumentBuilder ----

void ProjectJsonDocumentBuilder::begin(bool isArray) {
    // The container's own name moves into its stack entry, because the keys of its members will
    // overwrite pendingKey_ before it closes.
    open_.push_back({isArray, isArray ? ordered_json::array() : ordered_json(), {}, std::exchange(pendingKey_, {})});
}

void ProjectJsonDocumentBuilder::beginObject() { begin(false); }
void ProjectJsonDocumentBuilder::beginArray() { begin(true); }

void ProjectJsonDocumentBuilder::endObject() {
    // The entry is popped before put() runs, so that put() sees the parent on top, and the saved
    // name goes back into pendingKey_, where put() looks for it.
    Open done = std::move(open_.back());
    open_.pop_back();
    pendingKey_ = std::move(done.key);
    // With members a=1, b=2, a=3 there is room for three, and the object ends up as a=3, b=2.
    ordered_json object = jsonObjectWithRoom(done.members.size());
    // A repeated name replaces the member and keeps its first place.
    for (auto& [name, value] : done.members) object[name] = std::move(value);
    put(std::move(object));
}

void ProjectJsonDocumentBuilder::endArray() {
    Open done = std::move(open_.back());
    open_.pop_back();
    pendingKey_ = std::move(done.key);
    put(std::move(done.array));
}

void ProjectJsonDocumentBuilder::key(std::string_view name) { pendingKey_.assign(name); }

// A value without an open container becomes the whole result and replaces an earlier one. In an
// array pendingKey_ plays no part.
void ProjectJsonDocumentBuilder::put(ordered_json value) {
    if (open_.empty()) {
        result_ = std::move(value);
        return;
    }
    Open& parent = open_.back();
    if (parent.isArray)
        parent.array.push_back(std::move(value));
    else
        parent.members.emplace_back(std::move(pendingKey_), std::move(value));
}

void ProjectJsonDocumentBuilder::null() { put(nullptr); }
void ProjectJsonDocumentBuilder::boolean(bool value) { put(value); }
void ProjectJsonDocumentBuilder::integer(std::int64_t value) { put(value); }
void ProjectJsonDocumentBuilder::unsignedInteger(std::uint64_t value) { put(value); }
void ProjectJsonDocumentBuilder::real(double value) { put(value); }
void ProjectJsonDocumentBuilder::string(std::string_view utf8) { put(std::string(utf8)); }
void ProjectJsonDocumentBuilder::string(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    put(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
// Adds a copy of the whole subtree as one value, without replaying its members as events.
void ProjectJsonDocumentBuilder::json(const ordered_json& value) { put(value); }

ordered_json ProjectJsonDocumentBuilder::take() { return std::move(result_); }

// ---- ProjectJsonTextWriter ----

namespace {

[[noreturn]] void cannotEncode(const QString& message, const QString& path, ordered_json value) {
    throw ProjectFileException(ProjectFileErrorKind::invalidValue, message, {.path = path, .value = std::move(value)});
}

constexpr char hexDigits[] = "0123456789abcdef";

}  // namespace

ProjectJsonTextWriter::ProjectJsonTextWriter(qsizetype expectedSize) {
    // A negative size would become a huge unsigned one in the cast, so only positive hints are
    // used.
    if (expectedSize > 0) out_.reserve(static_cast<std::size_t>(expectedSize));
}

// Counts the value in an open array and writes the comma before every element but the first. It
// has to run before any text of the value, and before pathOfCurrentValue(), which relies on the
// count.
void ProjectJsonTextWriter::beforeValue() {
    if (open_.empty()) return;
    Open& parent = open_.back();
    if (!parent.isArray) return;  // key() wrote the separator
    if (parent.count++ > 0) out_.push_back(',');
}

void ProjectJsonTextWriter::begin(bool isArray, char bracket) {
    beforeValue();
    // Checked before the push: with 256 containers open, the next one is refused and the path
    // names the refused container.
    if (open_.size() >= maxProjectJsonDepth && !open_.empty())
        cannotEncode(QStringLiteral("JSON nesting exceeds the limit of ") + QString::number(maxProjectJsonDepth) +
                         QStringLiteral(" levels."),
                     pathOfCurrentValue(), nullptr);
    open_.push_back({isArray, 0, {}});
    out_.push_back(bracket);
}

void ProjectJsonTextWriter::beginObject() { begin(false, '{'); }
void ProjectJsonTextWriter::beginArray() { begin(true, '['); }

void ProjectJsonTextWriter::endObject() {
    open_.pop_back();
    out_.push_back('}');
}

void ProjectJsonTextWriter::endArray() {
    open_.pop_back();
    out_.push_back(']');
}

void ProjectJsonTextWriter::key(std::string_view name) {
    Open& parent = open_.back();
    if (parent.count++ > 0) out_.push_back(',');
    // Kept so that pathOfCurrentValue() can name this member if its value fails.
    parent.key = name;
    appendEscaped(name);
    out_.push_back(':');
}

void ProjectJsonTextWriter::null() {
    beforeValue();
    out_.append("null", 4);
}

void ProjectJsonTextWriter::boolean(bool value) {
    beforeValue();
    if (value)
        out_.append("true", 4);
    else
        out_.append("false", 5);
}

void ProjectJsonTextWriter::integer(std::int64_t value) {
    beforeValue();
    // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the
    // conversion cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void ProjectJsonTextWriter::unsignedInteger(std::uint64_t value) {
    beforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void ProjectJsonTextWriter::real(double value) {
    beforeValue();
    // Must precede the conversion, which accepts finite values only. Text already written stays in
    // out_ when this throws.
    if (!std::isfinite(value)) cannotEncode(QStringLiteral("Cannot encode a non-finite number."), pathOfCurrentValue(), value);
    // The document serializer's own shortest round-trip form ("80.0", "1e-05").
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void ProjectJsonTextWriter::string(std::string_view utf8) {
    beforeValue();
    appendEscaped(utf8);
}

void ProjectJsonTextWriter::string(QStringView text) {
    beforeValue();
    // Most texts are IDs and names in ASCII without anything to escape:
    // copied unit by unit, without a UTF-8 copy; any other text is
    // converted and escaped.
    const std::size_t start = out_.size();
    // Sized for the plain case, one byte per unit plus two quotes: "ab" takes 4 bytes.
    out_.resize(start + static_cast<std::size_t>(text.size()) + 2);
    // Taken after the resize, since growing replaces the storage.
    char* next = out_.data() + start;
    *next++ = '"';
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code >= 0x80 || code < 0x20 || code == u'"' || code == u'\\') {
            // Drops the opening quote and the units copied so far, because appendEscaped() writes
            // the string with its own quotes. A comma from beforeValue() lies before start and
            // stays.
            out_.resize(start);
            const QByteArray utf8 = text.toUtf8();
            appendEscaped(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            return;
        }
        *next++ = static_cast<char>(code);
    }
    *next = '"';
}

void ProjectJsonTextWriter::appendEscapedByte(unsigned char byte) {
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
        out_.push_back(static_cast<char>(byte));
        return;
    }
    switch (byte) {
    case '"':
        out_.append("\\\"", 2);
        return;
    case '\\':
        out_.append("\\\\", 2);
        return;
    case '\b':
        out_.append("\\b", 2);
        return;
    case '\f':
        out_.append("\\f", 2);
        return;
    case '\n':
        out_.append("\\n", 2);
        return;
    case '\r':
        out_.append("\\r", 2);
        return;
    case '\t':
        out_.append("\\t", 2);
        return;
    default: {
        const char escaped[] = {'\\', 'u', '0', '0', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
        out_.append(escaped, 6);
    }
    }
}

void ProjectJsonTextWriter::appendEscaped(std::string_view utf8) {
    out_.push_back('"');
    // Runs of bytes that need no escape are copied at once; UTF-8 beyond
    // ASCII is written as it is, like the document serializer does.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, because bytes of multi-byte UTF-8 could be negative as plain char and would
        // then pass for control characters.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        // For a"b the run "a" is copied here, the quote is escaped, and the last append after the
        // loop adds "b".
        out_.append(utf8.data() + runStart, i - runStart);
        appendEscapedByte(byte);
        runStart = i + 1;
    }
    out_.append(utf8.data() + runStart, utf8.size() - runStart);
    out_.push_back('"');
}

// Recurses once per nesting level; the check in begin() stops the descent at the depth limit.
void ProjectJsonTextWriter::json(const ordered_json& value) {
    switch (value.type()) {
    case ordered_json::value_t::object:
        beginObject();
        for (auto member = value.begin(); member != value.end(); ++member) {
            key(member.key());
            json(member.value());
        }
        endObject();
        return;
    case ordered_json::value_t::array:
        beginArray();
        for (const ordered_json& element : value) json(element);
        endArray();
        return;
    case ordered_json::value_t::string:
        string(std::string_view(value.get_ref<const std::string&>()));
        return;
    case ordered_json::value_t::boolean:
        boolean(value.get<bool>());
        return;
    case ordered_json::value_t::number_integer:
        integer(value.get<std::int64_t>());
        return;
    // Kept apart from signed integers, since values above 9223372036854775807 do not fit
    // std::int64_t.
    case ordered_json::value_t::number_unsigned:
        unsignedInteger(value.get<std::uint64_t>());
        return;
    case ordered_json::value_t::number_float:
        real(value.get<double>());
        return;
    case ordered_json::value_t::null:
    case ordered_json::value_t::discarded:
    case ordered_json::value_t::binary:
        null();
        return;
    }
}

// Walks the stack from the root. In the third element of an array under key "a", count is already
// 3, which gives $.a[2]. With nothing open the path is "$".
QString ProjectJsonTextWriter::pathOfCurrentValue() const {
    QString path = jsonRootPath();
    for (const Open& open : open_)
        path = open.isArray ? jsonIndexPath(path, open.count - 1) : jsonMemberPath(path, open.key);
    return path;
}

QByteArray ProjectJsonTextWriter::take() { return out_.take(); }

void ProjectJsonTextWriter::Buffer::reserve(std::size_t capacity) {
    if (capacity > capacity_) grow(capacity);
}

void ProjectJsonTextWriter::Buffer::append(const char* text, std::size_t length) {
    if (size_ + length > capacity_) grow(size_ + length);
    std::memcpy(data_ + size_, text, length);
    size_ += length;
}

void ProjectJsonTextWriter::Buffer::grow(std::size_t needed) {
    // At least doubling keeps the number of reallocations low: from 65536 bytes, a need of 65537
    // gives 131072, and a need of 200000 gives 200000.
    capacity_ = std::max({needed, capacity_ * 2, std::size_t{64 * 1024}});
    // bytes_ is as long as the capacity, while size_ tells how much of it is written. data_ must
    // be fetched again after each resize.
    bytes_.resize(static_cast<qsizetype>(capacity_));
    data_ = bytes_.data();
}

QByteArray ProjectJsonTextWriter::Buffer::take() {
    // Cuts off the unwritten tail. The reset below makes a later append grow a new buffer instead
    // of writing through the old pointer.
    bytes_.resize(static_cast<qsizetype>(size_));
    data_ = nullptr;
    size_ = capacity_ = 0;
    return std::move(bytes_);
}

}  // namespace veltrion
