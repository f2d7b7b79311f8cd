/*
 * Picks the block for data commands called without a range, and reads offsets and counts from
 * JSON. The choices are tried in a fixed order, the first that applies is returned, and the
 * document is not changed.
 */
#include "engine/cmd/data/data_target.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "model/table.h"

namespace engine {
namespace {

core::RangeRef table_body(const model::Table& table) {
  core::RangeRef out = table.range;
  if (!table.totals_row || table.range.end.row == 0) return out;
  const uint32_t last = table.range.end.row - 1;
  // The header row stays in the result. With a header in row 4 and totals in row 5, `last` is 4,
  // before the first body row, so the range stays whole.
  if (last >= table.range.start.row + (table.header_row ? 1u : 0u)) out.end.row = last;
  return out;
}

}  // namespace

std::optional<uint64_t> non_negative_integer(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  // A positive number built from a signed int is stored as signed, so 3 can arrive either way.
  if (value.is_number_integer() && value.get<int64_t>() >= 0) return uint64_t(value.get<int64_t>());
  return std::nullopt;
}

Outcome<core::RangeRef> range_or_current_region(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  if (params.is_object() && params.contains("range")) {
    auto ranges = range_param(params);
    if (!ranges) return std::move(ranges).error();
    return ranges.value().empty() ? core::RangeRef{} : ranges.value().front();
  }
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, doc->workbook->active_sheet);
  if (!sheet) return failed_error("no such sheet");
  const core::CellRef active = doc->selection.active;
  if (const model::Table* table = model::table_at(*sheet, active.row, active.col)) return table_body(*table);
  if (!doc->selection.ranges.empty()) {
    const core::RangeRef& last = doc->selection.ranges.back();
    if (last.start != last.end) {
      const std::optional<core::RangeRef> used = model::used_range(*sheet);
      if (!used) return core::RangeRef{active, active};
      // Cuts whole-column selections down to the used rows; one wholly outside the used range
      // stays as selected.
      return core::range_intersection(last, *used).value_or(last);
    }
  }
  return model::current_region(*sheet, active.row, active.col);
}

}  // namespace engine
