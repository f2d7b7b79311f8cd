/*
 * Builds the JSON answers for control clients by reading the desktop state and the engine,
 * changing neither. inspect_ui assembles one snapshot object with the help of small converters;
 * state that is absent becomes null, so its key is still there for the client to read. Command
 * entries take a separate path: engine_command_entries gathers them all, then passes them through
 * filter_command_entries when the parameters carry a search text. Measurements go through
 * finite_or_null, since JSON has no way to write NaN or infinity.
 */
#include "inspection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "chart/chart_text_parts.h"
#include "core/ascii.h"
#include "desktop/pref_files.h"
#include "ui/backstage/backstage.h"
#include "ui/dialogs/dialog.h"
#include "ui/grid/editor_text.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/object_handles.h"
#include "ui/interface_commands.h"

namespace tessary {
namespace {

// Lowers only the entry's text, so `search` must already be lower-case: "bold" finds "Bold", while
// "Bold" finds nothing. A missing or non-string member counts as no match, and the type is tested
// first because get_ref throws on a mismatch. An empty search matches any string member.
bool member_contains(const nlohmann::json& entry, const char* key, std::string_view search) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() &&
         core::ascii_to_lower(it->get_ref<const std::string&>()).find(search) != std::string::npos;
}

// A default-constructed json is null, which is how the converters here say that there is no value.
nlohmann::json finite_or_null(double value) {
  return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json();
}

// One kind of storage: the element width is a number of bytes while every
// element shares it, "mixed" once they differ, null before any was counted.
nlohmann::json storage_tally_json(const painter::StorageTally& t) {
  using Kind = painter::ElementWidth::Kind;
  const painter::ElementWidth& w = t.element_width;
  // Each branch is wrapped in json because the conditional needs one common type for a number, a
  // string and null.
  nlohmann::json width = w.kind == Kind::Uniform ? nlohmann::json(w.bytes)
                         : w.kind == Kind::Mixed ? nlohmann::json("mixed")
                                                 : nlohmann::json();
  // A braced list whose elements are all pairs led by a string becomes a JSON object; other lists,
  // such as the window size in inspect_ui, become arrays.
  return {{"elementWidth", std::move(width)},
          {"allocations", t.allocations},
          {"elements", t.elements},
          {"bytes", t.bytes}};
}

nlohmann::json draw_stats_json(const painter::DrawStats& s) {
  return {{"shapes", storage_tally_json(s.shapes)},
          {"textShapes", storage_tally_json(s.text_shapes)},
          {"pathShapes", storage_tally_json(s.path_shapes)},
          {"meshShapes", storage_tally_json(s.mesh_shapes)},
          {"shapeLists", storage_tally_json(s.shape_lists)},
          {"textVertices", storage_tally_json(s.text_vertices)},
          {"textIndices", storage_tally_json(s.text_indices)},
          {"clippedMeshes", storage_tally_json(s.clipped_meshes)},
          {"vertices", storage_tally_json(s.vertices)},
          {"indices", storage_tally_json(s.indices)},
          {"callbacks", s.callbacks}};
}

}  // namespace

// Keeps the order of the engine's vector; starting from array() makes an empty list come out as []
// instead of null.
nlohmann::json document_list_json(const std::vector<engine::Document>& documents) {
  nlohmann::json list = nlohmann::json::array();
  for (const engine::Document& doc : documents)
    list.push_back({{"dirty", doc.dirty()}, {"title", engine::document_window_title(doc)}});
  return list;
}

// Takes the text that ui_state_text writes and parses it back. The false argument turns exceptions
// off, so text that does not parse yields a discarded value, given out here as null.
nlohmann::json ui_state_json(const desktop::UiState& ui) {
  auto parsed = nlohmann::json::parse(desktop::ui_state_text(ui), nullptr, false);
  return parsed.is_discarded() ? nlohmann::json() : parsed;
}

// Entries are copied whole and keep their order. The menu texts are searched only when neither id
// nor label matched, and one hit among them is enough.
nlohmann::json filter_command_entries(const nlohmann::json& entries, std::string_view search) {
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& entry : entries) {
    bool match = member_contains(entry, "id", search) || member_contains(entry, "label", search);
    if (!match) {
      auto menu = entry.find("menu");
      if (menu != entry.end() && menu->is_array())
        for (const nlohmann::json& item : *menu)
          if (item.is_string() &&
              core::ascii_to_lower(item.get_ref<const std::string&>()).find(search) != std::string::npos)
            match = true;
    }
    if (match) kept.push_back(entry);
  }
  return kept;
}

nlohmann::json engine_command_entries(const engine::Engine& engine, const nlohmann::json& params) {
  nlohmann::json entries = nlohmann::json::array();
  for (const engine::CommandInfo& info : engine::list_command_infos(engine))
    entries.push_back(engine::serialize_command_info(info));
  for (const ui::InterfaceCommand* command : ui::interface_commands())
    entries.push_back(ui::interface_command_entry(*command));
  // Without an object, a `search` member or a string in it, the whole list is returned. The text
  // is lowered here because the filter lowers only the entries' side.
  if (params.is_object()) {
    auto search = params.find("search");
    if (search != params.end() && search->is_string())
      return filter_command_entries(entries, core::ascii_to_lower(search->get_ref<const std::string&>()));
  }
  return entries;
}

nlohmann::json inspect_ui(const DesktopState& state, std::array<float, 2> window_size) {
  nlohmann::json snapshot;
  snapshot["ui"] = ui_state_json(state.ui);
  snapshot["window"] = {finite_or_null(window_size[0]), finite_or_null(window_size[1])};
  const ui::grid::GridState& grid = state.grid;
  // Set to null first so that the key exists even when the branch below is skipped; editor, dialog
  // and objectTextEdit follow the same pattern.
  snapshot["grid"] = nullptr;
  // The rectangle is held as two corners but reported as x, y, width and height: corners (40, 120)
  // and (840, 620) give [40, 120, 800, 500].
  if (grid.grid_rect)
    snapshot["grid"] = {finite_or_null(grid.grid_rect->min.x), finite_or_null(grid.grid_rect->min.y),
                        finite_or_null(grid.grid_rect->max.x - grid.grid_rect->min.x),
                        finite_or_null(grid.grid_rect->max.y - grid.grid_rect->min.y)};
  ui::grid::ScrollOffset scroll = ui::grid::sheet_scroll_offset(grid, state.engine);
  snapshot["scroll"] = {finite_or_null(float(scroll.x)), finite_or_null(float(scroll.y))};
  snapshot["editor"] = nullptr;
  // The cell and sheet come from the edit itself, whereas the mode is the engine's and is repeated
  // at the top level, where it can be read with no edit open.
  if (grid.edit)
    snapshot["editor"] = {{"text", grid.edit->text},
                          {"cell", core::cell_ref_text({grid.edit->row, grid.edit->col})},
                          {"formulaBar", grid.edit->in_formula_bar},
                          {"point", ui::grid::editor_in_point_mode(*grid.edit)},
                          {"sheet", grid.edit->sheet},
                          {"mode", engine::cell_mode_name(state.engine.mode)}};
  snapshot["dialog"] = nullptr;
  if (state.dialog) {
    // Typed secrets never leave the window.
    snapshot["dialog"] = {{"name", state.dialog->id},
                          {"title", state.dialog->title},
                          {"tab", state.dialog->tab},
                          {"values", ui::masked_values(state.dialog->values)}};
  }
  snapshot["backstage"] = state.backstage
                              ? nlohmann::json(std::string(ui::backstage_page_name(state.backstage->page)))
                              : nlohmann::json();
  snapshot["message"] =
      state.message_box
          ? nlohmann::json({{"title", state.message_box->first}, {"text", state.message_box->second}})
          : nlohmann::json();
  snapshot["toast"] = state.toast ? nlohmann::json(state.toast->first) : nlohmann::json();
  // Objects selected on a workbook or sheet no longer shown are no selection,
  // though the next frame is yet to drop them.
  const bool objects_here = !ui::grid::objects_of_another_sheet(grid, state.engine);
  snapshot["selectedChart"] =
      state.selected_chart && objects_here ? nlohmann::json(*state.selected_chart) : nlohmann::json();
  // A menu, gallery or list open over the window, as the last frame left it.
  snapshot["popup"] = state.popup_opened != 0 || bool(state.grid.popups.filter) ||
                      bool(state.grid.popups.validation_list) || bool(state.grid.popups.menu);
  // The key tips typed so far, while their mode is on.
  snapshot["keyTips"] = state.keytips.typed ? nlohmann::json(*state.keytips.typed) : nlohmann::json();
  // The task pane shown: its kind, else the comments the engine's flag holds.
  snapshot["taskPane"] = state.task_pane                      ? nlohmann::json(*state.task_pane)
                         : state.engine.comments_pane_visible ? nlohmann::json("comments")
                                                              : nlohmann::json();
  snapshot["selectedObject"] =
      grid.selected_object && objects_here ? nlohmann::json(*grid.selected_object) : nlohmann::json();
  // A chart title selected on its own, and a shape's or title's text being
  // edited in place, by the "chart.set" key of the title.
  auto part_key = [](chart::ChartTextPart part) {
    // A part without a key gives null, so clients do not get an empty string. The same conversion
    // serves the selected title and the text being edited.
    const std::string_view key = chart::chart_part_key(part);
    return key.empty() ? nlohmann::json() : nlohmann::json(std::string(key));
  };
  snapshot["selectedChartPart"] = part_key(ui::grid::selected_chart_title(grid));
  snapshot["objectTextEdit"] = nullptr;
  if (grid.text_box_edit)
    snapshot["objectTextEdit"] = {{"object", grid.text_box_edit->object},
                                  {"part", part_key(grid.text_box_edit->part)},
                                  {"text", grid.text_box_edit->text}};
  snapshot["mode"] = std::string(engine::cell_mode_name(state.engine.mode));
  snapshot["documents"] = document_list_json(state.engine.documents);
  snapshot["activeDocument"] = state.engine.active;
  snapshot["perf"] = {{"fps", finite_or_null(state.perf.fps)},
                      {"frameMs", finite_or_null(state.perf.frame_ms)},
                      {"gridMs", finite_or_null(state.perf.grid_ms)},
                      {"paint", draw_stats_json(state.perf.paint)}};
  return snapshot;
}

}  // namespace tessary
