// Removing the what-if commands' hidden names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whatif/stored_names.h"

namespace {

// Writes each name with its scope, "W" for the whole workbook or else the sheet index, as in
// "solver_opt@1". Comparing these lists checks which names are left, their order and their
// spelling.
std::vector<std::string> labels(const std::vector<model::DefinedName>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n.name + "@" + (n.scope ? std::to_string(*n.scope) : "W"));
  return out;
}

}  // namespace

TEST(StoredNames, EachRemovesOnlyItsOwnNamesInOrder) {
  const std::vector<model::DefinedName> base = {
      {"_qv_scenarios", {}, "1", "", true}, {"_QV_Scenarios", {}, "1", "", true},
      {"_qv_scenarios", 0, "1", "", true},  {"solver_opt", 0, "1", "", true},
      {"SOLVER_ADJ", 0, "1", "", true},     {"solver_opt", 1, "1", "", true},
      {"solver", 0, "1", "", false},        {"Rate", {}, "1", "", false},
  };
  // Removal edits the vector in place, so each half of the test starts from its own copy of base.
  std::vector<model::DefinedName> names = base;
  // Both spellings at workbook scope go, while the same name scoped to sheet 0 stays.
  whatif::remove_scenarios_store(names);
  EXPECT_EQ(labels(names), (std::vector<std::string>{"_qv_scenarios@0", "solver_opt@0", "SOLVER_ADJ@0",
                                                     "solver_opt@1", "solver@0", "Rate@W"}));
  names = base;
  // Takes solver_opt and SOLVER_ADJ from sheet 0 only; sheet 1 keeps its solver_opt, and "solver"
  // without the underscore stays.
  whatif::remove_solver_names(names, 0);
  EXPECT_EQ(labels(names), (std::vector<std::string>{"_qv_scenarios@W", "_QV_Scenarios@W", "_qv_scenarios@0",
                                                     "solver_opt@1", "solver@0", "Rate@W"}));
}
