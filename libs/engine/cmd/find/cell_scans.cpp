#include "engine/cmd/find/cell_scans.h"

#include "core/text_space.h"
#include "docjson/cell_json.h"
#include "engine/cmd/find/find_in_cell.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace engine {

namespace {

core::RangeRef whole_sheet() { return core::range_full_sheet(); }

std::vector<std::string> row_view_texts(const model::Workbook& workbook, const model::Sheet& sheet,
                                        uint32_t row, uint32_t first_col, uint32_t last_col, bool trim) {
  std::vector<std::string> out;
  if (first_col > last_col) return out;
  out.reserve(size_t(last_col - first_col) + 1);
  for (uint32_t col = first_col; col <= last_col; ++col) {
    std::string text = numfmt::cell_view_text(workbook, sheet, row, col);
    if (trim) {
      std::string_view kept = core::trim_white_space(text);
      if (kept.size() != text.size()) text = std::string(kept);
    }
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace

std::vector<SheetCell> spill_blocked_cells(size_t sheet_index, const model::Sheet& sheet,
                                           const core::RangeRef& rect) {
  std::vector<SheetCell> out;
  for (model::CellCursor cursor(sheet.cells, rect); !cursor.done(); cursor.advance()) {
    const core::Value& value = cursor.value();
    if (value.is_error() && value.as_error() == core::CellError::Spill && cursor.cell().has_formula()) {
      out.push_back(SheetCell{sheet_index, cursor.row(), cursor.col()});
    }
  }
  return out;
}

std::vector<FormulaCell> formula_cells(const model::Sheet& sheet) {
  std::vector<FormulaCell> out;
  for (model::CellCursor cursor(sheet.cells, whole_sheet()); !cursor.done(); cursor.advance()) {
    model::CellView cell = cursor.cell();
    if (cell.has_formula()) out.push_back(FormulaCell{cursor.row(), cursor.col(), cell.formula_ptr()});
  }
  return out;
}

std::vector<FoundCell> find_cells(const FindRequest& request, const model::Workbook& workbook,
                                  size_t sheet_index, const model::Sheet& sheet) {
  std::vector<FoundCell> out;
  for (model::CellCursor cursor(sheet.cells, whole_sheet()); !cursor.done(); cursor.advance()) {
    if (std::optional<FindHit> hit =
            find_in_cell(request, workbook, sheet, cursor.row(), cursor.col(), cursor.cell())) {
      out.push_back(FoundCell{sheet_index, hit->cell, std::move(hit->text)});
    }
  }
  return out;
}

std::vector<core::CellRef> merge_extra_cells(const model::Sheet& sheet, const core::RangeRef& area,
                                             core::CellRef anchor) {
  std::vector<core::CellRef> out;
  for (model::CellCursor cursor(sheet.cells, area); !cursor.done(); cursor.advance()) {
    const core::CellRef at{cursor.row(), cursor.col()};
    if (at != anchor) out.push_back(at);
  }
  return out;
}

void update_cell_pictures(model::Sheet& sheet,
                          std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures) {
  if (pictures.empty()) return;
  model::CellPictureMap& map = sheet.cell_pictures.mut();
  for (auto& [at, picture] : pictures) map[at] = std::move(picture);
}

std::vector<std::string> advanced_filter_header_texts(const model::Workbook& workbook,
                                                      const model::Sheet& sheet, uint32_t row,
                                                      uint32_t first_col, uint32_t last_col) {
  return row_view_texts(workbook, sheet, row, first_col, last_col, true);
}

std::vector<std::string> advanced_filter_row_texts(const model::Workbook& workbook, const model::Sheet& sheet,
                                                   uint32_t row, uint32_t first_col, uint32_t last_col) {
  return row_view_texts(workbook, sheet, row, first_col, last_col, false);
}

std::vector<nlohmann::json> row_values_json(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                            uint32_t last_col) {
  std::vector<nlohmann::json> out;
  if (first_col > last_col) return out;
  out.reserve(size_t(last_col - first_col) + 1);
  for (uint32_t col = first_col; col <= last_col; ++col) {
    const core::Value* value = model::value_ref_at(sheet, row, col);
    out.push_back(value ? docjson::cell_value_to_text_json(*value) : nlohmann::json(nullptr));
  }
  return out;
}

}  // namespace engine
