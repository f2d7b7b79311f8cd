#include "docjson/scenario_text.h"

namespace docjson {

void serialize_scenario(std::string& out, const Scenario& scenario) {
  CompactObject object(out);
  write_compact_json_string_field(object, "name", scenario.name);
  write_compact_json_string_field(object, "sheet", scenario.sheet);
  write_compact_json_string_field(object, "changing", scenario.changing);
  write_compact_json_list_field(object, "values", scenario.values);
  write_compact_json_string_field(object, "comment", scenario.comment);
  object.close();
}

void serialize_scenario_list(std::string& out, std::span<const Scenario> scenarios) {
  out += '[';
  for (size_t i = 0; i < scenarios.size(); ++i) {
    if (i) out += ',';
    serialize_scenario(out, scenarios[i]);
  }
  out += ']';
}

}  // namespace docjson
