#pragma once

// A what-if scenario: a named set of values for the changing cells of one
// sheet. A workbook keeps its scenarios as one compact JSON list in a hidden
// defined name.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace docjson {

struct Scenario {
  std::string name;
  std::string sheet;                   // the sheet holding the changing cells
  std::string changing;                // relative A1 references joined by ","
  std::vector<nlohmann::json> values;  // one per changing cell, stored unchanged
  std::string comment;
  friend bool operator==(const Scenario&, const Scenario&) = default;
};

}  // namespace docjson
