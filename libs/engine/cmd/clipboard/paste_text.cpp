/*
 * Decides whether a paste means the engine's own copied cells or text from elsewhere, and enters
 * such text into the sheet. cmd_edit_paste forwards to cmd_paste_special when no text is given or
 * the text matches the record's. Otherwise it splits the text into a TextGrid, reads the HTML
 * flavour into rows matched to it by position, refuses a paste that would write under a merge, and
 * calls run_edit_paste. Inside that transaction paste_text_body parses each piece as typed input,
 * and rescue_number restores numbers that the parser left as text.
 */
#include "engine/cmd/clipboard/paste_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/clipboard/paste_command.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "paste/number_rescue.h"
#include "paste/paste_merges.h"

namespace engine {
namespace {

// Zero-based indexes of the last row and column, so the sheet holds one more of each: 1,048,576
// rows and 16,384 columns.
constexpr uint32_t kLastRow = 1'048'575;
constexpr uint32_t kLastCol = 16'383;

// Removes every CR and LF at the end, so "a\tb\r\n" and "a\tb" compare equal; line ends inside the
// text stay.
std::string_view without_trailing_line_ends(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// The view points into `params`, which must outlive it. A value that is not a string, null
// included, reads as absent.
std::optional<std::string_view> json_string(const nlohmann::json& params, std::string_view key) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

// Turns a text cell into the number the HTML cell recorded for the same
// displayed text, with a format that shows it the same way where the cell's
// format is General.
void rescue_number(model::Cell& cell, const paste::HtmlCell* html, std::string_view text,
                   model::Workbook& wb) {
  // Only plain text is converted: a formula, or a value the parser already understood, stays as
  // parsed.
  if (!html || !html->number || cell.formula || !cell.value.is_text()) return;
  const model::Style& style = model::style_at(*wb.styles, cell.style);
  const std::string_view format = style.num_fmt.view();
  // "@" is the Text number format: a cell that has it keeps its text even when it looks like a
  // number.
  if (format == "@") return;
  // The HTML cell was matched by position alone. If the two flavours split into cells differently,
  // this comparison keeps a neighbour's number from landing here.
  if (paste::normalize_pasted_text(text) != paste::normalize_pasted_text(html->text)) return;
  const double x = *html->number == 0 ? 0.0 : *html->number;  // no negative zero
  cell.value = core::Value::number(x);
  // A cell with a format of its own takes the number but keeps that format.
  if (format != "General") return;
  if (std::optional<std::string> code = paste::infer_number_format(text, x, core::is_1904(wb.date_system)))
    cell.style = style_with_number_format_text(wb.styles.mut(), cell.style, *code);
}

Outcome<nlohmann::json> paste_text_body(const TextPasteRequest& req, EditContext& ctx) {
  const paste::TextGrid& grid = *req.grid;
  model::Workbook& wb = ctx.workbook;
  auto sheet_or = sheet_mut_or_error(wb, req.sheet);
  if (!sheet_or) return failed_error("no such sheet");
  model::Sheet* sheet = sheet_or.value();

  for (size_t i = 0; i < grid.kept_rows(); ++i) {
    // Added in 64 bits, so a start near the sheet's end cannot wrap; rows past the last one are
    // dropped, as are columns below.
    const uint64_t row = uint64_t(req.at.row) + i;
    if (row > kLastRow) break;
    // Rows may differ in length, and a short row leaves the cells to its right untouched.
    const size_t width = grid.row_size(i);
    const std::vector<paste::HtmlCell>* html_row =
        req.html && i < req.html->size() ? &(*req.html)[i] : nullptr;
    for (size_t j = 0; j < width; ++j) {
      const uint64_t col = uint64_t(req.at.col) + j;
      if (col > kLastCol) break;
      const std::string& text = grid.cell(i, j);
      auto parsed = parse_cell_input(text, req.sheet, uint32_t(row), uint32_t(col), wb);
      std::optional<model::Cell> cell;
      if (parsed) {
        cell = std::move(parsed.value());
      } else {
        // Input the parser refuses is kept as literal text, so one bad piece does not fail the
        // whole paste.
        cell = model::Cell{core::Value::text(text), nullptr, 0};
      }
      // A parse that succeeds without a cell empties the position, so old content does not show
      // through the pasted block.
      if (cell) {
        const paste::HtmlCell* html = html_row && j < html_row->size() ? &(*html_row)[j] : nullptr;
        rescue_number(*cell, html, text, wb);
        model::sheet_set_cell(*sheet, uint32_t(row), uint32_t(col), std::move(*cell));
      } else {
        (void)model::take_cell(*sheet, uint32_t(row), uint32_t(col));
      }
      // Recorded for emptied positions too, since whatever depends on them has to notice.
      ctx.record_changed(req.sheet, uint32_t(row), uint32_t(col));
    }
  }

  // An empty grid leaves the context's selection alone. Otherwise the end is held on the sheet:
  // three rows pasted at row index 1,048,575 would end at 1,048,577 and are cut back to 1,048,575.
  if (grid.row_count > 0 && grid.widest_row > 0) {
    const core::CellRef end{uint32_t(std::min<uint64_t>(req.at.row + grid.row_count - 1, kLastRow)),
                            uint32_t(std::min<uint64_t>(req.at.col + grid.widest_row - 1, kLastCol))};
    ctx.selection = selection_of_range(core::RangeRef{req.at, end});
  }
  return nlohmann::json();
}

}  // namespace

CommandResult cmd_edit_paste(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> text = json_string(params, "text");
  if (!text && !engine.clipboard) return failed_error("Nothing to paste.");
  // Matching text means the system clipboard still holds what the engine copied, so styles and
  // formulas can be pasted too. Trailing line ends are ignored on both sides, as programs may add
  // or drop them.
  if (engine.clipboard &&
      (!text || without_trailing_line_ends(*text) == without_trailing_line_ends(engine.clipboard->text))) {
    nlohmann::json special = {{"what", "all"},
                              {"at", params.contains("at") ? params["at"] : nlohmann::json()}};
    if (params.contains("sheet")) special["sheet"] = params["sheet"];
    // With `what` fixed to "all", a cut pasted this way into its own document moves its cells;
    // `html` is not passed on.
    return cmd_paste_special(engine, special);
  }

  // From here on `text` is present: without it, one of the two returns above has been taken.
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto at = parse_cell_param(engine, params, "at", sheet.value());
  if (!at) return std::move(at).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const Selection& selection = doc->selection;
  // `at` comes first, then the start of the last selected range, then the active cell.
  const core::CellRef target =
      at.value().value_or(selection.ranges.empty() ? selection.active : selection.ranges.back().start);

  // The limits are the rows and columns left from the target to the sheet's edge, the target
  // included: at row index 1,048,575 that is one row.
  const paste::TextGrid grid =
      paste::parse_text_grid(*text, uint64_t(kLastRow) - target.row + 1, uint64_t(kLastCol) - target.col + 1);
  paste::HtmlRows html;
  if (std::optional<std::string_view> flavour = json_string(params, "html"))
    html = paste::parse_html_table(*flavour, grid.kept_rows(),
                                   size_t(std::min<uint64_t>(grid.widest_row, kLastCol + 1)));

  // Checked before the edit opens, so that a refusal leaves the sheet unchanged.
  if (const model::Sheet* on = model::sheet_at(*doc->workbook, sheet.value());
      on && grid.row_count > 0 && grid.widest_row > 0) {
    const core::RangeRef area{target,
                              {uint32_t(std::min<uint64_t>(target.row + grid.kept_rows() - 1, kLastRow)),
                               uint32_t(std::min<uint64_t>(target.col + grid.widest_row - 1, kLastCol))}};
    // Only pieces with text count as writes, so a grid that is blank over the covered cells of a
    // merge is not refused for them.
    auto writes = [&](core::CellRef c) {
      const size_t i = c.row - target.row, j = c.col - target.col;
      return i < grid.kept_rows() && j < grid.row_size(i) && !grid.cell(i, j).empty();
    };
    if (paste::writes_under_merge(on->merges, area, false, writes))
      return failed_error(std::string(kMergeSplitMessage));
  }

  // The request only points at `grid` and `html`, locals that live until the edit has returned.
  auto pasted = run_edit_paste(engine, TextPasteRequest{&grid, &html, target, sheet.value()});
  if (!pasted) return std::move(pasted).error();
  return nlohmann::json{{"rows", grid.row_count}, {"cols", grid.widest_row}};
}

Outcome<nlohmann::json> run_edit_paste(Engine& engine, const TextPasteRequest& request) {
  return run_edit(engine, [&](EditContext& ctx) { return paste_text_body(request, ctx); });
}

namespace commands {

// Nothing is required: without `text` the command falls back on the copied range.
constexpr ParamDef kEditPasteParams[] = {
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "text", .type = ParamType::TextOnly},
    {.name = "html", .type = ParamType::TextOnly},
};
const CommandDef kEditPaste = {
    .id = "edit.paste",
    .label = "Paste",
    .shortcut = "Cmd+V",
    .ribbon = {"Home", "Clipboard"},
    .doc =
        R"~({at?: "C3", sheet?, text?: "tab-separated text from the system clipboard", html?: "the clipboard's HTML flavour; cells the source recorded as numbers (x:num, sdval) stay numbers"})~",
    .params = kEditPasteParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_paste,
};

}  // namespace commands

}  // namespace engine
