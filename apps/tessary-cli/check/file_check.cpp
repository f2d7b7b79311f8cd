/*
 * Turns the outcome of checking one workbook into the JSON object that a report prints. The
 * outermost step hands the calculation results and the round-trip results to two file-local
 * builders, which in turn use the smaller ones for a mismatch, a category and the function
 * ranking. The builders read their arguments without changing them and keep no state, so they can
 * be called in any order.
 */
#include "check/file_check.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "docjson/cell_json.h"

namespace cli {

// The calculation counts stay at zero, so a failed file yields a record of the same shape as a
// checked one.
FileCheck failed_file_check(std::string path, std::string error) {
  FileCheck check;
  check.path = std::move(path);
  check.error = std::move(error);
  return check;
}

std::vector<std::pair<std::string, FunctionTally>> ranked_functions(const FunctionTallies& functions) {
  std::vector<std::pair<std::string, FunctionTally>> ranked(functions.begin(), functions.end());
  // The map is in name order already, so a stable sort on the counts keeps
  // names ascending among equals.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    // For example, (primary 2, mismatched 5) comes before (2, 3), and both come before (1, 9).
    if (a.second.primary != b.second.primary) return a.second.primary > b.second.primary;
    return a.second.mismatched > b.second.mismatched;
  });
  return ranked;
}

// The result is an array because nlohmann::json sorts object keys by default, which would lose the
// ranking.
nlohmann::json function_tallies_json(const FunctionTallies& functions) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, tally] : ranked_functions(functions)) {
    list.push_back({{"name", name},
                    {"checked", tally.checked},
                    {"mismatched", tally.mismatched},
                    {"primary", tally.primary}});
  }
  return list;
}

nlohmann::json mismatch_json(const Mismatch& mismatch) {
  return {{"cell", mismatch.cell},
          {"formula", mismatch.formula},
          {"expected", docjson::cell_value_to_json(mismatch.expected)},
          {"actual", docjson::cell_value_to_json(mismatch.actual)},
          {"kind", mismatch.kind},
          {"functions", mismatch.functions},
          {"primary", mismatch.primary}};
}

nlohmann::json category_json(const RoundTripCategory& category) {
  return {{"equal", category.count == 0}, {"diffs", category.count}, {"examples", category.diffs}};
}

namespace {

nlohmann::json calc_json(const CalcCheck& calc) {
  // Starting from array() and object() makes empty results print as [] and {}; a
  // default-constructed value would print null.
  nlohmann::json mismatches = nlohmann::json::array();
  for (const Mismatch& m : calc.mismatches) mismatches.push_back(mismatch_json(m));
  nlohmann::json signatures = nlohmann::json::object();
  for (const auto& [signature, count] : calc.signatures) signatures[signature] = count;
  return {{"formulaCells", calc.formula_cells},
          {"checked", calc.checked},
          {"matched", calc.matched},
          {"mismatched", calc.mismatched},
          {"noOracle", calc.no_oracle},
          {"volatile", calc.volatile_cells},
          {"boolAsNumber", calc.bool_as_number},
          {"staleCache", calc.stale_cache},
          {"mismatches", std::move(mismatches)},
          {"functions", function_tallies_json(calc.functions)},
          {"signatures", std::move(signatures)}};
}

nlohmann::json round_trip_json(const RoundTripResult& trip) {
  nlohmann::json differing = nlohmann::json::array();
  nlohmann::json categories = nlohmann::json::object();
  for (const RoundTripCategory& category : trip.categories) {
    // Only categories with differences are named here, in the order of the input; the object below
    // holds the equal ones too.
    if (category.count > 0) differing.push_back(category.name);
    categories[category.name] = category_json(category);
  }
  // Both branches are spelled as json because a conditional expression needs one common type.
  return {{"error", trip.error ? nlohmann::json(*trip.error) : nlohmann::json(nullptr)},
          {"differing", std::move(differing)},
          {"categories", std::move(categories)}};
}

}  // namespace

nlohmann::json file_check_json(const FileCheck& check) {
  // "opened" is derived from the error alone, so any error text on the record reports the file as
  // not opened.
  return {{"path", check.path},
          {"opened", !check.error.has_value()},
          {"error", check.error ? nlohmann::json(*check.error) : nlohmann::json(nullptr)},
          {"warnings", check.warnings},
          {"calc", calc_json(check.calc)},
          {"roundTrip", round_trip_json(check.round_trip)}};
}

}  // namespace cli
