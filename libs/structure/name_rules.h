#pragma once

// What may be a defined name, and the names and address texts that Create
// from Selection makes out of row and column labels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace structure {

// Longest name, in bytes of its UTF-8 form.
inline constexpr size_t kMaxNameBytes = 255;

// A name starts with a letter, "_" or "\", holds only letters, digits, ".",
// "?", "\" and "_", and cannot be read as an A1 or R1C1 address.
bool is_valid_defined_name(std::string_view text);

// "$B$5" for row 4, column 1.
std::string absolute_cell_text(uint32_t row, uint32_t col);

// `sheet` as given (already quoted when it needs quotes), "!" and both
// absolute corners, also for one cell: Sheet1!$B$5:$B$5.
std::string sheet_absolute_range_text(std::string_view sheet, const core::RangeRef& range);

// The name a label gives, or the empty text when it gives none: white space
// trimmed, other characters than letters, digits and "." made "_", and "_"
// put in front when that makes the text a valid name ("2024" gives "_2024").
std::string collect_label_names(std::string_view label);

struct NameCandidate {
  std::string name;
  std::string formula;  // without "="
};

struct SplitCandidates {
  std::vector<NameCandidate> fresh;
  std::vector<NameCandidate> existing;
};

// With `replace`, every candidate is fresh. Otherwise a candidate whose name
// a workbook-level name already has (case folded) is existing; sheet-level
// names never count.
SplitCandidates split_new_and_existing_names(std::vector<NameCandidate> candidates, bool replace,
                                             const model::Workbook& wb);

// Whether `a` names `b` under ASCII case folding.
bool same_name(std::string_view a, std::string_view b);

// The entry with this name and exactly this scope, or null.
const model::DefinedName* find_name_in_scope(const model::Workbook& wb, std::string_view name,
                                             std::optional<size_t> scope);

}  // namespace structure
