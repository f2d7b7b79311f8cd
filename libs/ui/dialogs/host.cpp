#include "ui/dialogs/host.h"
#include "ui/shown_value.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/engine.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/bodies/data_validation.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/dialogs/window.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

std::string text_member(const Json& values, const char* key, std::string_view fallback) {
  auto it = values.find(key);
  return it != values.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// Lines laid out once per dialog, only the visible ones drawn each frame.
struct ReportLines {
  std::vector<std::string> lines;
};

void report_body(tk::Ui& ui, Dialog& dialog, const DialogView& view) {
  if (!dialog.cache) {
    auto cache = std::make_shared<ReportLines>();
    if (dialog.id == "journal") {
      cache->lines = journal_report_lines(view);
    } else {
      std::string text = json_report_text(dialog.result);
      size_t start = 0;
      while (true) {
        size_t end = text.find('\n', start);
        cache->lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    dialog.cache = cache;
  }
  const auto& lines = static_cast<const ReportLines*>(dialog.cache.get())->lines;
  float row = ui.painter()
                  .layout("Ag", ui.style().font(tk::TextStyle::Monospace), ui.style().visuals.text_color())
                  ->size()
                  .y;
  tk::ScrollArea::vertical().id_salt("report").max_height(360).show_rows(
      ui, row, lines.size(), [&](tk::Ui& inner, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) inner.label_with_style(lines[i], tk::TextStyle::Monospace);
      });
}

}  // namespace

std::string json_value_text(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void dialog_text_field(tk::Ui& ui, Dialog& dialog, std::string_view field, float width) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  std::string key(field);
  auto it = dialog.values.find(key);
  std::string text = it == dialog.values.end() ? std::string() : json_value_text(*it);
  std::string before = text;
  tk::TextEdit(text).id(ui.make_id("text_field").with(field)).desired_width(width).show(ui);
  if (text != before) dialog.values[key] = std::move(text);
}

std::vector<std::string> journal_report_lines(const DialogView& view) {
  std::vector<std::string> lines;
  const engine::Journal& journal = view.engine.journal;
  size_t count = std::min(journal.size(), kJournalReportEntries);
  lines.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const engine::JournalEntry& entry = journal[journal.size() - 1 - i];
    lines.push_back(entry.id + " " + entry.params.dump());
  }
  return lines;
}

std::string json_report_text(const std::optional<Json>& result) {
  if (!result) return "null";
  return shown_json(*result, 2);
}

GuiCommandRunner typed_runner(const CommandRunner& commands) {
  return [commands](std::string_view id, nlohmann::json params) {
    return commands.run_typed(id, std::move(params));
  };
}

void show_dialogs(tk::Ui& ui, float width, Dialog& dialog, const DialogView& view, bool& confirmed,
                  bool& keep_open) {
  ui.allocate_space({width - 20, 0});
  const std::string& id = dialog.id;
  if (id == "dataValidation") {
    if (!dialog.values.is_object()) dialog.values = Json::object();
    dialog.fields = data_validation_fields(text_member(dialog.values, "type", "any"),
                                           text_member(dialog.values, "operator", "between"));
    dialog_form(ui, dialog);
    ok_cancel_buttons(ui, confirmed, keep_open);
  } else if (id == "journal" || id == "statistics" || id == "accessibility" || id == "errorChecking" ||
             id == "evaluateFormula") {
    report_body(ui, dialog, view);
  } else if (id == "saveChanges") {
    save_changes_body(ui, dialog, view, keep_open);
  } else if (id == "start") {
    start_body(ui, dialog, view, keep_open);
  } else if (id == "sort") {
    sort_body(ui, dialog, view, confirmed, keep_open);
  } else if (id == "spelling") {
    spelling_body(ui, dialog, view, keep_open);
  } else if (id == "goTo") {
    go_to_body(ui, dialog, view, confirmed, keep_open);
  } else if (id == "macros") {
    macros_body(ui, dialog, view);
  } else if (id == "about") {
    about_body(ui, dialog, view);
  } else if (id == "agents") {
    agents_body(ui, dialog, view);
  } else if (id == "pickList") {
    pick_list_body(ui, dialog, view, keep_open);
  } else if (id == "saveCopy") {
    save_copy_body(ui, dialog, view, confirmed, keep_open);
  } else if (id == "formatCells") {
    format_cells_dialog(ui, dialog, view, confirmed);
  } else if (id == "goalSeek") {
    goal_seek_body(ui, dialog, view, confirmed);
  } else if (id == "nameManager") {
    name_manager_dialog(ui, dialog, view, keep_open);
  } else if (id == "scenarioManager") {
    scenario_manager_dialog(ui, dialog, view, keep_open);
  } else if (id == "find") {
    find_replace_dialog(ui, dialog, view);
  } else if (id == "solver") {
    solver_dialog(ui, dialog, view, confirmed, keep_open);
  } else if (id == "solverResults") {
    solver_results_body(ui, dialog, view, keep_open);
  } else if (id == "insertPicture") {
    insert_picture_body(ui, dialog, view, confirmed, keep_open);
  } else if (id == "analysisToolPak") {
    data_analysis_body(ui, dialog, view, confirmed, keep_open);
  } else if (id == "manageRules") {
    rules_manager_dialog(ui, dialog, view);
  } else if (id == "selectData") {
    chart_data_dialog(ui, dialog, view, confirmed, keep_open);
  } else if (id == "insertFunction") {
    insert_function_dialog(ui, dialog, view, confirmed);
  } else if (id == "recommendedCharts") {
    insert_chart_dialog(ui, dialog, view, confirmed, keep_open);
  } else if (id == "commandSearch") {
    command_search_body(ui, dialog, view, confirmed, keep_open);
  } else {
    dialog_form(ui, dialog);
    ok_cancel_buttons(ui, confirmed, keep_open, dialog.ok_label);
  }
}

}  // namespace ui
