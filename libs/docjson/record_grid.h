#pragma once

// Grids of JSON values for writing into a sheet: one from a JSON array of
// records (a header row of member names, then one row per record), one from
// the cells of a sheet's rectangle.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "core/result.h"
#include "model/sheet.h"

namespace docjson {

// Records past this many make no sheet: with the header row they would not
// fit its 1,048,576 rows.
inline constexpr size_t kMaxGridRecords = 1'048'575;
// Brackets open at once in a records text.
inline constexpr int kMaxGridNesting = 128;

struct RecordGridError {
  std::string message;
  std::optional<size_t> offset;  // byte offset of the fault, when known
  bool too_many = false;         // more records than a sheet can hold
};

// `text` must be one JSON array, trailing white space allowed. The header
// lists the names of the objects' members, each object's names in ascending
// byte order, each name once in order of first appearance; a record that is
// not an object gives a row of nulls.
std::variant<nlohmann::json, RecordGridError> json_records_grid(std::string_view text);

// One row per row of the rectangle: null for an empty cell or a number that
// is not finite, numbers and booleans as themselves, an error as its display
// text ("#N/A"), text as text.
nlohmann::json sheet_value_grid(const model::Sheet& sheet, const core::RangeRef& rect);

}  // namespace docjson
