#pragma once

// Data validation: the rule governing a cell, checking a typed input against
// it, the items of a list rule, and cutting areas out of a sheet's rules.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cell_ref.h"
#include "model/rules.h"
#include "model/workbook.h"

namespace datatools {

inline constexpr std::string_view kDefaultValidationMessage =
    "This value doesn't match the data validation restrictions defined for this cell.";

struct ValidationFailure {
  model::Validation rule;
  std::string message;
};

// The parts of `range` outside `area`: above, below, left and right of it.
std::vector<core::RangeRef> subtract_range(const core::RangeRef& range, const core::RangeRef& area);

// Cuts each area out of the first `count` rules and drops those left without
// a range; returns how many of those first rules remain. Formulas stay as
// they are.
size_t remove_validation_ranges(std::vector<model::Validation>& rules, std::span<const core::RangeRef> areas,
                                size_t count);

// The first rule holding the cell, or null.
const model::Validation* governing_rule(const model::Sheet& sheet, uint32_t row, uint32_t col);

// The items of a list rule: a comma list written in the rule, or the values
// of the reference or name it gives, evaluated at the rule's anchor. A source
// that evaluates to an error gives no items.
std::vector<std::string> validation_list_items(const model::Workbook& wb, size_t sheet_index,
                                               const model::Validation& rule);

// The cell entry that stores a list item picked for a cell as that item: the
// item read as typed where the value it gives is written the same way (12,
// TRUE), else the item kept as its text ("007", "1/2", "=A1"). A list's
// members are judged by the cell's input text, so a pick that turned "007"
// into 7 would leave a cell the list does not name.
std::string list_item_entry(const model::Workbook& wb, size_t sheet_index, uint32_t row, uint32_t col,
                            std::string_view item);

// Checks inputs against the rules of one workbook. A list rule's items are
// read once and kept while inputs equal their cells' current values, so
// checking many cells of one rule evaluates its source once.
class ValidationChecker {
 public:
  explicit ValidationChecker(const model::Workbook& wb) : wb_(wb) {}

  // None when the input is acceptable or no rule applies.
  std::optional<ValidationFailure> check(size_t sheet_index, uint32_t row, uint32_t col,
                                         std::string_view input);

 private:
  const model::Workbook& wb_;
  // ASCII-lowered items per list rule, for inputs that leave the sheet as it is.
  std::unordered_map<const model::Validation*, std::unordered_set<std::string>> list_items_;
};

// One check, as the grid makes it for a committed edit.
std::optional<ValidationFailure> check_validation(const model::Workbook& wb, size_t sheet_index, uint32_t row,
                                                  uint32_t col, std::string_view input);

// At most this many positions of one rule's range are visited for circling.
inline constexpr uint64_t kMaxCircledPositions = 100'000;

// The stored cells of the sheet whose content breaks their rule, checked as
// if their edit text were typed: each rule and range in order, row by row,
// within the used range; a cell in two ranges is listed for each.
std::vector<core::CellRef> invalid_cells(const model::Workbook& wb, size_t sheet_index);

}  // namespace datatools
