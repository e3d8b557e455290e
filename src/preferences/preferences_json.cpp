#include "preferences/preferences_json.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrion {

namespace {

using Json = nlohmann::ordered_json;
// An ordered object is a list of members underneath.
using Members = Json::object_t::Container;

Members& membersOf(Json& object) { return object.get_ref<Json::object_t&>(); }

// Builds the value as the parser reports it. The library's own builder
// looks up every key of an ordered object by a linear search, which makes a
// file of many keys quadratic to read; here each open object keeps a hash
// of its keys. Nesting is refused beyond the limit before it is built.
class PreferencesJsonBuilder {
public:
    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(Json(value)); }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }  // never reported for JSON text

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& key) {
        Level& level = levels_.back();
        Members& members = membersOf(*level.value);
        const auto [found, added] = level.keys.try_emplace(key, members.size());
        // The ordered object's own insertion searches linearly; the hash
        // above has already ruled the key out.
        if (added) members.emplace_back(std::move(key), nullptr);
        level.member = found->second;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json take() { return std::move(root_); }

private:
    struct Level {
        Json* value;
        std::unordered_map<std::string, std::size_t> keys;  // objects only
        std::size_t member = 0;                             // the member whose value comes next
    };

    // Puts the value where the parser is: the root, the next list element
    // or the value of the last key. The places of the open levels stay
    // valid: a container grows only while it is the innermost one.
    Json* put(Json value) {
        if (levels_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Level& level = levels_.back();
        if (level.value->is_array()) {
            auto& elements = level.value->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        Json& slot = membersOf(*level.value)[level.member].second;
        slot = std::move(value);
        return &slot;
    }
    bool place(Json value) {
        put(std::move(value));
        return true;
    }
    bool open(Json container) {
        if (levels_.size() >= static_cast<std::size_t>(maxPreferencesJsonDepth)) return false;
        levels_.push_back({put(std::move(container)), {}, 0});
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Level> levels_;
};

}  // namespace

std::optional<nlohmann::ordered_json> parsePreferencesJson(const QByteArray& bytes) {
    if (bytes.contains('\0')) return std::nullopt;
    PreferencesJsonBuilder builder;
    if (!Json::sax_parse(bytes.cbegin(), bytes.cend(), &builder, Json::input_format_t::json, true))
        return std::nullopt;
    return builder.take();
}

namespace {

// The levels written indented: the root object's members and the elements
// of lists among them. Deeper containers are written compact.
constexpr int indentedPreferencesLevels = 2;

void writeIndented(std::string& text, const Json& value, int level) {
    if (!value.is_structured() || value.empty() || level >= indentedPreferencesLevels) {
        text += value.dump();
        return;
    }
    const bool object = value.is_object();
    const std::string indent(static_cast<std::size_t>(2 * (level + 1)), ' ');
    text += object ? '{' : '[';
    bool first = true;
    for (auto element = value.begin(); element != value.end(); ++element) {
        if (!first) text += ',';
        first = false;
        text += '\n';
        text += indent;
        if (object) {
            text += Json(element.key()).dump();
            text += ": ";
        }
        writeIndented(text, *element, level + 1);
    }
    text += '\n';
    text.append(static_cast<std::size_t>(2 * level), ' ');
    text += object ? '}' : ']';
}

}  // namespace

std::string writePreferencesJson(const nlohmann::ordered_json& value) {
    std::string text;
    writeIndented(text, value, 0);
    return text;
}

std::optional<std::string> writePreferencesJsonWithin(const nlohmann::ordered_json& value, std::size_t maxBytes) {
    std::string indented = writePreferencesJson(value);
    if (indented.size() <= maxBytes) return indented;
    // Never longer than the indented form, which differs only by the
    // spaces and line breaks between the values.
    std::string compact = value.dump();
    if (compact.size() <= maxBytes) return compact;
    return std::nullopt;
}

void mergePreferencesObjects(nlohmann::ordered_json& into, const nlohmann::ordered_json& over) {
    Members& members = membersOf(into);
    std::unordered_map<std::string, std::size_t> places;
    places.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) places.try_emplace(members[i].first, i);
    for (const auto& [key, value] : over.get_ref<const Json::object_t&>()) {
        const auto [found, added] = places.try_emplace(key, members.size());
        if (added)
            members.emplace_back(key, value);
        else
            members[found->second].second = value;
    }
}

}  // namespace veltrion
