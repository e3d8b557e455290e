#pragma once

// Every project document is an nlohmann::ordered_json. Its class template is
// instantiated once, in project_json.cpp; the other translation units only
// refer to it, which keeps the build fast.
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<nlohmann::ordered_map>;
