/*
 * Lists the active sheet's scenarios and lets the user add, show, delete or summarize them. Rows
 * are read from the workbook's scenario store into the dialog's cache and read again when
 * document, version or active sheet changes. Buttons only note an action while drawing; it is
 * carried out at the end, as a command or by opening another dialog.
 */
#include <nlohmann/json.hpp>

#include <memory>

#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/grid_layout.h"
#include "toolkit/scroll_area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/widgets/dialog_footer.h"
#include "whatif/scenario_store.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The scenarios of the active sheet for one workbook version, read from the
// store directly: listing them through the command would enter the journal
// on every frame.
struct ScenarioRows {
  uint64_t document = 0;
  uint64_t version = 0;
  size_t sheet = 0;
  // Parallel lists: the same index gives a scenario's name, which commands need, and the label
  // shown for it.
  std::vector<std::string> names, labels;
};

std::shared_ptr<ScenarioRows> scenario_rows(const engine::Document* doc) {
  auto rows = std::make_shared<ScenarioRows>();
  if (!doc || !doc->workbook) return rows;
  const model::Workbook& book = *doc->workbook;
  // The key is filled in before the sheet index is checked, so an empty result for a bad index is
  // still cached instead of being rebuilt each frame.
  rows->document = doc->id;
  rows->version = doc->version;
  rows->sheet = book.active_sheet;
  if (book.active_sheet >= book.sheets.size()) return rows;
  const std::string& sheet = book.sheets[book.active_sheet]->name;
  for (const whatif::Scenario& s : whatif::load_scenarios(*book.names)) {
    // The store holds the scenarios of the whole workbook, so those of other sheets are skipped by
    // sheet name.
    if (s.sheet != sheet) continue;
    rows->names.push_back(s.name);
    std::string label = s.name + "    " + s.changing;
    if (!s.comment.empty()) label += "    " + s.comment;
    rows->labels.push_back(std::move(label));
  }
  return rows;
}

}  // namespace

void scenario_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  auto* rows = static_cast<ScenarioRows*>(dialog.cache.get());
  // The test for a missing document comes before the comparisons that read from it; without a
  // document, empty rows are built on each call.
  if (!rows || !doc || rows->document != doc->id || rows->version != doc->version ||
      rows->sheet != doc->workbook->active_sheet) {
    std::shared_ptr<ScenarioRows> fresh = scenario_rows(doc);
    rows = fresh.get();
    dialog.cache = std::move(fresh);
  }
  // A deletion or a sheet switch can leave the selection past the end: index 3 with three rows
  // left goes back to 0. With no rows, 0 is out of range too and `chosen` stays null.
  if (dialog.selected >= rows->names.size()) dialog.selected = 0;
  // Taken before the list is drawn, so a row clicked in this frame becomes the target of Show and
  // Delete in the next one. It points into the cache, which is not replaced again during this
  // call.
  const std::string* chosen = dialog.selected < rows->names.size() ? &rows->names[dialog.selected] : nullptr;
  std::optional<std::string_view> action;
  if (rows->labels.empty()) {
    ui.label("No scenarios defined. Choose Add to add scenarios.");
  } else {
    tk::ScrollArea::vertical().id_salt("scenarios").max_height(220).show(ui, [&](tk::Ui& inner) {
      for (size_t i = 0; i < rows->labels.size(); ++i)
        if (inner.selectable_label(dialog.selected == i, rows->labels[i]).clicked)
          dialog.selected = uint32_t(i);
    });
  }
  ui.add_space(6);
  ui.horizontal([&](tk::Ui& row) {
    if (row.button("Add\xE2\x80\xA6").clicked) action = "add";
    // Show and Delete need a scenario to act on, so they are disabled while nothing is chosen.
    tk::enabled_scope(row, chosen != nullptr, [&](tk::Ui& scoped) {
      scoped.horizontal([&](tk::Ui& pair) {
        if (pair.button("Show").clicked) action = "show";
        if (pair.button("Delete").clicked) action = "delete";
      });
    });
    if (row.button("Summary\xE2\x80\xA6").clicked) action = "summary";
  });
  ui.add_space(8);
  close_button(ui, keep_open);

  if (action == "add") {
    view.commands.open_dialog("scenarioAdd", Json::object());
  } else if (action == "summary") {
    view.commands.open_dialog("scenarioSummary", Json::object());
  } else if (action == "show" && chosen) {
    view.commands.run("data.scenarioShow", Json{{"name", *chosen}});
  } else if (action == "delete" && chosen) {
    view.commands.run("data.scenarioDelete", Json{{"name", *chosen}});
  }
}

}  // namespace ui
