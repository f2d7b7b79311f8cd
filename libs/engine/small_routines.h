#pragma once

// Steps inside commands of other families, each splitting, filtering or
// converting one list or one text: fixed-width fields, AutoSum formulas, the
// function list filter, labels turned into names, labelled number groups of
// the analysis tools, linear constraint rows and PivotTable field names.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "core/result.h"
#include "core/value.h"

namespace engine {

// The fields between neighbouring cut positions (character indexes) of one
// line, white space trimmed at both ends; a pair out of order or past the
// line's end gives an empty field.
std::vector<std::string> fixed_width_fields(std::span<const char32_t> line, std::span<const size_t> cuts);

struct AutoSumFormula {
  core::CellRef target;
  std::string formula;  // "=SUM(B3:B10)"
};
// One formula per column over the rows between the bounds (either order),
// placed in the target row.
std::vector<AutoSumFormula> autosum_formulas(std::string_view function, uint32_t target_row, uint32_t bound_a,
                                             uint32_t bound_b, std::span<const uint32_t> columns);

// The rows ({"category", "name", "description"}) in a category and holding a
// search text in their name or description; both already lower-case, either
// may be absent.
std::vector<nlohmann::json> function_rows_filter(std::span<const nlohmann::json> rows,
                                                 std::optional<std::string_view> category,
                                                 std::optional<std::string_view> search);

// Every character other than a letter, a digit or "." becomes "_".
std::string sanitize_identifier_chars(std::string_view text);

struct LabelledNumbers {
  std::string label;
  std::vector<double> numbers;
};
struct LabelledValues {
  std::string label;
  std::vector<core::Value> values;
};
// The numbers of each group; any value that is not a number refuses the
// whole list. The first twin refuses empty cells too, the second skips them.
core::Result<std::vector<LabelledNumbers>> labelled_input_numbers(std::span<const LabelledValues> groups);
core::Result<std::vector<LabelledNumbers>> labelled_input_numbers_skip_empty(
    std::span<const LabelledValues> groups);

enum class Relation : uint8_t { LessEqual, GreaterEqual, Equal };
struct ConstraintRow {
  std::vector<double> coefficients;
  Relation relation = Relation::LessEqual;
  double rhs = 0;
  friend bool operator==(const ConstraintRow&, const ConstraintRow&) = default;
};
// Rows with a negative right-hand side negated (and <= and >= swapped), so
// every right-hand side is zero or more.
std::vector<ConstraintRow> simplex_normalize_rows(std::vector<ConstraintRow> rows);

// The stored name (surrounding spaces kept) of the source field, else of the
// first 256 calculated fields, that the written name names: both trimmed,
// ASCII letters compared without case.
std::optional<std::string> calc_field_name_resolver(std::string_view written,
                                                    std::span<const std::string> source_fields,
                                                    std::span<const std::string> calculated_fields);

// pivot_child_levels lives with the pivot item trees, in
// engine/pivot/pivot_item_tree.h.

}  // namespace engine
