/*
 * Turns cells into chart series and series back into cells. A rectangle is chosen from the
 * parameters, the selection or the region around the active cell; its header row and column are
 * then detected from cell values, and each remaining column or row becomes a series of absolute
 * reference texts. A second layout does the same for several areas side by side. In the other
 * direction, the series' texts are parsed and joined into one bounding rectangle with its
 * direction. Nothing here changes the workbook.
 */
#include "engine/cmd/insert/chart_source.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/ascii_case.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "model/workbook.h"

namespace engine {

namespace {

using model::ChartKind;

bool is_text_cell(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return v && v->is_text();
}

// Stricter than is_label_cell, which also accepts texts; the corner test in
// chart_series_from_range needs the difference.
bool is_empty_cell(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return !v || v->is_empty();
}

void append_cell(std::string& out, uint32_t row, uint32_t col) {
  char buf[core::kRefTextMax];
  out += '$';
  out.append(buf, core::write_column_letters(col, buf));
  out += '$';
  // Rows count from zero inside and from one in the text. Widening to 64 bits first keeps the
  // addition from wrapping.
  out += std::to_string(uint64_t(row) + 1);
}

// A single reference to one named sheet: (sheet name as written, rectangle).
std::optional<std::pair<std::string, core::RangeRef>> single_sheet_reference(std::string_view text) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed) return std::nullopt;
  const formula::RefNode* ref = parsed.value().get_if<formula::RefNode>();
  // A reference without a sheet, or one over a span of sheets, is refused, because the caller must
  // be able to name one sheet for the whole source.
  if (!ref || ref->ref.sheet.kind != formula::SheetSpec::Kind::Sheet) return std::nullopt;
  return std::make_pair(ref->ref.sheet.first.str(), formula::reference_rect(ref->ref));
}

}  // namespace

// Subtypes are read only for the five types tested first. For these an unknown subtype gives the
// plain form, so "line" with "stacked100" is a plain line; for the words in the table below the
// subtype is ignored.
ChartKind parse_chart_kind(std::string_view type, std::string_view subtype) {
  if (type == "column") {
    if (subtype == "stacked") return ChartKind::ColumnStacked;
    if (subtype == "stacked100") return ChartKind::ColumnStacked100;
    return ChartKind::ColumnClustered;
  }
  if (type == "bar") {
    if (subtype == "stacked") return ChartKind::BarStacked;
    if (subtype == "stacked100") return ChartKind::BarStacked100;
    return ChartKind::BarClustered;
  }
  if (type == "line") {
    if (subtype == "markers") return ChartKind::LineMarkers;
    if (subtype == "stacked") return ChartKind::LineStacked;
    return ChartKind::Line;
  }
  if (type == "area") return subtype == "stacked" ? ChartKind::AreaStacked : ChartKind::Area;
  if (type == "scatter") return subtype == "lines" ? ChartKind::ScatterLines : ChartKind::Scatter;
  struct Plain {
    std::string_view word;
    ChartKind kind;
  };
  static constexpr Plain kPlain[] = {
      {"pie", ChartKind::Pie},
      {"doughnut", ChartKind::Doughnut},
      {"bubble", ChartKind::Bubble},
      {"radar", ChartKind::Radar},
      {"histogram", ChartKind::Histogram},
      {"waterfall", ChartKind::Waterfall},
      {"funnel", ChartKind::Funnel},
      {"treemap", ChartKind::Treemap},
      {"sunburst", ChartKind::Sunburst},
      {"boxWhisker", ChartKind::BoxWhisker},
      {"stock", ChartKind::Stock},
      {"combo", ChartKind::Combo},
  };
  for (const Plain& p : kPlain) {
    if (p.word == type) return p.kind;
  }
  return ChartKind::ColumnClustered;
}

Outcome<core::RangeRef> chart_source_range(const Engine& engine, const nlohmann::json& params) {
  if (params.is_object() && params.contains("range")) {
    auto ranges = range_param(params);
    if (!ranges) return std::move(ranges).error();
    // A present but empty list of ranges falls back to A1 instead of reading the front of an empty
    // vector.
    return ranges.value().empty() ? core::RangeRef{{0, 0}, {0, 0}} : ranges.value().front();
  }
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  const Selection& sel = doc->selection;
  if (!sel.ranges.empty()) {
    // Only the most recently added range is considered. A single cell there is taken as a cursor
    // position, not as data, and leads to the region around the active cell.
    const core::RangeRef& last = sel.ranges.back();
    if (last.rows() > 1 || last.cols() > 1) return last;
  }
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  return model::current_region(sheet, sel.active.row, sel.active.col);
}

bool is_label_cell(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return !v || v->is_empty() || v->is_text();
}

// `sheet_text` is pasted as it is, so callers pass it through quote_sheet_name first. With
// `single_cell` the end corner is ignored.
std::string series_range_text(std::string_view sheet_text, const core::RangeRef& range, bool single_cell) {
  std::string out(sheet_text);
  out += '!';
  append_cell(out, range.start.row, range.start.col);
  if (single_cell) return out;
  out += ':';
  append_cell(out, range.end.row, range.end.col);
  return out;
}

std::vector<model::Series> chart_series_from_range(const model::Sheet& sheet, const core::RangeRef& range,
                                                   bool by_rows) {
  const uint32_t r0 = range.start.row, r1 = range.end.row;
  const uint32_t c0 = range.start.col, c1 = range.end.col;

  bool header_row = false;
  // A single row is never taken as a header, since no data would remain below it.
  if (r1 > r0) {
    bool any_text = false, all_labels = true;
    for (uint32_t c = c0; c <= c1 && all_labels; ++c) {
      if (is_text_cell(sheet, r0, c)) any_text = true;
      // The corner cell may hold anything, but every other cell must be a text or empty, and at
      // least one cell must be a text. An entirely empty first row is therefore data.
      if (c > c0 && !is_label_cell(sheet, r0, c)) all_labels = false;
    }
    header_row = any_text && all_labels;
  }

  bool header_col = false;
  if (c1 > c0) {
    // An empty corner beside header texts marks the first column as categories even when it holds
    // numbers: with A1 empty and "Sales" in B1, the years 2021 to 2023 in A2:A4 become categories,
    // not a series. Without that sign, the column must hold only texts and gaps below the header.
    if (header_row && is_empty_cell(sheet, r0, c0)) {
      header_col = true;
    } else {
      header_col = true;
      for (uint32_t r = header_row ? r0 + 1 : r0; r <= r1; ++r) {
        if (!is_label_cell(sheet, r, c0)) {
          header_col = false;
          break;
        }
      }
    }
  }

  // A header is found only where a second row or column exists, so the data area keeps at least
  // one of each and the counts reserved below cannot wrap.
  const uint32_t dr0 = header_row ? r0 + 1 : r0;
  const uint32_t dc0 = header_col ? c0 + 1 : c0;
  const std::string s = formula::quote_sheet_name(sheet.name);
  std::vector<model::Series> out;

  // With both headers in A1:C4 of sheet S, the first series has the name S!$B$1, the categories
  // S!$A$2:$A$4 and the values S!$B$2:$B$4; by rows it has S!$A$2, S!$B$1:$C$1 and S!$B$2:$C$2.
  if (!by_rows) {
    out.reserve(c1 - dc0 + 1);
    for (uint32_t c = dc0; c <= c1; ++c) {
      model::Series series;
      if (header_row) series.name = series_range_text(s, {{r0, c}, {r0, c}}, true);
      if (header_col) series.categories = series_range_text(s, {{dr0, c0}, {r1, c0}});
      series.values = series_range_text(s, {{dr0, c}, {r1, c}});
      out.push_back(std::move(series));
    }
  } else {
    out.reserve(r1 - dr0 + 1);
    for (uint32_t r = dr0; r <= r1; ++r) {
      model::Series series;
      if (header_col) series.name = series_range_text(s, {{r, c0}, {r, c0}}, true);
      if (header_row) series.categories = series_range_text(s, {{r0, dc0}, {r0, c1}});
      series.values = series_range_text(s, {{r, dc0}, {r, c1}});
      out.push_back(std::move(series));
    }
  }
  return out;
}

std::optional<std::vector<model::Series>> chart_series_from_areas(const model::Sheet& sheet,
                                                                  std::span<const core::RangeRef> areas) {
  if (areas.size() < 2 || areas.front().cols() != 1) return std::nullopt;
  const uint32_t r0 = areas.front().start.row, r1 = areas.front().end.row;
  // Areas must start and end on the same rows, or a category would not line up with its value.
  // A1:A5 with C1:D5 gives two series; A1:A5 with C2:D5 gives none.
  for (const core::RangeRef& a : areas)
    if (a.start.row != r0 || a.end.row != r1) return std::nullopt;

  // The header row, tested as over one rectangle: a text somewhere in the
  // first row, the category column's cell included, and labels above every
  // series column.
  bool header_row = false;
  if (r1 > r0) {
    // The category cell can supply the text but is not itself required to be a label, so a number
    // above the categories does not rule out a header row.
    bool any_text = is_text_cell(sheet, r0, areas.front().start.col), all_labels = true;
    for (const core::RangeRef& a : areas.subspan(1))
      for (uint32_t c = a.start.col; c <= a.end.col && all_labels; ++c) {
        if (is_text_cell(sheet, r0, c)) any_text = true;
        if (!is_label_cell(sheet, r0, c)) all_labels = false;
      }
    header_row = any_text && all_labels;
  }
  const uint32_t dr0 = header_row ? r0 + 1 : r0;
  const uint32_t category_col = areas.front().start.col;
  const std::string s = formula::quote_sheet_name(sheet.name);
  const std::string categories = series_range_text(s, {{dr0, category_col}, {r1, category_col}});
  std::vector<model::Series> out;
  for (const core::RangeRef& a : areas.subspan(1))
    for (uint32_t c = a.start.col; c <= a.end.col; ++c) {
      model::Series series;
      if (header_row) series.name = series_range_text(s, {{r0, c}, {r0, c}}, true);
      series.categories = categories;
      series.values = series_range_text(s, {{dr0, c}, {r1, c}});
      out.push_back(std::move(series));
    }
  return out;
}

void scatter_first_series_as_x(model::ChartKind kind, std::vector<model::Series>& series) {
  if (kind != ChartKind::Scatter && kind != ChartKind::ScatterLines) return;
  if (series.size() < 2 || series.front().categories) return;
  // The text is moved out before the erase destroys its series. The name of that first series goes
  // with it: columns A, B and C of plain numbers leave two series, B and C, both with A as x.
  const std::string x = std::move(series.front().values);
  series.erase(series.begin());
  for (model::Series& s : series) s.categories = x;
}

std::optional<InferredChartSource> infer_chart_source(const std::vector<model::Series>& series) {
  if (series.empty()) return std::nullopt;
  std::optional<std::string> sheet_name;
  std::optional<core::RangeRef> bounds;
  // Holds until some values text is not a single row of several cells. One-cell values therefore
  // count as laid out by columns.
  bool all_rows = true;

  // Checks one reference text and widens the bounds by it; false abandons the whole inference.
  // Names and categories widen the rectangle too but have no say in the direction.
  auto take = [&](const std::string& text, bool is_values) -> bool {
    auto ref = single_sheet_reference(text);
    if (!ref) return false;
    if (!sheet_name) {
      sheet_name = ref->first;
    } else if (!core::eq_ignore_ascii_case(*sheet_name, ref->first)) {
      // Sheet names match without regard to ASCII case, and the first spelling met is the one
      // written to the result.
      return false;
    }
    const core::RangeRef& rect = ref->second;
    bounds = bounds ? core::range_bounding(*bounds, rect) : rect;
    if (is_values && !(rect.rows() == 1 && rect.cols() > 1)) all_rows = false;
    return true;
  };

  for (const model::Series& s : series) {
    if (!take(s.values, true)) return std::nullopt;
    if (s.categories && !take(*s.categories, false)) return std::nullopt;
    if (s.name && !take(*s.name, false)) return std::nullopt;
  }
  InferredChartSource out;
  // Both optionals are set by now, since at least one values text was taken. A name in B1,
  // categories in A2:A4 and values in B2:B4 join to A1:B4, which brings back the corner cell that
  // no series refers to.
  out.source = formula::quote_sheet_name(*sheet_name) + "!" + core::range_ref_text(*bounds);
  out.by_rows = all_rows;
  return out;
}

}  // namespace engine
