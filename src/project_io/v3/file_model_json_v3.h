#pragma once

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small JSON helpers shared by the file models of formats 3 and 4. Not part
// of any file model's interface.
namespace veltrion::file_model_json_v3 {

inline std::string utf8(const QString& text) { return text.toStdString(); }

// Reads the list member completely, element by element in list order, with
// Element::fromJson at the element's path; a missing member or another JSON
// kind raises "Expected a list." at the member's path.
template <typename Element>
std::vector<Element> readListMember(const nlohmann::ordered_json& object, std::string_view key, const QString& path) {
    const QString listPath = jsonMemberPath(path, key);
    const nlohmann::ordered_json& list = requireList(memberOrNull(object, key), listPath);
    std::vector<Element> elements;
    elements.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        elements.push_back(Element::fromJson(list[i], jsonIndexPath(listPath, i)));
    return elements;
}

}  // namespace veltrion::file_model_json_v3
