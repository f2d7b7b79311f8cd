/*
 * Moves scenarios between their list form and the formula text of a hidden defined name. Writing
 * serializes to JSON, cuts it into literals and joins them; reading finds the name, undoes the
 * quoting and parses the JSON. Callers that mean to write should look at `damaged` first, since
 * store_scenarios replaces whatever is there without reading it.
 */
#include "whatif/scenario_store.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/typed_input.h"
#include "docjson/scenario_reader.h"
#include "docjson/scenario_text.h"
#include "model/list_pruning.h"
#include "whatif/scenario_quoted_text.h"
#include "whatif/stored_names.h"
#include "whatif/whatif_params.h"

namespace whatif {

const model::DefinedName* find_scenario_store(const std::vector<model::DefinedName>& names) {
  for (const model::DefinedName& name : names)
    if (!name.scope && core::ascii_iequals(name.name, model::kScenariosStoreName)) return &name;
  return nullptr;
}

std::string decode_scenario_store(std::string_view formula) {
  std::string text;
  text.reserve(formula.size());
  bool inside = false;
  for (size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (!inside) {
      inside = c == '"';
    } else if (c != '"') {
      text.push_back(c);
    } else if (i + 1 < formula.size() && formula[i + 1] == '"') {
      text.push_back('"');
      ++i;
    } else {
      inside = false;
    }
  }
  return text;
}

ScenarioStore read_scenario_store(const std::vector<model::DefinedName>& names) {
  ScenarioStore store;
  const model::DefinedName* name = find_scenario_store(names);
  if (!name) return store;
  core::Result<std::vector<Scenario>> list =
      docjson::scenario_list_from_json(decode_scenario_store(name->formula));
  if (list) {
    store.scenarios = std::move(list).value();
  } else {
    store.damaged = true;
  }
  return store;
}

std::vector<Scenario> load_scenarios(const std::vector<model::DefinedName>& names) {
  // Drops the `damaged` flag, so an unreadable store looks the same as none here.
  return read_scenario_store(names).scenarios;
}

std::string encode_scenario_store(std::span<const Scenario> scenarios) {
  std::string json;
  docjson::serialize_scenario_list(json, scenarios);
  std::string out;
  out.reserve(json.size() + json.size() / 100 + 8);
  for (const std::string& piece : quoted_text_pieces(json, kScenarioStorePieceChars)) {
    if (!out.empty()) out.push_back('&');
    out += piece;
  }
  return out;
}

void store_scenarios(std::vector<model::DefinedName>& names, std::span<const Scenario> scenarios) {
  // Removal comes before the empty check, so that an empty list clears the store.
  remove_scenarios_store(names);
  if (scenarios.empty()) return;
  model::DefinedName store;
  store.name = std::string(model::kScenariosStoreName);
  store.formula = encode_scenario_store(scenarios);
  store.comment = std::string(kScenarioStoreComment);
  store.hidden = true;
  names.push_back(std::move(store));
}

void store_scenarios(model::Workbook& workbook, std::span<const Scenario> scenarios) {
  // Nothing to write and nothing to remove: return before asking for write access to the names.
  if (scenarios.empty() && !find_scenario_store(*workbook.names)) return;
  store_scenarios(workbook.names.mut(), scenarios);
}

nlohmann::json scenario_value_json(const core::Value& value) { return value_to_json_scalar(value); }

core::Value scenario_input_value(const nlohmann::json& value, bool date1904) {
  if (value.is_null()) return core::Value();
  if (value.is_boolean()) return core::Value::boolean(value.get<bool>());
  if (value.is_number()) {
    // Integers are read as doubles too, so those beyond 2^53 may be rounded.
    const double x = value.get<double>();
    if (!std::isfinite(x)) return core::Value::error(core::CellError::Num);
    return core::Value::number(x == 0 ? 0.0 : x);
  }
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty()) return core::Value();
    // Checked before parsing, so a formula-like text enters the trial as plain text.
    if (text.front() == '=') return core::Value::text(text);
    return core::parse_input_default(text, date1904).value;
  }
  // The replace handler matters: with the default one, dump throws on invalid UTF-8.
  return core::Value::text(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace whatif
