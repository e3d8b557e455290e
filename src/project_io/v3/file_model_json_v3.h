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
// of any file model's interface. (Lists are read with readListMember of
// project_value_codecs.h.)
namespace veltrion::file_model_json_v3 {

inline std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace veltrion::file_model_json_v3
