#pragma once

// The workbook's scenarios: one compact JSON list kept in a hidden
// workbook-level defined name as a chain of string literals. Every reader
// and writer of scenarios goes through here, so no other copy of the list
// exists.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"
#include "docjson/scenario.h"
#include "model/workbook.h"

namespace whatif {

using docjson::Scenario;

inline constexpr std::string_view kScenarioStoreComment = "Varnell Scenario Manager data";
inline constexpr size_t kScenarioStorePieceChars = 250;
inline constexpr std::string_view kScenarioStoreUnreadable =
    "The scenario list stored in this workbook can't be read; it was left unchanged.";

struct ScenarioStore {
  std::vector<Scenario> scenarios;
  // A store exists but does not decode: it reads as empty, and writing over
  // it would lose every scenario it holds.
  bool damaged = false;
};

// The first workbook-level store name (ASCII case folded), or null.
const model::DefinedName* find_scenario_store(const std::vector<model::DefinedName>& names);

ScenarioStore read_scenario_store(const std::vector<model::DefinedName>& names);

// The list, empty when there is no store or it does not decode.
std::vector<Scenario> load_scenarios(const std::vector<model::DefinedName>& names);

// The store's formula text: the compact JSON in literals of at most 250
// characters joined by "&".
std::string encode_scenario_store(std::span<const Scenario> scenarios);

// The value of a chain of string literals; anything between them is
// skipped, and the end of the text closes an open literal.
std::string decode_scenario_store(std::string_view formula);

// Replaces every workbook-level store by one holding the list, appended at
// the end of the names; an empty list leaves no store.
void store_scenarios(std::vector<model::DefinedName>& names, std::span<const Scenario> scenarios);
void store_scenarios(model::Workbook& workbook, std::span<const Scenario> scenarios);

// A cell's value as a scenario keeps it: numbers (null when not finite),
// texts, booleans, error texts, an array's top-left element; null when empty.
nlohmann::json scenario_value_json(const core::Value& value);

// A stored value as a trial input: null and "" empty, numbers (not finite
// gives #NUM!, -0 gives 0), booleans, other texts read as typed with the
// default locale (a leading "=" stays text), arrays and objects as their
// compact JSON text.
core::Value scenario_input_value(const nlohmann::json& value, bool date1904);

}  // namespace whatif
