#include "model/sheet_cells.h"

#include <algorithm>

#include "model/sheet_geometry.h"
#include "model/table.h"

namespace model {

namespace {

void drop_picture(Sheet& sheet, uint32_t row, uint32_t col) {
  const core::CellRef at{row, col};
  if (sheet.cell_pictures->count(at)) sheet.cell_pictures.mut().erase(at);
}

}  // namespace

core::Value cell_value(const Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = value_ref_at(sheet, row, col);
  return v ? *v : core::Value();
}

const core::Value* value_ref_at(const Sheet& sheet, uint32_t row, uint32_t col) {
  if (CellView c = find_cell(sheet.cells, row, col)) {
    if (!c.value().is_empty() || c.has_formula()) return &c.value();
  }
  const SpilledValues& spilled = *sheet.spilled_values;
  if (spilled.empty()) return nullptr;
  auto it = spilled.find(core::CellRef{row, col});
  return it != spilled.end() ? &it->second : nullptr;
}

uint32_t cell_style_index(const Sheet& sheet, uint32_t row, uint32_t col) {
  if (CellView c = find_cell(sheet.cells, row, col)) return c.style();
  return line_style_index(sheet, row, col);
}

uint32_t line_style_index(const Sheet& sheet, uint32_t row, uint32_t col) {
  if (const LineInfo* r = sheet.rows->find(row); r && r->style) return *r->style;
  if (const LineInfo* c = sheet.cols->find(col); c && c->style) return *c->style;
  return 0;
}

std::string cell_input_text_at(const Sheet& sheet, uint32_t row, uint32_t col) {
  if (sheet.cell_pictures->count(core::CellRef{row, col})) return {};
  CellView c = find_cell(sheet.cells, row, col);
  return c ? cell_input_text(c.value(), c.formula()) : std::string();
}

std::optional<core::RangeRef> used_range(const Sheet& sheet) {
  std::optional<core::RangeRef> r = cells_bounds(sheet.cells);
  for (const auto& [anchor, area] : *sheet.spill_anchors) {
    if (!r) {
      r = area;
      continue;
    }
    r->start.row = std::min(r->start.row, area.start.row);
    r->start.col = std::min(r->start.col, area.start.col);
    r->end.row = std::max(r->end.row, area.end.row);
    r->end.col = std::max(r->end.col, area.end.col);
  }
  return r;
}

std::optional<core::RangeRef> merge_at(const Sheet& sheet, uint32_t row, uint32_t col) {
  for (const auto& m : sheet.merges)
    if (m.contains({row, col})) return m;
  return std::nullopt;
}

const Table* table_at(const Sheet& sheet, uint32_t row, uint32_t col) {
  for (const auto& t : sheet.tables)
    if (t.range.contains({row, col})) return &t;
  return nullptr;
}

bool is_row_filtered(const Sheet& sheet, uint32_t row) {
  if (!is_row_hidden(sheet, row)) return false;
  if (const auto& f = sheet.autofilter;
      f && !f->criteria.empty() && row > f->range.start.row && row <= f->range.end.row)
    return true;
  for (const auto& t : sheet.tables) {
    if (t.filter.empty()) continue;
    const int64_t first = int64_t(t.range.start.row) + (t.header_row ? 1 : 0);
    const int64_t last = int64_t(t.range.end.row) - (t.totals_row ? 1 : 0);
    if (int64_t(row) >= first && int64_t(row) <= last) return true;
  }
  return false;
}

bool is_filter_button_cell(const Sheet& sheet, uint32_t row, uint32_t col) {
  auto on_first_row = [&](const core::RangeRef& r) {
    return row == r.start.row && col >= r.start.col && col <= r.end.col;
  };
  if (sheet.autofilter && on_first_row(sheet.autofilter->range)) return true;
  for (const auto& t : sheet.tables)
    if (t.filter_button && t.header_row && on_first_row(t.range)) return true;
  return false;
}

float filter_button_width(const Sheet& sheet, uint32_t row, uint32_t col) {
  if (!is_filter_button_cell(sheet, row, col)) return 0.0f;
  const float zoom = std::min(1.0f, std::max(0.1f, float(sheet.zoom) / 100.0f));
  return (50.0f / 3.0f) / zoom;
}

void sheet_set_cell(Sheet& sheet, uint32_t row, uint32_t col, Cell cell) {
  drop_picture(sheet, row, col);
  cell_store_set(sheet.cells, row, col, std::move(cell));
}

void set_cell_value(Sheet& sheet, uint32_t row, uint32_t col, core::Value value) {
  const uint32_t style = cell_style_index(sheet, row, col);
  drop_picture(sheet, row, col);
  cell_store_set(sheet.cells, row, col, Cell{std::move(value), nullptr, style});
}

void set_cell_style(Sheet& sheet, uint32_t row, uint32_t col, uint32_t style) {
  Cell c;
  if (CellView old = find_cell(sheet.cells, row, col)) c = old.to_cell();
  c.style = style;
  cell_store_set(sheet.cells, row, col, std::move(c));
}

void set_cell_picture(Sheet& sheet, uint32_t row, uint32_t col, CellPicturePtr picture) {
  const uint32_t style = cell_style_index(sheet, row, col);
  cell_store_set(sheet.cells, row, col, Cell{core::Value::error(core::CellError::Value), nullptr, style});
  sheet.cell_pictures.mut()[core::CellRef{row, col}] = std::move(picture);
}

std::optional<Cell> take_cell(Sheet& sheet, uint32_t row, uint32_t col) {
  drop_picture(sheet, row, col);
  return remove_cell(sheet.cells, row, col);
}

std::vector<TakenCell> clear_range(Sheet& sheet, const core::RangeRef& rect) {
  const CellPictureMap& pictures = *sheet.cell_pictures;
  auto inside = [&](const core::CellRef& p) { return rect.contains(p); };
  if (std::any_of(pictures.begin(), pictures.end(), [&](const auto& kv) { return inside(kv.first); })) {
    CellPictureMap& m = sheet.cell_pictures.mut();
    std::erase_if(m, [&](const auto& kv) { return inside(kv.first); });
  }
  return take_cells_in_range(sheet.cells, rect);
}

}  // namespace model
