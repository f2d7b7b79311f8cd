/*
 * Turns a finished command into what the grid shows. The caller takes shown_place before the
 * command runs and hands it to show_command_on_screen afterwards, which stores or clears arrows
 * and circles and compares the two places to decide whether to scroll to the selection.
 */
#include "ui/command_display.h"

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "ui/grid/grid_state.h"
#include "ui/keymap/grid_requests.h"

namespace ui {

std::optional<ShownPlace> shown_place(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  return ShownPlace{doc->id, doc->workbook->active_sheet, doc->selection};
}

namespace {

bool only_switches_sheets(std::string_view id) { return id.starts_with("sheet."); }

bool reveals(std::string_view id, const std::optional<ShownPlace>& before, const std::optional<ShownPlace>& after) {
  // With no document on either side, or a different one afterwards, there is no move to follow.
  // Within one document, a selection going from A1 to A50 on the same sheet reveals,
  // "sheet.activate" going from sheet 0 to 1 does not, and a command outside "sheet." that changes
  // sheets does.
  if (!before || !after || before->document != after->document) return false;
  if (before->selection == after->selection && before->sheet == after->sheet) return false;
  return before->sheet == after->sheet || !only_switches_sheets(id);
}

// Circle Invalid Data answers with the cells; the grid circles them on the
// sheet it looked at.
void show_invalid_circles(GuiState& state, const nlohmann::json& answer) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc || !answer.is_object()) return;
  // The circles carry the document's id and version along with the sheet. An answer without cells
  // still replaces the earlier circles with an empty list, and strings that are not cell
  // references are skipped.
  grid::GridState::InvalidCircles circles{doc->id, doc->version, doc->workbook->active_sheet, {}};
  if (auto invalid = answer.find("invalid"); invalid != answer.end() && invalid->is_array())
    for (const nlohmann::json& cell : *invalid)
      if (cell.is_string())
        if (auto at = core::parse_cell_ref(cell.get_ref<const std::string&>())) circles.cells.push_back(*at);
  state.grid.invalid_circles = std::move(circles);
}


}  // namespace

void show_command_on_screen(GuiState& state, std::string_view id, const std::optional<ShownPlace>& before,
                            const engine::CommandResult& result) {
  // A failed command leaves the arrows, circles and scroll position alone.
  if (!result) return;
  if (id == "formulas.tracePrecedents" || id == "formulas.traceDependents") {
    state.trace_arrows = *result;
    const engine::Document* doc = engine::active_document_or_null(state.engine);
    state.trace_arrows_document = doc ? doc->id : 0;
  }
  else if (id == "formulas.removeArrows")
    state.trace_arrows.reset();
  else if (id == "data.circleInvalid")
    show_invalid_circles(state, *result);
  if (reveals(id, before, shown_place(state.engine))) state.grid_requests.reveal_selection = true;
}

}  // namespace ui
