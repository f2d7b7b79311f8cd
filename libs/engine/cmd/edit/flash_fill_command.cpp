#include "engine/cmd/edit/flash_fill_command.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "fill/flash_fill_program.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

constexpr uint32_t kMaxBlockSpan = 1'000'000;

std::string source_text(const core::Value* v) {
  if (!v) return {};
  if (v->is_error()) return std::string(core::error_display_text(v->as_error()));
  auto text = core::coerce_to_text(*v);
  return text ? std::move(text).value() : std::string();
}

bool has_value(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return v && !v->is_empty();
}

}  // namespace

uint64_t flash_fill(EditContext& ctx, size_t sheet_index, uint32_t anchor_row, uint32_t anchor_col) {
  const model::Sheet* read = model::sheet_at(ctx.workbook, sheet_index);
  if (!read || anchor_col == 0) return 0;
  const uint32_t source_col = anchor_col - 1;
  uint32_t top = anchor_row;
  while (top > 0 && has_value(*read, top - 1, source_col)) --top;
  uint32_t bottom = anchor_row;
  while (bottom < core::kLastRow && bottom - top < kMaxBlockSpan && has_value(*read, bottom + 1, source_col))
    ++bottom;

  std::vector<fill::FlashFillExample> examples;
  std::vector<std::pair<uint32_t, std::string>> fill_rows;
  for (uint32_t row = top;; ++row) {
    std::string source = source_text(model::value_ref_at(*read, row, source_col));
    const core::Value* target = model::value_ref_at(*read, row, anchor_col);
    if (!target || target->is_empty())
      fill_rows.emplace_back(row, std::move(source));
    else
      examples.push_back({std::move(source), source_text(target)});
    if (row == bottom) break;
  }
  // Without an example there is nothing to learn from: writing empty texts
  // would only turn blank cells into non-blank ones.
  if (examples.empty()) return 0;
  auto [from_start, from_end] =
      fill::infer_flash_fill_programs(examples.front().source, examples.front().target);
  const std::array<fill::FlashFillProgram, 2> candidates = {std::move(from_start), std::move(from_end)};
  const std::optional<fill::FlashFillProgram> program = fill::flash_fill_pick_program(candidates, examples);
  if (!program) return 0;

  const uint32_t style = model::cell_style_index(*read, top, anchor_col);
  uint64_t written = 0;
  model::Sheet* sheet = nullptr;
  for (const auto& [row, source] : fill_rows) {
    std::optional<std::string> output = fill::apply_flash_fill_program(*program, source);
    if (!output) continue;
    if (!sheet) sheet = &model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
    model::sheet_set_cell(*sheet, row, anchor_col, model::Cell{core::Value::text(*output), nullptr, style});
    ctx.record_changed(sheet_index, row, anchor_col);
    ++written;
  }
  return written;
}

CommandResult cmd_edit_flash_fill(Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const core::CellRef anchor = ranges.value().empty() ? core::CellRef{0, 0} : ranges.value().front().start;
  uint64_t filled = 0;
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    filled = flash_fill(ctx, sheet.value(), anchor.row, anchor.col);
    if (filled == 0) return failed_error(kFlashFillNoPatternMessage);
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"filled", filled}};
}

}  // namespace engine
