#pragma once

// What the check of one workbook file finds: the calculation oracle's counts
// and mismatches, the round trip's categories, and the JSON forms the check
// report prints them in.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "check/round_trip.h"
#include "core/value.h"

namespace cli {

struct FunctionTally {
  uint64_t checked = 0;     // compared cells whose formula calls the function
  uint64_t mismatched = 0;  // those of them that differ
  uint64_t primary = 0;     // those of them without a mismatching precedent
};

// Keyed by function name, in byte order; looked up by string_view.
using FunctionTallies = std::map<std::string, FunctionTally, std::less<>>;
// Mismatch signature ("number → bool") to count, in byte order.
using SignatureCounts = std::map<std::string, uint64_t, std::less<>>;

struct Mismatch {
  std::string cell;      // "Sheet1!B7", the sheet name quoted as formulas quote it
  std::string formula;   // "=..." or "{=...}" for an array formula
  core::Value expected;  // the cached value, as loaded
  core::Value actual;    // the recomputed value (an array's first element)
  std::string kind;      // "blank", "numeric", "text", "bool", "error" or "type"
  std::vector<std::string> functions;
  bool primary = false;
};

// Invariants: formula_cells = volatile_cells + no_oracle + checked and
// checked = matched + mismatched.
struct CalcCheck {
  uint64_t formula_cells = 0;
  uint64_t checked = 0;
  uint64_t matched = 0;
  uint64_t mismatched = 0;
  uint64_t no_oracle = 0;
  uint64_t volatile_cells = 0;
  uint64_t bool_as_number = 0;
  bool stale_cache = false;
  std::vector<Mismatch> mismatches;  // the first max-report, primary ones first
  FunctionTallies functions;
  SignatureCounts signatures;
};

struct FileCheck {
  std::string path;
  CalcCheck calc;
  RoundTripResult round_trip;
  std::optional<std::string> error;  // set when the file did not open
  uint64_t warnings = 0;             // import notices of the open
};

// A record for a file that could not be read, opened or checked.
FileCheck failed_file_check(std::string path, std::string error);

// Function tallies ranked by primary, then mismatched (both descending),
// then name.
std::vector<std::pair<std::string, FunctionTally>> ranked_functions(const FunctionTallies& functions);

// The report's JSON forms.
nlohmann::json function_tallies_json(const FunctionTallies& functions);
nlohmann::json mismatch_json(const Mismatch& mismatch);
nlohmann::json category_json(const RoundTripCategory& category);
nlohmann::json file_check_json(const FileCheck& check);

}  // namespace cli
