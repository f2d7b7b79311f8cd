#pragma once

// Small builders shared by the tests of the cell transactions.

#include <optional>
#include <string_view>

#include "engine/edit_context.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"

namespace testcells {

inline core::CellRef at(std::string_view a1) { return *core::parse_cell_ref(a1); }
inline core::RangeRef rr(std::string_view a1) { return *core::parse_range_ref(a1); }

inline model::Cell number(double v, uint32_t style = 0) {
  return model::Cell{core::Value::number(v), nullptr, style};
}
inline model::Cell text(std::string_view t, uint32_t style = 0) {
  return model::Cell{core::Value::text(t), nullptr, style};
}
inline model::Cell formula_cell(std::string_view f, uint32_t style = 0) {
  return model::Cell{core::Value(), std::make_shared<const model::Formula>(model::formula_from_text(f)),
                     style};
}

inline uint32_t intern(model::Workbook& wb, model::Style s) {
  return model::intern_style(wb.styles.mut(), std::move(s));
}
inline uint32_t format_style(model::Workbook& wb, std::string_view code) {
  model::Style s = model::style_default();
  s.num_fmt = core::SharedText(code);
  return intern(wb, s);
}

inline void put(model::Workbook& wb, size_t sheet, std::string_view a1, model::Cell cell) {
  core::CellRef c = at(a1);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[sheet]), c.row, c.col, std::move(cell));
}

inline model::CellView get(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  core::CellRef c = at(a1);
  return model::find_cell(wb.sheets[sheet]->cells, c.row, c.col);
}

inline std::string formula_text(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  model::CellView c = get(wb, sheet, a1);
  return c && c.formula() ? c.formula()->text : "";
}

// A working copy of a published workbook, as a transaction builds it.
struct Edit {
  model::Workbook published;
  engine::Selection selection;
  engine::EditContext ctx;

  explicit Edit(model::Workbook wb, engine::Selection sel = engine::selection_at({0, 0}))
      : published(std::move(wb)), selection(std::move(sel)), ctx{published, {}, {}, selection} {}
  Edit(const Edit&) = delete;

  model::Workbook& wb() { return ctx.workbook; }
  const model::Style& style_of(std::string_view a1, size_t sheet = 0) {
    core::CellRef c = at(a1);
    return model::style_at(*ctx.workbook.styles,
                           model::cell_style_index(*ctx.workbook.sheets[sheet], c.row, c.col));
  }
};

}  // namespace testcells
