/*
 * Shows the workbook's defined names with their values and offers to add, edit or delete them. The
 * names come from a command, their values are worked out beside them, and both are cached in the
 * dialog until another document or version is active. The buttons only note an action while the
 * body is drawn; it is carried out at the end, by opening the "defineName" dialog or running the
 * delete command. A change that raises the document's version makes the list rebuild itself on the
 * next frame.
 */
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "structure/name_manager.h"
#include "toolkit/grid_layout.h"
#include "toolkit/scroll_area.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/ui_effects.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The list as answered for one workbook version: evaluating every name each
// frame would cost far more than drawing it.
struct NameList {
  // Both stay 0 when no document is open.
  uint64_t document = 0;
  uint64_t version = 0;
  Json names;
  // Runs parallel to names: the same index gives a name and its value.
  std::vector<std::string> values;
};

std::string name_member(const Json& entry, const char* key) {
  if (!entry.is_object()) return {};
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// A failed command or an answer that is no array gives an empty list, so callers can always loop
// over it.
Json name_manager_names(engine::Engine& engine) {
  engine::CommandResult answer = port_run(engine, "formulas.nameManager", Json::object());
  return answer && answer->is_array() ? std::move(*answer) : Json::array();
}

std::vector<std::string> name_manager_values(const engine::Engine& engine, const Json& names) {
  std::vector<std::string> values;
  const engine::Document* doc = engine::active_document_or_null(engine);
  for (const Json& entry : names) {
    // Looked up by name and scope together, as the same name may exist both for the workbook and
    // for a sheet.
    const model::DefinedName* name =
        doc ? structure::name_manager_name(*doc->workbook, name_member(entry, "name"),
                                           name_member(entry, "scope"))
            : nullptr;
    // A name that is not found still adds an empty string; skipping it would shift the later
    // values onto the wrong rows.
    values.push_back(name ? structure::name_value_text(*doc->workbook, *name) : std::string());
  }
  return values;
}

// The name and scope go in twice: one pair can be edited, while the old pair still tells which
// name was opened.
Json name_edit_params(const Json& entry) {
  std::string name = name_member(entry, "name");
  std::string scope = name_member(entry, "scope");
  return Json{{"name", name},
              {"scope", scope},
              {"comment", name_member(entry, "comment")},
              {"refersTo", name_member(entry, "refersTo")},
              {"oldName", name},
              {"oldScope", scope}};
}

void name_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  uint64_t id = doc ? doc->id : 0, version = doc ? doc->version : 0;
  auto* cache = static_cast<NameList*>(dialog.cache.get());
  if (!cache || cache->document != id || cache->version != version) {
    auto fresh = std::make_shared<NameList>(NameList{id, version, name_manager_names(view.engine), {}});
    // The values are filled in second because they are computed from the names just stored.
    fresh->values = name_manager_values(view.engine, fresh->names);
    cache = fresh.get();
    dialog.cache = std::move(fresh);
  }
  const Json& names = cache->names;
  // Null when nothing valid is selected, for example after the last row was deleted; Edit and
  // Delete are then disabled.
  const Json* chosen = dialog.selected < names.size() ? &names[dialog.selected] : nullptr;
  std::optional<std::string> action;
  ui.horizontal([&](tk::Ui& row) {
    if (row.button("New\xE2\x80\xA6").clicked) action = "new";
    // The scope lays out a column: its two buttons stay in the row.
    tk::enabled_scope(row, chosen != nullptr, [&](tk::Ui& scoped) {
      scoped.horizontal([&](tk::Ui& pair) {
        if (pair.button("Edit\xE2\x80\xA6").clicked) action = "edit";
        if (pair.button("Delete").clicked) action = "delete";
      });
    });
  });
  ui.add_space(4);
  // Only the rows in view are laid out: a workbook may define 10,000 names.
  const size_t rows = names_grid_rows(names);
  // The scroll area works out the visible rows from this height, so it has to match what
  // names_grid draws for a row.
  const float row_height = ui.style().spacing.interact_size.y + ui.style().spacing.item_spacing.y;
  tk::ScrollArea::vertical()
      .id_salt("names_scroll")
      .max_height(260)
      .show_rows(ui, row_height, rows, [&](tk::Ui& inner, size_t first, size_t last) {
        names_grid(inner, names, cache->values, dialog.selected, first, last);
      });
  ui.add_space(8);
  close_button(ui, keep_open);

  if (action == "new") {
    view.commands.open_dialog("defineName", Json::object());
  } else if (action == "edit" && chosen) {
    view.commands.open_dialog("defineName", name_edit_params(*chosen));
  } else if (action == "delete" && chosen) {
    // The scope is sent along so that a name of the same spelling elsewhere is not meant.
    view.commands.run("formulas.deleteName",
                      Json{{"name", name_member(*chosen, "name")}, {"scope", name_member(*chosen, "scope")}});
  }
}

}  // namespace ui
