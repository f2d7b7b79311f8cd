#pragma once

// The rows that listing and inspection commands return: one JSON value per
// listed record or position, in the order given. Other programs read these
// rows unchanged, so their keys and forms are fixed.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/table.h"
#include "model/workbook.h"

namespace engine {

struct Document;

// ---- Shared texts ------------------------------------------------------------
// The A1 texts of the ranges joined by "," ("A1:B2,D4"); "" for none.
std::string ranges_a1_text(std::span<const core::RangeRef> ranges);
// "Sheet1!C4", the name unquoted even with spaces; "!C4" for an index that
// names no sheet.
std::string sheet_cell_address(const model::Workbook& workbook, size_t sheet, core::CellRef cell);
// "ColumnClustered" ... "Combo".
std::string_view chart_kind_name(model::ChartKind kind);
// "Linear", "Polynomial(3)", "MovingAverage(12)" ...
std::string trendline_kind_text(const model::TrendKind& kind);

// ---- Rows ----------------------------------------------------------------------
// {"range", "sheet"}; "sheet" is null for an index that names no sheet.
nlohmann::json precedent_range_json(const model::Workbook& workbook, size_t sheet,
                                    const core::RangeRef& range);
// {"cell", "sheet"}.
nlohmann::json dependent_cell_json(const model::Workbook& workbook, size_t sheet, core::CellRef cell);
// {"cell", "sheet", "value"}: the text the search recorded for the cell.
nlohmann::json find_result_json(const model::Workbook& workbook, size_t sheet, core::CellRef cell,
                                std::string_view text);
// {"name", "refersTo", "scope"}; "scope" is the sheet index or null.
nlohmann::json defined_name_json(const model::DefinedName& name);
// {"columns", "name", "range", "style", "totals"}.
nlohmann::json table_summary_json(const model::Table& table);
// {"at", "id", "kind", "series", "title", "trendlines"}.
nlohmann::json chart_summary_json(const model::Chart& chart);

}  // namespace engine
