#pragma once

// Texts that name cells or PivotTables with their sheet: Sales!$A$1:$D$40,
// 'My Sheet'!PivotTable1; written, split and compared.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/cell_ref.h"

namespace pivot {

// The sheet name as written before "!": bare when it is made of letters,
// digits, "." and "_", does not start with a digit and the formula syntax
// would not misread it (A1, R1C1, TRUE); quoted otherwise.
std::string sheet_name_for_reference(std::string_view sheet);
std::string qualified_range_text(std::string_view sheet, std::string_view text);
// Sheet!$A$1:$B$2, both corners always.
std::string absolute_qualified_range_text(std::string_view sheet, const core::RangeRef& range);
// The sheet and the rest of a reference text; none without both.
std::optional<std::pair<std::string, std::string>> split_sheet_reference(std::string_view text);
// The reference names that sheet and that text (ASCII case ignored).
bool reference_matches_sheet_range(std::string_view reference, std::string_view sheet, std::string_view text);

}  // namespace pivot
