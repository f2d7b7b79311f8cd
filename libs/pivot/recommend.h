#pragma once

// Ready-made PivotTable layouts proposed from the kinds of a source's fields.

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"
#include "pivot/pivot_source_fields.h"

namespace pivot {

inline constexpr size_t kMaxSuggestions = 5;

// Up to five suggestions {"columns", "index", "rows", "title", "values"},
// each in the shape insert.pivotTable's field lists take.
nlohmann::json recommend_pivot_tables(const model::Workbook& workbook, const PivotSource& source);

}  // namespace pivot
