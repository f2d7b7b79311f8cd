#pragma once

// The what-if scenarios read back from the compact list the scenario commands
// keep in a hidden defined name.

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"
#include "docjson/scenario.h"
#include "docjson/text_reader.h"

namespace docjson {

// Any JSON value, nested values included, as nlohmann keeps it. Brackets
// spend the nesting budget; what it holds is charged to the reader.
bool read_json_value(TextReader& r, nlohmann::json& out);

// One scenario record, in object or array form.
bool scenario_deserialize(TextReader& r, Scenario& out);

// The whole stored text: one list of scenarios followed by nothing but
// whitespace. The first error ends the read and nothing of the list is kept.
core::Result<std::vector<Scenario>> scenario_list_from_json(std::string_view text);

}  // namespace docjson
