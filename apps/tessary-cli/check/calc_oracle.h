#pragma once

// The calculation oracle: a workbook file's cached formula results checked
// against the engine's own recalculation of it, then the round trip of the
// recomputed workbook through the XLSX writer and reader.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "check/file_check.h"
#include "core/value.h"
#include "formula/expr.h"

namespace cli {

// Opens the bytes (the path names the file for the reader), recomputes a copy,
// compares every formula cell's cached value with the recomputed one and
// runs the round trip. Every outcome, a failed open included, is a field of
// the result.
FileCheck check_file(std::string_view path, std::string_view bytes, double tolerance, uint64_t max_report);

// Defined names (in ASCII upper case) whose formulas are volatile.
using VolatileNames = std::unordered_set<std::string>;

// Whether the tree calls NOW, TODAY, RAND, RANDARRAY, RANDBETWEEN or INFO,
// calls CELL with the literal first argument "filename" (any case), or uses
// one of the volatile names.
bool formula_is_volatile(const formula::Expr& tree, const VolatileNames& volatile_names);

// Whether the recomputed value matches the cached one. `bool_as_number` is
// set when a cached 1 or 0 matched a computed TRUE or FALSE.
bool cached_value_matches(const core::Value& expected, const core::Value& actual, double tolerance,
                          bool& bool_as_number);

// "blank", "numeric", "text", "bool", "error" or "type".
std::string_view difference_kind(const core::Value& expected, const core::Value& actual);

// "{expected kind} → {actual kind}", e.g. "number → #VALUE!".
std::string mismatch_signature(const core::Value& expected, const core::Value& actual);

}  // namespace cli
