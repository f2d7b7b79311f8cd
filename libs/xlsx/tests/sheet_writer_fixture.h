#pragma once

// Workbooks built in code for the worksheet writer's tests, and the pieces
// of a written worksheet part they look at.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_writer.h"

namespace xlsx_test {

inline core::CellRef cell(const char* text) { return *core::parse_cell_ref(text); }
inline core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }

// A workbook of one sheet whose style table holds `styles` styles.
inline model::Workbook workbook_with_styles(size_t styles = 1) {
  model::Workbook wb = model::new_workbook_model();
  for (size_t i = wb.styles->styles.size(); i < styles; ++i) {
    model::Style s = model::style_default();
    s.font.size = 20 + float(i);
    model::intern_style(wb.styles.mut(), s);
  }
  return wb;
}

inline model::Sheet& first_sheet(model::Workbook& wb) { return *model::sheet_mut(wb, 0); }

inline void put(model::Sheet& sheet, const char* at, core::Value value, uint32_t style = 0) {
  const core::CellRef c = cell(at);
  model::cell_store_set(sheet.cells, c.row, c.col, model::Cell{std::move(value), nullptr, style});
}

inline void put_formula(model::Sheet& sheet, const char* at, std::string_view text, core::Value cached = {},
                        std::optional<core::RangeRef> array = std::nullopt) {
  model::Formula f = model::formula_from_text(text);
  f.set_array(array);
  const core::CellRef c = cell(at);
  model::cell_store_set(sheet.cells, c.row, c.col,
                        model::Cell{std::move(cached), model::make_formula(std::move(f)), 0});
}

// The text from the first "<{name}" to the end of its element (the element
// and what it holds), or empty when it is absent.
inline std::string element_text(std::string_view xml, std::string_view name) {
  const std::string open = "<" + std::string(name);
  size_t at = xml.find(open + ">");
  if (at == std::string_view::npos) at = xml.find(open + " ");
  if (at == std::string_view::npos) at = xml.find(open + "/");
  if (at == std::string_view::npos) return {};
  const size_t tag_end = xml.find('>', at);
  if (xml[tag_end - 1] == '/') return std::string(xml.substr(at, tag_end + 1 - at));
  const std::string close = "</" + std::string(name) + ">";
  const size_t end = xml.find(close, tag_end);
  return std::string(xml.substr(at, end + close.size() - at));
}

struct WrittenSheet {
  xlsx::PackageWriter package;
  xlsx::WorksheetOutput output;
};

inline WrittenSheet write_first_sheet(const model::Workbook& wb, bool active = true) {
  WrittenSheet written;
  written.output = xlsx::write_worksheet(wb, 0, active, written.package);
  return written;
}

}  // namespace xlsx_test
