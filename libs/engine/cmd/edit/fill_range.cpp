#include "engine/cmd/edit/fill_range.h"

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/params.h"
#include "fill/series.h"
#include "fill/source_routines.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

// Where the fill goes: along rows or columns, which way, and the span of
// positions filled (first is the one next to the source).
struct FillGeometry {
  bool vertical = true;
  bool forward = true;
  uint64_t length = 0;  // positions per line
};

FillGeometry geometry(const core::RangeRef& source, const core::RangeRef& target) {
  FillGeometry g;
  g.vertical = target.rows() != source.rows() || target.cols() == source.cols();
  const uint32_t s_start = g.vertical ? source.start.row : source.start.col;
  const uint32_t s_end = g.vertical ? source.end.row : source.end.col;
  const uint32_t t_start = g.vertical ? target.start.row : target.start.col;
  const uint32_t t_end = g.vertical ? target.end.row : target.end.col;
  g.forward = t_start == s_start || t_end > s_end;
  if (g.forward) {
    g.length = t_end > s_end ? uint64_t(t_end) - s_end : 0;
  } else {
    g.length = t_start < s_start ? uint64_t(s_start) - t_start : 0;
  }
  return g;
}

std::optional<model::Cell> stored_cell(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  model::CellView view = model::find_cell(sheet.cells, row, col);
  if (!view) return std::nullopt;
  return view.to_cell();
}

// The source cell's formula moved by the offset to the target; the formula
// unchanged, with the source's value, when its text does not parse.
model::Cell rebased_formula_cell(const model::Cell& source, int64_t dr, int64_t dc) {
  if (!model::formula_ast(*source.formula)) return source;
  model::Cell out{core::Value(), nullptr, source.style};
  out.formula = model::make_formula(model::formula_moved_by(*source.formula, dr, dc));
  return out;
}

}  // namespace

uint64_t fill_written_cells(const core::RangeRef& source, const core::RangeRef& target) {
  const FillGeometry g = geometry(source, target);
  return g.length * (g.vertical ? source.cols() : source.rows());
}

Outcome<nlohmann::json> fill_range(EditContext& ctx, size_t sheet_index, const core::RangeRef& source,
                                   const core::RangeRef& target, FillMode mode) {
  auto sheet_or = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet_or) return std::move(sheet_or).error();
  const FillGeometry g = geometry(source, target);
  if (g.length == 0) return nlohmann::json();

  model::Sheet& sheet = *sheet_or.value();
  const fill::CustomLists& custom_lists = *ctx.workbook.custom_lists;
  const core::DateSystem system = ctx.workbook.date_system;
  const model::StyleTable& styles = *ctx.workbook.styles;
  const fill::FillDirection direction =
      g.forward ? fill::FillDirection::Forward : fill::FillDirection::Backward;

  const uint32_t first_line = g.vertical ? source.start.col : source.start.row;
  const uint32_t last_line = g.vertical ? source.end.col : source.end.row;
  const uint32_t along_start = g.vertical ? source.start.row : source.start.col;
  const uint32_t along_end = g.vertical ? source.end.row : source.end.col;
  std::vector<fill::FillSourceItem> items;
  for (uint32_t line = first_line;; ++line) {
    items.clear();
    for (uint32_t a = along_start;; ++a) {
      const uint32_t row = g.vertical ? a : line;
      const uint32_t col = g.vertical ? line : a;
      items.push_back({row, col, stored_cell(sheet, row, col)});
      if (a == along_end) break;
    }
    const size_t n = items.size();

    fill::SeriesPlan plan;
    std::vector<fill::SeriesPlan> per_item;
    if (mode == FillMode::SeriesFill || mode == FillMode::AlternateFill) {
      plan = fill::fill_series_values(items, custom_lists, system,
                                      fill::source_item_format_code(items.front(), styles));
      if (mode == FillMode::AlternateFill) {
        const bool lone_number = n == 1 && std::holds_alternative<std::monostate>(plan) && items[0].cell &&
                                 !items[0].cell->formula && items[0].cell->value.is_number();
        plan = lone_number ? fill::SeriesPlan(fill::LinearSeries{items[0].cell->value.as_number(),
                                                                 items[0].cell->value.as_number(), 1})
                           : fill::SeriesPlan(std::monostate{});
      } else if (std::holds_alternative<std::monostate>(plan) && n >= 2) {
        per_item = fill::fill_series_per_source(items, custom_lists, system, styles);
      }
    }

    for (uint64_t k = 0; k < g.length; ++k) {
      const size_t index = g.forward ? size_t(k % n) : n - 1 - size_t(k % n);
      const fill::FillSourceItem& item = items[index];
      const uint32_t along =
          g.forward ? uint32_t(uint64_t(g.vertical ? source.end.row : source.end.col) + 1 + k)
                    : uint32_t(uint64_t(g.vertical ? source.start.row : source.start.col) - 1 - k);
      const uint32_t row = g.vertical ? along : line;
      const uint32_t col = g.vertical ? line : along;
      model::Cell cell = item.cell ? *item.cell : model::Cell{};

      if (mode == FillMode::FormatsFill) {
        model::CellView target_cell = model::find_cell(sheet.cells, row, col);
        model::Cell styled = target_cell ? target_cell.to_cell() : model::Cell{};
        styled.style = cell.style;
        model::cell_store_set(sheet.cells, row, col, std::move(styled));
        ctx.record_changed(sheet_index, row, col);
        continue;
      }
      if (mode == FillMode::ValuesFill) {
        model::CellView target_cell = model::find_cell(sheet.cells, row, col);
        cell.style = target_cell ? target_cell.style() : 0;
      }
      if (cell.formula) {
        cell = rebased_formula_cell(cell, int64_t(row) - item.row, int64_t(col) - item.col);
      } else {
        const bool own_plan = !per_item.empty();
        const fill::SeriesPlan& p = own_plan ? per_item[index] : plan;
        const uint64_t m = own_plan ? k / n + 1 : k + 1;
        auto value = fill::series_value(p, direction, m, system);
        if (!value.ok()) return failed_error(value.error());
        if (value->has_value()) cell.value = std::move(**value);
      }

      if (model::cell_is_empty(cell)) {
        model::take_cell(sheet, row, col);
      } else {
        model::sheet_set_cell(sheet, row, col, std::move(cell));
      }
      const core::CellRef from{item.row, item.col};
      if (auto pic = sheet.cell_pictures->find(from); pic != sheet.cell_pictures->end()) {
        model::CellPicturePtr picture = pic->second;
        sheet.cell_pictures.mut()[core::CellRef{row, col}] = std::move(picture);
      }
      ctx.record_changed(sheet_index, row, col);
    }
    if (line == last_line) break;
  }
  return nlohmann::json();
}

}  // namespace engine
