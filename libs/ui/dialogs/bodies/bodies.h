#pragma once

// The dialog bodies drawn by the host, one file each; every body reads and
// writes the dialog's members and reports through the window's flags.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"
#include "toolkit/ui.h"
#include "ui/dialogs/chart_choices.h"
#include "ui/dialogs/dialog.h"
#include "ui/record_lists.h"
#include "ui/widgets/pane_grids.h"

namespace engine {
struct CommandInfo;
struct Document;
class Engine;
}  // namespace engine

namespace ui {

class CommandRunner;
struct DialogView;

void save_changes_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void start_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void sort_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void spelling_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void go_to_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void macros_body(tk::Ui& ui, Dialog& dialog, const DialogView& view);
// The active sheet's scenarios, each shown or deleted from its row; Add and
// Summary open the forms of their commands.
void scenario_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void about_body(tk::Ui& ui, Dialog& dialog, const DialogView& view);
void agents_body(tk::Ui& ui, Dialog& dialog, const DialogView& view);
void pick_list_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void save_copy_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void command_search_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                         bool& keep_open);
void find_replace_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view);
void goal_seek_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed);
void name_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void solver_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void solver_results_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open);
void insert_picture_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                         bool& keep_open);
void data_analysis_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void rules_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view);
void chart_data_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open);
void insert_function_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed);
void format_cells_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed);
void insert_chart_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                         bool& keep_open);

// ---- What the bodies compute, testable without drawing ----

// The distinct texts above the active cell, up to the first empty cell,
// sorted by their bytes.
std::vector<std::string> pick_list_values(const engine::Document* doc);
// What entering a picked text runs "cell.set" with: a text that text cells
// above gave keeps reading as that text.
std::string pick_list_entry(const engine::Document* doc, const std::string& picked);

// Enabled commands whose id or label holds the query (ASCII case folded),
// in catalogue order, at most 40.
inline constexpr size_t kCommandSearchResults = 40;
// The enabled commands a person may start from the window whose id or label
// holds the query, at most `limit` of them.
std::vector<CommandSearchHit> matching_commands(const engine::Engine& engine, std::string_view query,
                                                size_t limit = kCommandSearchResults);

// Writes a copy of the active workbook to `path` in `format` without
// touching the document's path, saved state or the recent list; the error
// text on failure.
std::optional<std::string> save_copy_to(const DialogView& view, std::string_view format,
                                        const std::string& path);

// The three lines of the Agent Control help.
std::vector<std::string> agent_control_lines();

// Go To lists at most this many names.
inline constexpr size_t kGoToNames = 200;
struct GoToName {
  std::string label;      // the name as written
  std::string reference;  // what the button puts into Reference
};
std::vector<GoToName> go_to_names(const engine::Document* doc);

// Find and Replace: the parameters every button sends, read from the
// dialog's values ("what", "matchCase", "wholeCell", "within").
nlohmann::json find_search_params(const nlohmann::json& values);
enum class FindReplaceAction { ReplaceAll, Replace, FindAll, FindNext };
// Runs one of the dialog's buttons; the dialog stays open.
void run_find_replace_action(const DialogView& view, Dialog& dialog, FindReplaceAction action);
// A Find All row's text: its sheet, cell and value joined by two blanks.
std::string find_result_label(const nlohmann::json& row);
// Activates a Find All row's sheet, selects its cell and scrolls to it.
void go_to_find_result(const DialogView& view, const nlohmann::json& row);

// How a body runs an engine command; the command runner's typed run in the
// program (`typed_runner`).
using GuiCommandRunner = std::function<engine::CommandResult(std::string_view, nlohmann::json)>;
GuiCommandRunner typed_runner(const CommandRunner& commands);

// Goal Seek's target typed as text, read as typing it into a cell would;
// none unless it is a finite number.
std::optional<double> goal_seek_target(std::string_view text);
// The three label-and-field rows: "Set cell:", "To value:", "By changing cell:".
void goal_seek_rows(tk::Ui& ui, std::string& set, std::string& to, std::string& changing);
// Runs the seek for the stored values; true when the dialog may close. A
// target that is not a number or a failed seek shows the message box.
bool confirm_goal_seek(const DialogView& view, const nlohmann::json& values, const GuiCommandRunner& run);

// The defined names as the engine describes them; empty when it cannot.
nlohmann::json name_manager_names(engine::Engine& engine);
// What the Value column shows for each of those names: the value as a cell
// shows it (structure::name_value_text), empty for a name not found.
std::vector<std::string> name_manager_values(const engine::Engine& engine, const nlohmann::json& names);
// What "Edit…" opens the name dialog with: the entry's texts plus its
// name and scope again as the ones to replace.
nlohmann::json name_edit_params(const nlohmann::json& entry);

// Solver: the constraint list as texts (a string as it is, anything else as
// its JSON text); Add composes "left op right" from the new* values and
// clears the sides, false when the left side is blank; Delete removes the
// selected row, false when there is none.
std::vector<std::string> solver_constraint_texts(const nlohmann::json& values);
bool add_solver_constraint(nlohmann::json& values);
bool delete_solver_constraint(nlohmann::json& values, uint32_t selected);
// The method box's text and the description under it.
std::string_view solver_method_label(const nlohmann::json& values);
std::string_view solver_method_description(const nlohmann::json& values);

// Solver Results: which workbook version Solver left, so that restoring
// undoes Solver's edit and nothing run after it.
void note_solver_results_origin(Dialog& dialog, const engine::Document* doc);
// "answer" and "limits" as ticked, in this order.
std::vector<std::string> solver_report_choices(const nlohmann::json& values);
// Reports are offered only for a run with solution values.
bool solver_results_offer_reports(const nlohmann::json& values);
// OK: restores when asked, then runs the ticked reports.
void confirm_solver_results(const DialogView& view, Dialog& dialog, const GuiCommandRunner& run);
// Cancel, Escape or the close button: a run that changed cells is restored.
void dismiss_solver_results(const DialogView& view, Dialog& dialog, const GuiCommandRunner& run);

// Insert Picture: a path's last component ("" when it is not valid UTF-8),
// and what picking a file stores (path, its name as the description, no
// base64).
std::string picture_file_name(std::string_view path);
void take_picked_picture(nlohmann::json& values, const std::string& path);

// Data Analysis: a tool's title and form fields (none for an unknown id),
// its starting values for the selection's text, and where the report goes
// ("range" or "newSheet").
std::optional<std::string_view> analysis_tool_title(std::string_view tool);
std::vector<DialogField> analysis_tool_fields(std::string_view tool);
nlohmann::json analysis_tool_defaults(std::string_view tool, const std::string& selection);
std::string_view analysis_output_to(const nlohmann::json& values);

// Rules manager: the active sheet's conditional formats as the listing
// command answers them, read without running it (a run enters the journal),
// and a row's text ("1. kind  applies to A1:B2,D4").
nlohmann::json sheet_rule_list(const engine::Document* doc);
std::string rule_row_label(const nlohmann::json& entry, size_t position);
void rules_manager_row(tk::Ui& ui, const std::string& label, size_t position, const DialogView& view);

// Chart data: the series names ("" for a name that is not text), the marked
// positions, a row's shown name, and the parameters OK sends: the chart,
// then only what changed.
std::vector<std::string> chart_series_names(const nlohmann::json& values);
std::vector<uint64_t> chart_removed_series(const nlohmann::json& values);
std::string series_row_name(const std::string& name, size_t position);
nlohmann::json chart_data_params(const nlohmann::json& values);
// Runs the change when there is one; true when the dialog may close. A
// refusal shows the message box.
bool confirm_chart_data(const DialogView& view, const nlohmann::json& values, const GuiCommandRunner& run);
void dialog_labelled_text_field(tk::Ui& ui, Dialog& dialog, std::string_view label, std::string_view field);
bool series_keep_remove_row(tk::Ui& ui, std::string_view name, bool marked, bool may_remove);
void series_list_rows(tk::Ui& ui, const std::vector<std::string>& names, std::vector<uint64_t>& removed,
                      size_t kept);

// Insert Function: the worksheet functions in the list's order, with what
// the filter compares already lower-cased (ASCII letters only).
struct FunctionChoice {
  std::string english, spanish, category;
  std::string english_lower, spanish_lower, description_lower;
  bool has_name = false;  // the list gave the name as text
};
const std::vector<FunctionChoice>& worksheet_function_choices();
// The filter: an empty search, or one found in the shown name or the
// English description.
bool function_matches(std::string_view lower_search, bool spanish, const FunctionChoice& entry);
// Positions of the first matches, at most this many.
inline constexpr size_t kInsertFunctionRows = 300;
std::vector<uint32_t> filter_functions(std::string_view search, bool spanish);
// The shown name padded to 18 characters, a blank and the category.
std::string function_row_label(const FunctionChoice& entry, bool spanish);
// The editor text OK starts: an open formula continued, else "=", then the
// name (English when a defined name or table is spelled like the shown one)
// and "(".
std::string inserted_function_text(const DialogView& view, const FunctionChoice& entry, bool spanish);
void function_search_box(tk::Ui& ui, std::string& search);
void function_list_rows(tk::Ui& ui, const std::vector<uint32_t>& rows, bool spanish, uint32_t& selected,
                        bool& confirmed);

// Insert Chart (its choices: chart_choices.h): OK inserts the stored kind
// and selects the new chart, or shows the refusal and keeps the dialog.
nlohmann::json insert_chart_params(const nlohmann::json& values);
bool confirm_insert_chart(const DialogView& view, const Dialog& dialog, const GuiCommandRunner& run);
void chart_tab_row(tk::Ui& ui, Dialog& dialog);
void chart_choice_list(tk::Ui& ui, const std::vector<ChartChoice>& choices, Dialog& dialog, bool& confirmed);
void chart_preview(tk::Ui& ui, const std::vector<ChartChoice>& choices, Dialog& dialog,
                   const DialogView& view);

}  // namespace ui
