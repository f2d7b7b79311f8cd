/*
 * Folds several source ranges into one result block and writes it to a destination sheet as a
 * single edit. cmd_consolidate reads the parameters, resolves sources and destination against the
 * active workbook and has whatif::consolidate build the whole block before run_edit starts, so bad
 * input returns before a cell is touched. Inside the edit the block goes in cell by cell when a
 * picture lies in its range, else through write_block_sorted in one merge. Both ways keep the
 * style in force at a cell, leave no cell where value and style are both empty, and record each
 * block cell as changed.
 */
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/whatif/whatif_commands.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "whatif/consolidate.h"
#include "whatif/input_range.h"

namespace engine {
namespace {

constexpr std::string_view kConsolidate = "data.consolidate";

bool true_flag(const nlohmann::json& params, const char* key) {
  auto it = params.find(key);
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

// Keeps empty pieces and trims nothing: "A1:B2;;C3" gives "A1:B2", "" and "C3", and an empty text
// gives one empty piece. A string therefore adds at least one entry, and a blank piece goes on to
// resolve_input_range like the others.
void split_sources(std::string_view text, std::vector<std::string>& out) {
  size_t start = 0;
  for (;;) {
    const size_t semicolon = text.find(';', start);
    out.emplace_back(text.substr(start, semicolon == std::string_view::npos ? semicolon : semicolon - start));
    if (semicolon == std::string_view::npos) return;
    start = semicolon + 1;
  }
}

}  // namespace

namespace {

bool pictures_inside(const model::Sheet& sheet, const core::RangeRef& range) {
  for (const auto& [at, picture] : *sheet.cell_pictures)
    if (range.contains(at)) return true;
  return false;
}

// Writes the block (row by row, left to right, no pictures in its range) in
// one sorted merge: each cell keeps the style stored there, else its row's,
// else its column's; an empty value without a style leaves no cell.
void write_block_sorted(model::Sheet& sheet, whatif::ConsolidateBlock& block, size_t sheet_index,
                        EditContext& ctx) {
  const core::RangeRef& range = block.range;
  // Looked up once per column and indexed by the offset from the first one: in a range that starts
  // at column 3, column 5 is entry 2.
  std::vector<std::optional<uint32_t>> column_styles;
  column_styles.reserve(range.cols());
  for (uint32_t col = range.start.col; col <= range.end.col; ++col) {
    const model::LineInfo* info = sheet.cols->find(col);
    column_styles.push_back(info ? info->style : std::nullopt);
  }
  std::vector<model::TakenCell> writes;
  writes.reserve(block.cells.size());
  std::vector<core::CellRef> removals;
  // The cursor only moves forward, so block.cells must come in the same row-then-column order.
  // Writes and removals are collected first, and sheet.cells stays unchanged while the cursor
  // walks it.
  model::CellCursor stored(sheet.cells, range);
  // No row looked up yet. The row's style is then fetched once for a run of cells in that row.
  uint32_t styled_row = UINT32_MAX;
  std::optional<uint32_t> row_style;
  for (whatif::ConsolidateCell& cell : block.cells) {
    // With stored cells at columns 2 and 5 and a block cell at column 4, the cursor passes 2 and
    // stops at 5: column 4 counts as not stored, and 5 is still there for the next block cell.
    while (!stored.done() &&
           (stored.row() < cell.row || (stored.row() == cell.row && stored.col() < cell.col)))
      stored.advance();
    const bool here = !stored.done() && stored.row() == cell.row && stored.col() == cell.col;
    uint32_t style = 0;
    if (here) {
      style = stored.cell().style();
    } else {
      if (cell.row != styled_row) {
        const model::LineInfo* info = sheet.rows->find(cell.row);
        row_style = info ? info->style : std::nullopt;
        styled_row = cell.row;
      }
      // A row style that is set wins even when it is 0; the column is asked only when the row has
      // none.
      style = row_style ? *row_style : column_styles[cell.col - range.start.col].value_or(0);
    }
    if (style == 0 && cell.value.is_empty()) {
      if (here) removals.push_back({cell.row, cell.col});
    } else {
      writes.push_back({cell.row, cell.col, model::Cell{std::move(cell.value), nullptr, style}});
    }
    ctx.record_changed(sheet_index, cell.row, cell.col);
  }
  // A position is in one of the two lists at most, so removing first cannot undo a write. The
  // writes are already in order because the loop followed the block.
  for (const core::CellRef& at : removals) (void)model::remove_cell(sheet.cells, at.row, at.col);
  model::cell_store_merge_sorted(sheet.cells, writes);
}

}  // namespace

CommandResult cmd_consolidate(Engine& engine, const nlohmann::json& given) {
  // Anything but an object is taken as an empty one, so the lookups below find nothing and fall
  // back to their defaults or errors.
  const nlohmann::json params = given.is_object() ? given : nlohmann::json::object();
  whatif::ConsolidateFunction function = whatif::ConsolidateFunction::Sum;
  // A missing or non-string function means Sum, while a string that does not parse is an error.
  if (auto it = params.find("function"); it != params.end() && it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    const std::optional<whatif::ConsolidateFunction> parsed = whatif::parse_consolidate_function(name);
    if (!parsed) return invalid_params_error(kConsolidate, "unknown function `" + name + "`");
    function = *parsed;
  }
  const bool top_row = true_flag(params, "topRow");
  const bool left_column = true_flag(params, "leftColumn");
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& workbook = *doc.value()->workbook;

  // Sources come as one string with semicolons or as an array of strings; array entries of another
  // type are skipped and do not count towards the limit.
  std::vector<std::string> texts;
  if (auto it = params.find("sources"); it != params.end()) {
    if (it->is_string()) {
      split_sources(it->get_ref<const std::string&>(), texts);
    } else if (it->is_array()) {
      for (const nlohmann::json& entry : *it)
        if (entry.is_string()) texts.push_back(entry.get<std::string>());
    }
  }
  if (texts.empty()) return invalid_params_error(kConsolidate, "give at least one source range in `sources`");
  if (texts.size() > whatif::kMaxConsolidateSources)
    return invalid_params_error(kConsolidate, "too many sources (255 max)");

  // Without a destination the block starts at the active cell. Of a given range only the start
  // counts: "D4:F9" means D4.
  size_t destination_sheet = workbook.active_sheet;
  core::CellRef destination = doc.value()->selection.active;
  if (auto it = params.find("destination"); it != params.end() && it->is_string()) {
    whatif::WhatIfResult<whatif::InputRange> resolved =
        whatif::resolve_input_range(workbook, it->get_ref<const std::string&>());
    if (auto* error = std::get_if<whatif::WhatIfError>(&resolved))
      return whatif_engine_error(*error, kConsolidate);
    destination_sheet = std::get<whatif::InputRange>(resolved).sheet;
    destination = std::get<whatif::InputRange>(resolved).range.start;
  }

  std::vector<whatif::InputRange> sources;
  sources.reserve(texts.size());
  for (const std::string& text : texts) {
    whatif::WhatIfResult<whatif::InputRange> resolved = whatif::resolve_input_range(workbook, text);
    if (auto* error = std::get_if<whatif::WhatIfError>(&resolved))
      return whatif_engine_error(*error, kConsolidate);
    sources.push_back(std::get<whatif::InputRange>(resolved));
  }
  // The block holds finished values before the first write, so a destination that overlaps a
  // source cannot feed back into the result.
  whatif::WhatIfResult<whatif::ConsolidateBlock> folded =
      whatif::consolidate(workbook, sources, function, top_row, left_column, destination);
  if (auto* error = std::get_if<whatif::WhatIfError>(&folded))
    return whatif_engine_error(*error, kConsolidate);
  whatif::ConsolidateBlock& block = std::get<whatif::ConsolidateBlock>(folded);
  if (!model::sheet_at(workbook, destination_sheet)) return failed_error("no such sheet");

  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, destination_sheet);
    if (!sheet) return failed_error("no such sheet");
    ctx.changed.reserve(ctx.changed.size() + block.cells.size());
    // write_block_sorted changes sheet.cells directly, so a range with pictures takes the slower
    // calls that work on the whole sheet.
    if (pictures_inside(*sheet, block.range)) {
      for (whatif::ConsolidateCell& cell : block.cells) {
        // Read before the write, which replaces the stored cell together with its style.
        const uint32_t style = model::cell_style_index(*sheet, cell.row, cell.col);
        if (style == 0 && cell.value.is_empty()) {
          (void)model::take_cell(*sheet, cell.row, cell.col);
        } else {
          model::sheet_set_cell(*sheet, cell.row, cell.col,
                                model::Cell{std::move(cell.value), nullptr, style});
        }
        ctx.record_changed(destination_sheet, cell.row, cell.col);
      }
    } else {
      write_block_sorted(*sheet, block, destination_sheet, ctx);
    }
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();
  return nlohmann::json{
      {"range", core::range_ref_text(block.range)}, {"rows", block.rows}, {"columns", block.columns}};
}

}  // namespace engine
