/*
 * Builds the complete sparkline from the parameters before run_edit is entered, so a request with
 * a missing range, no workbook or a bad location fails without starting an edit.
 */
#include "engine/cmd/insert/sparkline_command.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/chart.h"
#include "model/list_pruning.h"
#include "model/workbook.h"

namespace engine {

namespace {

// Accent 1 of the theme, untinted.
constexpr uint8_t kAccent1ThemeSlot = 4;

// Words match exactly, letter case included. Anything else, such as "winloss" or a misspelling,
// gives Line and no error.
model::SparklineKind sparkline_kind(std::string_view word) {
  if (word == "winLoss") return model::SparklineKind::WinLoss;
  if (word == "column") return model::SparklineKind::Column;
  return model::SparklineKind::Line;
}

}  // namespace

CommandResult cmd_insert_sparkline(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string_view> source = params_str(params, "range");
  if (!source) return invalid_params_error("insert.sparkline", "missing `range`");
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const size_t sheet_index = doc->workbook->active_sheet;

  // An unreadable location returns its own error, while an absent one comes back as an empty
  // optional and needs the second check.
  Outcome<std::optional<core::CellRef>> location = parse_cell_param(engine, params, "location", sheet_index);
  if (!location) return std::move(location).error();
  if (!location.value()) return invalid_params_error("insert.sparkline", "missing `location`");

  model::Sparkline sparkline;
  sparkline.cell = *location.value();
  sparkline.source = std::string(*source);
  sparkline.kind = sparkline_kind(params_str(params, "type").value_or("line"));
  sparkline.color = model::Color::from_theme(kAccent1ThemeSlot, 0);
  sparkline.markers = params_bool(params, "markers").value_or(false);

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    // Removing before pushing leaves the new sparkline as the one in its cell. The cell must be
    // read before the move, and since the sparkline is captured by reference, the lambda can
    // deliver it only once.
    model::remove_sparkline_at(sheet.value()->sparklines, sparkline.cell);
    sheet.value()->sparklines.push_back(std::move(sparkline));
    return nlohmann::json();
  });
}

}  // namespace engine
