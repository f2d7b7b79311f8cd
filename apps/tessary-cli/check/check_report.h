#pragma once

// The check run's totals over all files and its two report forms: text for
// people, JSON ("tessary-check/1") for programs.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "check/file_check.h"

namespace cli {

inline constexpr std::string_view kCheckSchema = "tessary-check/1";

struct CheckTotals {
  uint64_t files = 0;
  uint64_t opened = 0;
  uint64_t failed_to_open = 0;
  uint64_t formula_cells = 0;
  uint64_t checked = 0;
  uint64_t matched = 0;
  uint64_t mismatched = 0;
  uint64_t no_oracle = 0;
  uint64_t volatile_cells = 0;
  uint64_t bool_as_number = 0;
  uint64_t round_trip_failed = 0;
  uint64_t round_trip_differing = 0;                     // failed, or some category differs
  std::map<std::string, uint64_t> categories_differing;  // category -> files
  FunctionTallies functions;
  SignatureCounts signatures;
};

CheckTotals aggregate_check_totals(std::span<const FileCheck> files);

// Whether the run found any difference: a file that did not open, a
// mismatch, a failed round trip or a differing category.
bool check_found_differences(std::span<const FileCheck> files);

// A text longer than n characters becomes "…" and its last n - 1 characters.
std::string shorten_front(std::string_view text, size_t n);

std::string check_text_report(std::span<const FileCheck> files, uint64_t max_report);
nlohmann::json check_json_report(std::span<const FileCheck> files, double tolerance);

}  // namespace cli
