/*
 * Draws a find page and a replace page and carries out their four actions through the command
 * port. In each frame the controls edit local copies, which are written back to the dialog's
 * values before an action runs, so the action sees what was typed in that same frame. The actions
 * share one set of search parameters and add their own keys. Find All keeps its answer in the
 * dialog's result, from which the list below the buttons is drawn; clicking a row there goes to
 * its cell.
 */
#include <nlohmann/json.hpp>

#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFindTitle = "Find and Replace";

std::string find_text_value(const Json& values, const char* key) {
  auto it = values.find(key);
  return it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool find_flag_value(const Json& values, const char* key) {
  auto it = values.find(key);
  return it != values.end() && it->is_boolean() && it->get<bool>();
}

void show_find_error(const DialogView& view, const engine::EngineError& error) {
  // The names must equal the parameter keys sent with the commands, and the labels the texts shown
  // beside the inputs.
  static constexpr FieldName kFields[] = {{"what", "Find what:"}, {"with", "Replace with:"}};
  view.message_box = {std::string(kFindTitle), shown_error_text(error, kFields)};
}

// The pointer leads into dialog.result and dangles once that is replaced or reset, so it has to be
// fetched after an action has run, not before.
const Json* find_all_rows(const Dialog& dialog) {
  if (!dialog.result || !dialog.result->is_object()) return nullptr;
  auto it = dialog.result->find("results");
  return it != dialog.result->end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

// Every key is present even when nothing was entered, and any "within" other than "workbook"
// becomes "sheet".
Json find_search_params(const Json& values) {
  return Json{{"what", find_text_value(values, "what")},
              {"matchCase", find_flag_value(values, "matchCase")},
              {"wholeCell", find_flag_value(values, "wholeCell")},
              {"within", find_text_value(values, "within") == "workbook" ? "workbook" : "sheet"}};
}

void run_find_replace_action(const DialogView& view, Dialog& dialog, FindReplaceAction action) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  // Holds just what the actions have in common. Replace copies it, because the unchanged search is
  // still needed for the find that follows.
  Json search = find_search_params(dialog.values);
  switch (action) {
    case FindReplaceAction::ReplaceAll: {
      Json params = search;
      params["with"] = find_text_value(dialog.values, "with");
      params["all"] = true;
      engine::CommandResult done = view.commands.run_typed("edit.replace", std::move(params));
      if (!done) {
        show_find_error(view, done.error());
        return;
      }
      auto replaced = done->is_object() ? done->find("replaced") : done->end();
      // dump() writes a JSON number as its digits, so a count of 12 reads "We made 12
      // replacements."
      std::string count = done->is_object() && replaced != done->end() ? replaced->dump() : "null";
      view.toast = {"All done. We made " + count + " replacements.", now_ms()};
      return;
    }
    case FindReplaceAction::Replace: {
      Json params = search;
      params["with"] = find_text_value(dialog.values, "with");
      params["all"] = false;
      // A refused replace (a protected sheet, say) must not look done, and
      // the selection stays on the cell that was not replaced.
      engine::CommandResult done = view.commands.run_typed("edit.replace", std::move(params));
      if (!done) {
        show_find_error(view, done.error());
        return;
      }
      // Running out of further matches is no error worth a message here.
      (void)view.commands.execute("edit.find", std::move(search));
      return;
    }
    case FindReplaceAction::FindAll: {
      Json params = search;
      params["all"] = true;
      engine::CommandResult found = view.commands.run_typed("edit.find", std::move(params));
      // A failed search clears the previous answer, so the list disappears instead of showing
      // cells from an earlier search.
      if (found)
        dialog.result = std::move(*found);
      else
        dialog.result.reset();
      return;
    }
    case FindReplaceAction::FindNext: {
      engine::CommandResult found = view.commands.run_typed("edit.find", std::move(search));
      if (!found) show_find_error(view, found.error());
      // Set after a failed search as well as after a successful one.
      view.reveal_selection = true;
      return;
    }
  }
}

// Joins the three parts with two spaces, as in "Sheet1  B2  total". A part that is missing or no
// string is left empty but keeps its separator, so a row with just a cell gives "  B2  ".
std::string find_result_label(const Json& row) {
  std::string label;
  const char* keys[] = {"sheet", "cell", "value"};
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) label += "  ";
    if (row.is_object()) label += find_text_value(row, keys[i]);
  }
  return label;
}

// The sheet is activated first because "selection.set" receives only the cell, with no sheet to go
// with it. A row without a sheet name leaves the active sheet as it is.
void go_to_find_result(const DialogView& view, const Json& row) {
  if (row.is_object()) {
    auto sheet = row.find("sheet");
    if (sheet != row.end() && sheet->is_string())
      (void)view.commands.execute("sheet.activate", Json{{"sheet", *sheet}});
  }
  Json cell = row.is_object() && row.contains("cell") ? row["cell"] : Json();
  (void)view.commands.execute("selection.set", Json{{"cell", std::move(cell)}});
  view.reveal_selection = true;
}

void find_replace_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view) {
  Json& values = dialog.values;
  if (!values.is_object()) values = Json::object();
  // Any other tab text, including an empty one, falls back to the find page.
  if (dialog.tab != "Replace") dialog.tab = "Find";
  // Read before the tab clicks are handled, so the rest of this frame still draws the old page and
  // a click shows its page in the next frame.
  bool replace_page = dialog.tab == "Replace";
  ui.horizontal([&](tk::Ui& row) {
    if (row.selectable_label(!replace_page, "Find").clicked) dialog.tab = "Find";
    if (row.selectable_label(replace_page, "Replace").clicked) dialog.tab = "Replace";
  });

  std::string what = find_text_value(values, "what");
  // Read and written back on both pages, so the replacement text survives a switch to the find
  // page, where its input is not drawn.
  std::string with = find_text_value(values, "with");
  bool match_case = find_flag_value(values, "matchCase");
  bool whole_cell = find_flag_value(values, "wholeCell");
  bool workbook = find_text_value(values, "within") == "workbook";
  ui.horizontal([&](tk::Ui& row) {
    row.label("Find what:");
    tk::TextEdit(what).id(row.make_id("find_what")).desired_width(260).show(row);
  });
  if (replace_page) {
    ui.horizontal([&](tk::Ui& row) {
      row.label("Replace with:");
      tk::TextEdit(with).id(row.make_id("replace_with")).desired_width(244).show(row);
    });
  }
  ui.horizontal([&](tk::Ui& row) {
    row.checkbox(match_case, "Match case");
    row.checkbox(whole_cell, "Match entire cell contents");
    row.checkbox(workbook, "Within workbook");
  });
  // This must come before the buttons are handled: run_find_replace_action reads `dialog.values`,
  // not the locals, and would otherwise search for the previous frame's text.
  values["what"] = what;
  values["with"] = with;
  values["matchCase"] = match_case;
  values["wholeCell"] = whole_cell;
  values["within"] = workbook ? "workbook" : "sheet";

  std::optional<FindReplaceAction> action;
  ui.horizontal([&](tk::Ui& row) {
    if (replace_page) {
      if (row.button("Replace All").clicked) action = FindReplaceAction::ReplaceAll;
      if (row.button("Replace").clicked) action = FindReplaceAction::Replace;
    }
    if (row.button("Find All").clicked) action = FindReplaceAction::FindAll;
    if (row.button("Find Next").clicked) action = FindReplaceAction::FindNext;
  });
  // Enter means Find Next on both pages, so it never replaces anything, and a clicked button takes
  // precedence over it.
  if (!action && dialog_enter_pressed(ui)) action = FindReplaceAction::FindNext;
  if (action) run_find_replace_action(view, dialog, *action);

  // Looked up after the action, so a Find All shows its rows in the same frame.
  const Json* rows = find_all_rows(dialog);
  if (!rows) return;
  ui.add_space(6);
  ui.separator();
  ui.add_space(6);
  ui.label(std::to_string(rows->size()) + " cell(s) found");
  // Only the rows in view are laid out: a Find All may answer 100,000 cells.
  std::optional<size_t> picked;
  float row_height = ui.style().spacing.interact_size.y + ui.style().spacing.item_spacing.y;
  tk::ScrollArea::vertical()
      .id_salt("find_results")
      .max_height(180)
      .show_rows(ui, row_height, rows->size(), [&](tk::Ui& inner, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
          if (inner.button(find_result_label((*rows)[i])).clicked) picked = i;
      });
  if (picked) {
    // A copy, so that the row does not depend on dialog.result staying unchanged while the
    // commands run.
    Json row = (*rows)[*picked];
    go_to_find_result(view, row);
  }
}

}  // namespace ui
