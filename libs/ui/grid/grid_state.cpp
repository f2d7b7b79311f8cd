/*
 * Keeps the grid's per-sheet state in step with the engine's active document and runs grid
 * commands through either the host or the engine. Scroll offsets live in a map keyed by document
 * id and sheet index: plain reads fall back to the sheet's default position without storing it,
 * while the mutable accessor inserts that default first. For saving, the offsets are turned into
 * top-left cells and handed to the active document.
 */
#include "ui/grid/grid_state.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ui/command_port.h"

namespace ui::grid {
namespace {

// Null when the active index is past the last sheet, as in a workbook without sheets, so callers
// must test the result.
const model::Sheet* active_sheet(const engine::Document& doc) {
  const model::Workbook& wb = *doc.workbook;
  return wb.active_sheet < wb.sheets.size() ? &*wb.sheets[wb.active_sheet] : nullptr;
}

}  // namespace

engine::CommandResult grid_command(GridHost& host, std::string_view id, const nlohmann::json& params) {
  if (host.dispatch) return failure_as_error(host.dispatch(id, params));
  return port_run(host.engine, id, params);
}

core::Result<nlohmann::json> grid_dispatch(GridHost& host, std::string_view id,
                                           const nlohmann::json& params) {
  return with_error_text(grid_command(host, id, params));
}

bool objects_of_another_sheet(const GridState& gs, const engine::Engine& engine) {
  if (!gs.objects_shown) return false;
  const engine::Document* doc = engine::active_document_or_null(engine);
  // Without a document a recorded selection counts as foreign; the test order keeps a null
  // document from being dereferenced.
  return !doc || *gs.objects_shown != std::pair{doc->id, doc->workbook->active_sheet};
}

void forget_objects_of_another_sheet(GridState& gs, const engine::Engine& engine) {
  if (!objects_of_another_sheet(gs, engine)) return;
  gs.selected_object.reset();
  gs.selected_chart_part.reset();
  gs.objects_shown.reset();
}

ScrollOffset sheet_scroll_offset(const GridState& gs, const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return {};
  auto it = gs.scroll_offsets.find({doc->id, doc->workbook->active_sheet});
  if (it != gs.scroll_offsets.end()) return it->second;
  const model::Sheet* sheet = active_sheet(*doc);
  return sheet ? default_scroll_offset(*sheet) : ScrollOffset{};
}

ScrollOffset* sheet_scroll_offset_mut(GridState& gs, const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return nullptr;
  ScrollKey key{doc->id, doc->workbook->active_sheet};
  auto it = gs.scroll_offsets.find(key);
  if (it == gs.scroll_offsets.end()) {
    const model::Sheet* sheet = active_sheet(*doc);
    it = gs.scroll_offsets.emplace(key, sheet ? default_scroll_offset(*sheet) : ScrollOffset{}).first;
  }
  // The pointer leads into the map: it survives later insertions, but not the erasing of this
  // entry.
  return &it->second;
}

std::vector<engine::SheetView> scroll_positions_to_store(const GridState& gs, const engine::Engine& engine) {
  std::vector<engine::SheetView> out;
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return out;
  const model::Workbook& wb = *doc->workbook;
  for (const auto& [key, offset] : gs.scroll_offsets) {
    // The map also holds offsets of other documents and of sheet indexes that are now past the
    // end.
    if (key.document != doc->id || key.sheet >= wb.sheets.size()) continue;
    const model::Sheet& sheet = *wb.sheets[key.sheet];
    if (sheet.view != model::SheetView::Normal) continue;
    out.push_back({key.sheet, top_left_for_scroll(sheet, offset)});
  }
  // A hash map has no fixed iteration order; sorting makes the result the same for the same
  // offsets.
  std::sort(out.begin(), out.end(),
            [](const engine::SheetView& a, const engine::SheetView& b) { return a.sheet < b.sheet; });
  return out;
}

void store_scroll_positions(const GridState& gs, engine::Engine& engine) {
  if (!engine.has_active_document()) return;
  engine::store_view_state(engine.documents[engine.active], scroll_positions_to_store(gs, engine));
}

}  // namespace ui::grid
