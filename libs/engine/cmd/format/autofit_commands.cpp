// AutoFit Row Height and AutoFit Column Width.

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "autofit/text_width.h"
#include "engine/cmd/format/line_format_commands.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "numfmt/cell_display.h"
#include "numfmt/cell_text_formatter.h"

namespace engine {
namespace {

// Room around the text and per indent step, in pixels.
constexpr float kTextPadding = 6.0f;
// Counted once per indent level of the cell's style, so an indent of 2 asks for 18 more pixels of
// column width.
constexpr float kIndentWidth = 9.0f;

// A failure to read the parameters is returned as it is, before an edit starts. The flag handed to
// parse_lines_param is true here and false for columns; the two handlers differ in nothing else
// but the edit they run.
CommandResult cmd_autofit_rows(Engine& engine, const nlohmann::json& params) {
  auto spans = parse_lines_param(engine, params, true);
  if (!spans) return std::move(spans).error();
  return run_edit_autofit_rows(engine, spans.value());
}

CommandResult cmd_autofit_columns(Engine& engine, const nlohmann::json& params) {
  auto spans = parse_lines_param(engine, params, false);
  if (!spans) return std::move(spans).error();
  return run_edit_autofit_columns(engine, spans.value());
}

// The widest line of the text: lines end at line feeds, each loses one
// trailing carriage return, and a final line feed starts no empty line.
float widest_line(std::string_view text, float size, bool bold) {
  // Empty text never enters the loop and returns -1, which lets the caller tell "nothing shown"
  // from a line that is merely narrow. A text of one lone line feed does enter it and measures one
  // empty line.
  float widest = -1.0f;  // no line at all
  while (!text.empty()) {
    // On the last line `lf` is npos and substr takes all that is left, so that line is measured
    // before the loop breaks. "ab\r\ncd\n" gives "ab" and "cd"; removing the final line feed then
    // empties the text and ends the loop.
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    widest = std::max(widest, autofit::estimate_text_width(line, size, bold));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return widest;
}

}  // namespace

// Returns (column, width) pairs in span order, only for columns where some text was measured; a
// column left out is meant to keep its width. Spans that overlap give a column more than once.
// Widths are clamped here but still fractional, and autofit_columns_body rounds them.
std::vector<std::pair<uint32_t, float>> autofit_column_widths(const model::Workbook& wb,
                                                              const model::Sheet& sheet,
                                                              std::span<const LineSpan> spans) {
  std::vector<std::pair<uint32_t, float>> out;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return out;
  std::vector<float> widest;
  numfmt::CellTextFormatter texts(wb);
  for (const LineSpan& span : spans) {
    const uint32_t first = span.first;
    // The sum is made in 64 bits so that a first column near the 32-bit limit cannot wrap. The end
    // is inclusive, so a long span is cut to kMaxAutofitColumnSteps + 1 columns. Spans must have
    // first <= second, because `last - first` below is unsigned.
    const uint32_t last = uint32_t(std::min<uint64_t>(span.second, uint64_t(first) + kMaxAutofitColumnSteps));
    // Slot i belongs to column first + i, and 0 means nothing measured yet. The buffer is refilled
    // for each span, so no width carries over from the one before.
    widest.assign(size_t(last - first) + 1, 0.0f);
    // One walk over the stored cells of all the span's columns.
    const core::RangeRef area{{used->start.row, first}, {used->end.row, last}};
    for (model::CellCursor c(sheet.cells, area); !c.done(); c.advance()) {
      // A cell in a merge of more than one cell is passed over below: its text may spread over
      // several columns and says little about the width of this one.
      const uint32_t row = c.row(), col = c.col();
      if (!sheet.merges.empty())
        if (const auto merge = model::merge_at(sheet, row, col); merge && merge->rows() * merge->cols() > 1)
          continue;
      const model::Style& style = model::style_at(*wb.styles, c.style());
      // A stored cell shows its own value under its own style, unless it
      // shows a formula or holds nothing (a spilled value may show there).
      const bool plain = !(c.value().is_empty() && !c.has_formula()) && !(sheet.show_formulas && c.has_formula());
      // Declared outside the branch so that the built text is still alive when widest_line reads
      // it. Only cells that are not plain pay for the full view lookup.
      std::string other;
      if (!plain) other = numfmt::cell_view_text(wb, sheet, row, col);
      const float line = widest_line(plain ? texts.text(c.value(), c.style()) : other, style.font.size,
                                     style.font.bold);
      // A cell that shows no text must not add its padding, or a column of blank-looking cells
      // would get a width of its own.
      if (line < 0) continue;
      // For a widest line of 50 pixels and an indent of 2 this is 6 + 50 + 18 = 74, plus whatever
      // a filter button in the cell takes.
      const float candidate = kTextPadding + line + kIndentWidth * float(style.align.indent) +
                              model::filter_button_width(sheet, row, col);
      float& m = widest[col - first];
      m = std::max(m, candidate);
    }
    // The loop tests for the last column after the work and before the increment, so it ends even
    // when `last` is the largest 32-bit value. The row loops below have the same form.
    for (uint32_t c = first;; ++c) {
      const float m = widest[c - first];
      if (m > 0) out.emplace_back(c, std::min(kMaxAutofitWidth, std::max(kMinAutofitWidth, m)));
      if (c == last) break;
    }
  }
  return out;
}

namespace {

// Works on the active sheet in two passes per span: first it clears the hidden and custom flags of
// the rows that have an entry, then it refits every row of the span. The flags go first so that
// the refit finds rows that are no longer fixed or hidden.
Outcome<nlohmann::json> autofit_rows_body(EditContext& ctx, std::span<const LineSpan> spans) {
  const size_t index = ctx.workbook.active_sheet;
  if (auto refusal = check_line_format_allowed(ctx.workbook, index, true)) return std::move(*refusal);
  for (const LineSpan& span : spans) {
    const uint32_t last =
        uint32_t(std::min<uint64_t>(span.second, uint64_t(span.first) + kMaxAutofitRowSteps));
    // User-set and hidden rows follow their content again.
    if (const model::Sheet* current = model::sheet_at(ctx.workbook, index)) {
      // The row numbers are copied out before mut() is called, and neither `current` nor its
      // iterators are used after that. A span without stored rows never asks for the writable map.
      std::vector<uint32_t> present;
      for (auto it = current->rows->lower_bound(span.first); it != current->rows->end() && it->first <= last;
           ++it)
        present.push_back(it->first);
      if (!present.empty()) {
        model::LineMap& rows = model::sheet_mut(ctx.workbook, index)->rows.mut();
        for (uint32_t row : present) {
          model::LineInfo& info = rows.entry(row);
          info.hidden = false;
          info.custom = false;
        }
      }
    }
    // Unlike the pass above, this one visits each row of the cut span, with or without an entry.
    for (uint32_t row = span.first;; ++row) {
      ctx.refit_row(index, row);
      if (row == last) break;
    }
  }
  // Set on each successful run, also when no stored row needed its flags cleared.
  ctx.structure_changed = true;
  return nlohmann::json();
}

Outcome<nlohmann::json> autofit_columns_body(EditContext& ctx, std::span<const LineSpan> spans) {
  const size_t index = ctx.workbook.active_sheet;
  if (auto refusal = check_line_format_allowed(ctx.workbook, index, false)) return std::move(*refusal);
  const model::Sheet* current = model::sheet_at(ctx.workbook, index);
  if (!current) return failed_error("no such sheet");
  // All measuring is done on the read-only sheet before it is opened for writing, so `current` is
  // not needed past this line. When nothing was measured the command succeeds without touching the
  // columns, and hidden columns in the spans stay hidden.
  const auto widths = autofit_column_widths(ctx.workbook, *current, spans);
  if (widths.empty()) return nlohmann::json();
  auto sheet = sheet_mut_or_error(ctx.workbook, index);
  if (!sheet) return std::move(sheet).error();
  model::LineMap& cols = sheet.value()->cols.mut();
  for (const auto& [col, width] : widths) {
    model::LineInfo& info = cols.entry(col);
    // Rounded up, never down, so the text keeps the room it was measured for: 74.2 becomes 75.
    info.size = std::ceil(width);
    info.hidden = false;
  }
  return nlohmann::json();
}

}  // namespace

Outcome<nlohmann::json> run_edit_autofit_rows(Engine& engine, std::span<const LineSpan> spans) {
  return run_edit(engine, [&](EditContext& ctx) { return autofit_rows_body(ctx, spans); });
}

Outcome<nlohmann::json> run_edit_autofit_columns(Engine& engine, std::span<const LineSpan> spans) {
  return run_edit(engine, [&](EditContext& ctx) { return autofit_columns_body(ctx, spans); });
}

namespace commands {

constexpr ParamDef kHomeAutofitRowHeightParams[] = {
    {.name = "rows", .type = ParamType::TextOnly},
};
// `rows` is not marked as required, and neither is `cols` below; parse_lines_param receives the
// whole parameter object and settles which lines are meant.
const CommandDef kHomeAutofitRowHeight = {
    .id = "home.autofitRowHeight",
    .label = "AutoFit Row Height",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({rows?})~",
    .params = kHomeAutofitRowHeightParams,
    .journal = true,
    .undo = true,
    .handler = cmd_autofit_rows,
};

constexpr ParamDef kHomeAutofitColumnWidthParams[] = {
    {.name = "cols", .type = ParamType::TextOnly},
};
const CommandDef kHomeAutofitColumnWidth = {
    .id = "home.autofitColumnWidth",
    .label = "AutoFit Column Width",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({cols?})~",
    .params = kHomeAutofitColumnWidthParams,
    .journal = true,
    .undo = true,
    .handler = cmd_autofit_columns,
};

}  // namespace commands

}  // namespace engine
