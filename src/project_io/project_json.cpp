#include "project_io/project_json.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json_output.h"

#include <QStringDecoder>

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The one instantiation of the document type (see ordered_json.h).
template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace veltrion {

using nlohmann::ordered_json;

JsonFormatError::JsonFormatError(QString message) : message_(std::move(message)) { cacheText(); }

QString JsonFormatError::toString() const { return QStringLiteral("Format error: ") + message_; }

namespace {

[[noreturn]] void malformedUtf8(qsizetype offset) {
    throw JsonFormatError(QStringLiteral("malformed UTF-8 sequence at byte offset ") +
                          QString::number(offset));
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Builds the document from parser events. nlohmann's own DOM builder inserts
// each member of an ordered object by a linear search for its name, which
// makes an object with many members quadratic to read. Worse, an ordered
// object keeps its members as pairs with a constant name, which a growing
// vector copies instead of moving: every member added to a full object
// deep-copies the members before it, and a project's layered objects would
// copy nearly the whole document several times. So the members of an open
// object are collected in a vector of movable pairs and go into the object,
// sized once, when it closes. Names are checked for repeats by a short
// linear search, or by a hash index once an object has many members. The
// builder also enforces the nesting bound before a container is opened.
class BoundedDomBuilder {
public:
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using string_t = ordered_json::string_t;
    using binary_t = ordered_json::binary_t;

    bool null() { return add(ordered_json(nullptr)); }
    bool boolean(bool value) { return add(ordered_json(value)); }
    bool number_integer(number_integer_t value) { return add(ordered_json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(ordered_json(value)); }
    bool number_float(number_float_t value, const string_t&) { return add(ordered_json(value)); }
    bool string(string_t& value) { return add(ordered_json(std::move(value))); }
    bool binary(binary_t&) {
        error_ = QStringLiteral("binary values are not JSON");
        return false;
    }

    bool start_object(std::size_t) { return open(ordered_json::object()); }
    bool start_array(std::size_t) { return open(ordered_json::array()); }
    bool key(string_t& name) {
        open_.back().pendingKey = std::move(name);
        return true;
    }
    bool end_object() {
        OpenContainer& top = open_.back();
        auto& object = top.container->get_ref<ordered_json::object_t&>();
        object.reserve(top.members.size());
        for (auto& [name, value] : top.members) object.emplace_back(std::move(name), std::move(value));
        open_.pop_back();
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
        // what() starts with an identifier such as "[json.exception.parse_error.101] ",
        // which tells the user nothing.
        std::string text = error.what();
        if (!text.empty() && text.front() == '[') {
            const auto end = text.find("] ");
            if (end != std::string::npos) text.erase(0, end + 2);
        }
        error_ = QString::fromStdString(text);
        return false;
    }

    ordered_json takeResult() { return std::move(root_); }
    const QString& error() const { return error_; }

private:
    // Objects with more members than this get a hash index of their names.
    static constexpr std::size_t linearSearchLimit = 16;

    struct OpenContainer {
        ordered_json* container;
        // The members of an open object, in order of first appearance.
        std::vector<std::pair<std::string, ordered_json>> members;
        std::unordered_map<std::string, std::size_t> memberIndex;
        std::string pendingKey;
    };

    bool open(ordered_json&& container) {
        if (open_.size() >= maxProjectJsonDepth) {
            error_ = QStringLiteral("nesting depth exceeds the limit of ") +
                     QString::number(maxProjectJsonDepth);
            return false;
        }
        ordered_json* added = place(std::move(container));
        open_.push_back({added, {}, {}, {}});
        return true;
    }

    bool add(ordered_json&& value) {
        place(std::move(value));
        return true;
    }

    // The position of a member name already in the open object.
    static std::optional<std::size_t> memberPosition(OpenContainer& top, const std::string& name) {
        if (top.members.size() <= linearSearchLimit) {
            for (std::size_t i = 0; i < top.members.size(); ++i)
                if (top.members[i].first == name) return i;
            return std::nullopt;
        }
        if (top.memberIndex.empty())
            for (std::size_t i = 0; i < top.members.size(); ++i) top.memberIndex.emplace(top.members[i].first, i);
        const auto found = top.memberIndex.find(name);
        if (found == top.memberIndex.end()) return std::nullopt;
        return found->second;
    }

    // Puts a value into the innermost open container (or makes it the root)
    // and returns where it now lives. A container's address stays valid while
    // it is open, since its parent only grows after it has been closed.
    ordered_json* place(ordered_json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        OpenContainer& top = open_.back();
        if (top.container->is_array()) {
            auto& elements = top.container->get_ref<ordered_json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        if (const std::optional<std::size_t> position = memberPosition(top, top.pendingKey)) {
            // A repeated name: the last value wins, at the first occurrence's place.
            ordered_json& member = top.members[*position].second;
            member = std::move(value);
            return &member;
        }
        if (!top.memberIndex.empty()) top.memberIndex.emplace(top.pendingKey, top.members.size());
        top.members.emplace_back(std::move(top.pendingKey), std::move(value));
        return &top.members.back().second;
    }

    ordered_json root_;
    std::vector<OpenContainer> open_;
    QString error_;
};

}  // namespace

QString decodeStrictUtf8(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) secondLow = 0xA0;   // overlong
            if (lead == 0xED) secondHigh = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) secondLow = 0x90;   // overlong
            if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
        } else {
            malformedUtf8(i);
        }
        if (size - i < length) malformedUtf8(i);
        if (data[i + 1] < secondLow || data[i + 1] > secondHigh) malformedUtf8(i);
        for (int k = 2; k < length; ++k)
            if (!isContinuation(data[i + k])) malformedUtf8(i);
        i += length;
    }
    // QString::fromUtf8 drops a leading byte-order mark; it is kept so that
    // the JSON parser sees, and refuses, exactly what the file holds.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

ordered_json parseProjectJson(QStringView text) {
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        throw JsonFormatError(QStringLiteral("a byte order mark is not allowed before the JSON text"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (unit.isSurrogate()) {
            throw JsonFormatError(QStringLiteral("unpaired surrogate at text position ") +
                                  QString::number(i));
        }
    }
    const QByteArray utf8 = text.toUtf8();
    BoundedDomBuilder builder;
    const bool parsed =
        ordered_json::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &builder);
    if (!parsed) throw JsonFormatError(builder.error());
    return builder.takeResult();
}

ordered_json jsonObjectWithRoom(std::size_t members) {
    ordered_json json = ordered_json::object();
    json.get_ref<ordered_json::object_t&>().reserve(members);
    return json;
}

ordered_json parseManifestJson(QStringView text, const std::optional<QString>& path) {
    try {
        return parseProjectJson(text);
    } catch (const JsonFormatError& error) {
        throw ProjectFileException(ProjectFileErrorKind::malformedSchema,
                                   QStringLiteral("Manifest is not valid JSON: ") + error.message(),
                                   {.path = path});
    }
}

QByteArray encodeProjectJsonUtf8(const ordered_json& document) {
    // One walk writes and checks: nlohmann would write NaN and the
    // infinities as null without complaint.
    ProjectJsonTextWriter writer;
    writer.json(document);
    return writer.take();
}

QString encodeProjectJson(const ordered_json& document) { return QString::fromUtf8(encodeProjectJsonUtf8(document)); }

QString jsonRootPath() { return QStringLiteral("$"); }

const nlohmann::ordered_json& memberOrNull(const nlohmann::ordered_json& object, std::string_view key) {
    static const nlohmann::ordered_json null;
    if (!object.is_object()) return null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

QString jsonMemberPath(const QString& path, QStringView member) {
    return path + u'.' + member.toString();
}

QString jsonMemberPath(const QString& path, std::string_view utf8Member) {
    return path + u'.' + QString::fromUtf8(utf8Member.data(), static_cast<qsizetype>(utf8Member.size()));
}

QString jsonIndexPath(const QString& path, std::size_t index) {
    return path + u'[' + QString::number(index) + u']';
}

}  // namespace veltrion
