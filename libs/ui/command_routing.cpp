/*
 * Takes a command id with JSON parameters and either answers it from the window's own state or
 * runs it in the engine and performs the effects that follow. run_command serves actions whose
 * failures are shown at once, and may open a dialog, menu, page or file picker instead of running
 * anything. run_gui_command and run_ui_command hand back the outcome; both pass through
 * route_command, where run_before_engine has the first chance to answer. Interface commands fail
 * with plain text, which is wrapped as an EngineError so that route_command returns one error
 * type.
 */
#include "ui/command_routing.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/version.h"
#include "engine/command_def.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/edit_in_view.h"
#include "model/base64.h"
#include "numfmt/number_settings.h"
#include "ui/backstage/backstage.h"
#include "ui/chart_selection.h"
#include "ui/clipboard.h"
#include "ui/command_display.h"
#include "ui/command_gathering.h"
#include "ui/command_port.h"
#include "ui/command_runner.h"
#include "ui/dialogs/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/file_picks.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/text_box_editor.h"
#include "ui/print_settings.h"
#include "ui/running_save.h"
#include "ui/shown_error.h"
#include "ui/theme/language.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The text overload of show_command_error looks for this phrase, because a failure known only as
// text has no kind to test. Text failures worded differently land in the message box.
constexpr std::string_view kUnavailable = "is not available right now";

// Commands that save, undo or leave the sheet take a pending text-box edit
// in first, so what was typed is neither lost nor saved without it.
bool commits_text_box_first(std::string_view id) {
  static constexpr std::string_view kIds[] = {
      "edit.undo",       "edit.redo",         "sheet.next",       "sheet.move",
      "sheet.hide",      "sheet.unhide",      "sheet.activate",   "sheet.previous",
      "object.move",     "object.delete",     "view.newWindow",   "window.activate",
      "view.hideWindow", "view.unhideWindow", "home.insertSheet", "home.deleteSheet"};
  // The prefix covers the whole file group, so a new "file." command commits the edit without an
  // entry in kIds. Ids outside that group must match an entry exactly.
  if (id.starts_with("file.")) return true;
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// Strict about type: a member such as "on": 1 or "on": "true" counts as absent, so toggle_or_set
// and set_dark_mode flip the setting instead of reading it.
std::optional<bool> route_bool(const Json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The pointer leads into `params` and is good only while that value is alive and unchanged. A
// member that is present but JSON null still gives a non-null pointer, which lets callers tell
// "given" from "left out".
const Json* route_member(const Json& params, const char* key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

// An empty string comes back as a value, not as nullopt, so callers that treat empty as missing
// must test for it themselves.
std::optional<std::string> route_text(const Json& params, const char* key) {
  const Json* value = route_member(params, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Going through Json adds the quotes and escapes, so a quote or control character in the user's
// text cannot break up the error message around it.
std::string json_quoted(std::string_view text) { return Json(std::string(text)).dump(); }

// Strips a fixed ASCII set, independent of locale. Text of nothing but spaces becomes empty, which
// show_backstage takes as a request to close.
std::string trimmed(std::string_view text) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Folds only A to Z, byte by byte, so the locale has no influence and non-ASCII letters must match
// exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string active_display_name(const GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  return doc ? engine::document_display_name(*doc) : default_document_name();
}

// Writes straight into the caller's field and answers with the new value, so whoever toggled
// without "on" learns which way it went.
CommandOutcome toggle_or_set(bool& field, const Json& params) {
  field = route_bool(params, "on").value_or(!field);
  return Json{{"on", field}};
}

CommandOutcome set_dark_mode(GuiState& state, const Json& params) {
  // A toggle must start from what is on screen. With the system theme followed and showing dark
  // while `dark` is stored as false, flipping the stored value would give true and change nothing
  // visible; flipping effective_dark gives light.
  bool shown_dark = state.ui.system_theme ? state.effective_dark : state.ui.dark;
  state.ui.dark = route_bool(params, "on").value_or(!shown_dark);
  state.ui.system_theme = false;
  return Json{{"on", state.ui.dark}};
}

// Choosing "system" leaves `dark` as it was, so the last explicit choice stays stored. A missing
// mode equals none of the three words and ends in the failure.
CommandOutcome set_theme(GuiState& state, const Json& params) {
  std::optional<std::string> mode = route_text(params, "mode");
  if (mode == "dark" || mode == "light") {
    state.ui.dark = *mode == "dark";
    state.ui.system_theme = false;
  } else if (mode == "system") {
    state.ui.system_theme = true;
  } else {
    return core::fail("theme mode must be system, light, or dark");
  }
  return Json{{"mode", state.ui.system_theme ? "system" : state.ui.dark ? "dark" : "light"}};
}

CommandOutcome set_interface_scale(GuiState& state, const Json& params) {
  const Json* percent = route_member(params, "percent");
  std::optional<uint16_t> stored;
  if (percent && percent->is_number()) {
    double value = percent->get<double>();
    // Clamping comes before the cast, so the value fits uint16_t whatever was sent: 74.6 rounds to
    // 75, 300 becomes 200 and -5 becomes 75. Infinity and NaN are turned away first and end in the
    // failure.
    if (std::isfinite(value)) stored = uint16_t(std::clamp(std::round(value), 75.0, 200.0));
  } else if (percent && percent->is_string() &&
             equal_ignoring_case(percent->get_ref<const std::string&>(), "auto")) {
    stored = 100;
  }
  // The message's literal is split after \x93 because a hex escape takes in every hex digit that
  // follows; joined, the digits of "200" would become part of the escape.
  if (!stored)
    return core::fail(
        "missing `percent` (75\xE2\x80\x93"
        "200, or \"auto\")");
  state.ui.interface_scale = *stored;
  return Json{{"percent", *stored}};
}

CommandOutcome set_language(GuiState& state, const Json& params) {
  std::optional<std::string> code = route_text(params, "language");
  // "code" is read only when "language" is left out altogether. A "language" that is present but
  // not a string does not fall back to it, and fails as an unknown language.
  if (!route_member(params, "language")) code = route_text(params, "code");
  std::optional<Language> language = code ? parse_language_code(*code) : std::nullopt;
  if (!language)
    return core::fail("unknown language " + json_quoted(code.value_or("")) +
                      " (use \"en\", \"es\", \"zh\", \"ja\", \"ko\", \"ru\", \"pt\" or \"cs\")");
  state.ui.language = *language;
  return Json{{"language", desktop::language_code(*language)}};
}

CommandOutcome set_region(GuiState& state, const Json& params) {
  // Parameters are applied to a copy, so a failure partway leaves the current settings as they
  // were. Installing comes after the move and reads from the state, since `settings` has been
  // moved from by then.
  numfmt::NumberSettings settings = state.ui.number_format;
  if (core::Status applied = numfmt::apply_region_params(settings, params); !applied)
    return core::fail(applied.error());
  state.ui.number_format = std::move(settings);
  numfmt::install_number_settings(state.ui.number_format);
  return numfmt::region_settings_json(state.ui.number_format);
}

CommandOutcome show_backstage(GuiState& state, const Json& params) {
  BackstagePage page = BackstagePage::Home;
  // Without a "page" the Home page opens, while an empty one closes the screen. Closing and bad
  // names are settled before the check for an unfinished entry, so closing is not refused on
  // account of one.
  if (std::optional<std::string> given = route_text(params, "page")) {
    std::string name = trimmed(*given);
    if (name.empty() || name == "none" || name == "close") {
      state.backstage.reset();
      return Json{{"page", nullptr}};
    }
    std::optional<BackstagePage> named = backstage_page_from_name(name);
    if (!named)
      return core::fail("unknown File page " + json_quoted(name) +
                        " (use home, new, open, info, saveAs, print, export, options or close)");
    page = *named;
  }
  if (std::optional<std::string> refusal = refuse_backstage_over_entry(state)) return core::fail(*refusal);
  open_backstage_page(state, page);
  // open_backstage_page may return without opening anything, so the answer is read back from the
  // state and not taken from the page asked for.
  if (!state.backstage) return Json{{"page", nullptr}};
  return Json{{"page", backstage_page_name(state.backstage->page)}};
}

// Gives JSON null when no notice is up. Otherwise "action" is a two-element array made from the
// link's pair, or null for a notice without a link.
Json notice_json(const GuiState& state) {
  if (!state.notice) return nullptr;
  const Notice& n = *state.notice;
  Json action = n.link ? Json::array({n.link->first, n.link->second}) : Json();
  return {{"text", n.text}, {"kind", n.kind == NoticeKind::Warning ? "warning" : "info"}, {"action", action}};
}

// nullopt means the id is not the interface's and may go on to the engine. Any held value ends the
// command, a failure included, and a null Json is a success with nothing to report. Dialog methods
// are asked first, so an id they answer never reaches the comparisons below.
std::optional<CommandOutcome> run_interface_id(GuiState& state, std::string_view id, const Json& params) {
  if (std::optional<CommandOutcome> done = run_dialog_method(state, id, params)) return std::move(*done);
  if (id == "ui.notice") return notice_json(state);
  if (id == "ui.notice.dismiss") {
    state.notice.reset();
    return Json();
  }
  if (id == "ui.message.dismiss") {
    state.message_box.reset();
    return Json();
  }
  if (id == "ui.ribbonTab") {
    state.ui.ribbon_tab = route_text(params, "tab").value_or("Home");
    return Json();
  }
  if (id == "ui.backstage") return show_backstage(state, params);
  if (id == "ui.printSubmit") return submit_print_job(state, params);
  if (id == "ui.printSettings") return ui_print_settings(state.print, params, state.host.printer_discovery);
  if (id == "app.region.set") return set_region(state, params);
  if (id == "view.darkMode") return set_dark_mode(state, params);
  if (id == "view.theme") return set_theme(state, params);
  if (id == "view.animations") return toggle_or_set(state.ui.animations, params);
  if (id == "options.autoComplete") return toggle_or_set(state.ui.autocomplete, params);
  // Flips on each call and does not read "on", unlike the toggles above, and its answer does not
  // tell the new state.
  if (id == "view.collapseRibbon") {
    state.ui.ribbon_collapsed = !state.ui.ribbon_collapsed;
    return Json();
  }
  if (id == "view.interfaceScale") return set_interface_scale(state, params);
  if (id == "app.language.set") return set_language(state, params);
  if (id == "app.language.english" || id == "app.language.japanese") {
    state.ui.language = id == "app.language.english" ? Language::en : Language::ja;
    return Json{{"language", desktop::language_code(state.ui.language)}};
  }
  return std::nullopt;
}

// Whatever follows the last dot of the file name is replaced, or added where there is none:
// "Budget.xlsx" and "Budget" both give "Budget.pdf". The optional always holds a value, which is
// why callers dereference it unchecked.
std::optional<std::string> replace_extension_pdf(const std::string& name) {
  std::filesystem::path path(name);
  path.replace_extension("pdf");
  return path.string();
}

}  // namespace

std::string error_message_text(std::string_view error) {
  // For "command `x`: no sheet" the marker is found at the closing backquote, and skipping its
  // three characters leaves "no sheet".
  size_t at = error.find("`: ");
  return std::string(at == std::string_view::npos ? error : error.substr(at + 3));
}

void show_command_error(GuiState& state, std::string_view error) {
  if (error.find(kUnavailable) != std::string_view::npos) {
    state.toast = {shown_error_text(error), now_ms()};
    return;
  }
  state.message_box = {"Varnell", shown_error_text(error)};
}

std::optional<std::string> refuse_backstage_over_entry(const GuiState& state) {
  std::optional<engine::EngineError> refusal = engine::refuse_leaving_edited_view(state.engine);
  if (!refusal) return std::nullopt;
  return engine::engine_error_display(*refusal);
}

void open_backstage_page(GuiState& state, BackstagePage page) {
  grid::GridHost host = grid_host(state);
  // The cell being edited is committed first. When that does not succeed, the function returns
  // with state.backstage untouched, so the screen neither opens nor changes page.
  if (!grid::commit_cell_edit(state.grid, host, 0, 0, false, false)) return;
  // A screen already open only changes page and keeps its target; a new one is bound to the
  // workbook active at this moment.
  if (state.backstage)
    state.backstage->page = page;
  else {
    state.backstage = new_backstage(page);
    state.backstage->target = active_workbook_target(state.engine);
  }
}

// "out/report.final.xlsx" gives "report.final", and ".profile" stays whole because its dot leads.
// Both kinds of slash are accepted. A name ending in a slash has no last component and gives the
// default document name.
std::string suggested_stem(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.empty()) return default_document_name();
  // The last dot of ".." is at index 1, so without this line the cut below would leave a single
  // ".".
  if (last == "..") return std::string(last);
  size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(last);
  return std::string(last.substr(0, dot));
}

namespace {

// The steps before the engine: an interface id is answered here, and a
// pending text-box edit goes in first. An answer ends the command; nothing
// means the engine runs it.
std::optional<engine::CommandResult> run_before_engine(GuiState& state, std::string_view id, Json& params) {
  // `params` is the caller's own variable, so this also makes the engine receive an object. The
  // observer is called before any handling and therefore sees interface ids too, as well as
  // commands that later fail.
  if (params.is_null()) params = Json::object();
  if (state.command_observer) state.command_observer(id, params);
  if (auto handled = run_interface_id(state, id, params)) return failure_as_error(std::move(*handled));
  // The grid keeps the scroll positions itself, so they are handed over before the engine starts
  // the save.
  if (id == "file.save" || id == "file.saveAs" || id == "file.saveBytes")
    grid::store_scroll_positions(state.grid, state.engine);
  if (state.grid.text_box_edit && commits_text_box_first(id)) {
    grid::GridHost host = grid_host(state);
    // A text edit that cannot be committed ends the command with that error, so the engine does
    // not run it on a sheet lacking what was typed.
    if (std::optional<engine::EngineError> error = grid::commit_shape_text(state.grid, host))
      return engine::CommandResult(std::move(*error));
  }
  return std::nullopt;
}

// A ribbon drop-down that offers the choice a command needs.
struct RibbonMenu {
  std::string_view tab;
  std::string_view control;
};

// The window list answers "which window?": Switch Windows, and Switch
// Window without its index, drop it down instead of running blind.
std::optional<RibbonMenu> ribbon_menu_choosing(std::string_view id, const Json& params) {
  // Only the presence of "index" counts, so window.activate with {"index": null} is not caught
  // here and goes on to run.
  if (id == "view.switchWindows" || (id == "window.activate" && !route_member(params, "index")))
    return RibbonMenu{"View", "view.switchWindows"};
  return std::nullopt;
}

// A PDF exported without a path goes to the host, named after the workbook.
void save_pdf_bytes(GuiState& state, const engine::CommandResult& result) {
  // Does nothing for a failed export, an answer without "base64" text, or a host that cannot take
  // bytes.
  if (!result || !result->is_object() || !state.host.save_bytes) return;
  auto base64 = result->find("base64");
  if (base64 == result->end() || !base64->is_string()) return;
  auto bytes = model::base64_decode_bytes(base64->get_ref<const std::string&>());
  if (bytes) state.host.save_bytes(*replace_extension_pdf(active_display_name(state)), std::move(*bytes));
}

engine::CommandResult run_in_engine(GuiState& state, std::string_view id, Json params, RouteFollowUps& asks) {
  // The queue may already hold effects from earlier. With two waiting and one added by this
  // command, reading from index 2 picks up just the new one.
  const size_t queued = state.engine.ui_effects.size();
  const std::optional<ShownPlace> before = shown_place(state.engine);
  engine::CommandResult result = port_run(state.engine, id, std::move(params));
  show_command_on_screen(state, id, before, result);
  // The follow-ups are taken from the queue before apply_ui_effects works through it. The chart
  // selection and the PDF come after, once the effects have been applied.
  asks = route_follow_ups(state.engine, queued);
  apply_ui_effects(state);
  if (asks.select_chart) select_chart(state, *asks.select_chart);
  if (asks.save_pdf) save_pdf_bytes(state, result);
  return result;
}

// A copy or cut remembers the clipboard's text, to know a later paste as its own.
void remember_clipboard(GuiState& state, const RouteFollowUps& asks) {
  // A cut sets both snapshots to the same text. A copy clears the cut snapshot, so an earlier cut
  // is no longer remembered.
  if (!asks.clipboard) return;
  state.copy_snapshot = read_clipboard_text(state);
  if (*asks.clipboard == engine::UiEffect::Kind::Cut)
    state.cut_snapshot = state.copy_snapshot;
  else
    state.cut_snapshot.reset();
}

bool is_save(std::string_view id) { return id == "file.save" || id == "file.saveAs"; }

// Decided from the parameter definitions in the engine's catalogue, so a command that gains a
// "replace" parameter is covered without a list here. An unknown id or one without a definition
// gives false.
bool takes_replace(std::string_view id) {
  const engine::CommandSpec* spec = engine::find_command(id);
  if (!spec || !spec->definition) return false;
  const auto& defs = spec->definition->params;
  return std::any_of(defs.begin(), defs.end(), [](const engine::ParamDef& p) { return p.name == "replace"; });
}

void run_and_show(GuiState& state, std::string_view id, Json params) {
  const bool save = is_save(id);
  // Kept only where a refusal may be asked again with `replace`.
  const Json asked = takes_replace(id) ? params : Json();
  std::optional<engine::CommandResult> result = run_command_off_frame(state, id, std::move(params));
  // No result means there is nothing to show at this point, and a success needs no message. Below
  // this line there is always an error to read.
  if (!result || *result) return;
  if (save)
    show_save_error(state, result->error());
  else if (!ask_to_replace_data(state, id, asked, result->error()))
    show_command_error(state, result->error());
}

}  // namespace

void show_save_error(GuiState& state, const engine::EngineError& error) {
  if (!ask_to_replace_changed_file(state, error)) show_command_error(state, error);
}

bool ask_to_replace_data(GuiState& state, std::string_view id, const Json& params,
                         const engine::EngineError& error) {
  // Both conditions are needed: the question is pointless for a command that has no flag to run
  // again with.
  if (error.kind != engine::EngineErrorKind::OutputOccupied || !takes_replace(id)) return false;
  Json again = params.is_object() ? params : Json::object();
  // Set on a copy that keeps the other parameters, so choosing Replace repeats the same request
  // with this one difference.
  again["replace"] = true;
  open_dialog(
      state, "replaceData",
      Json{
          {"command", std::string(id)}, {"params", std::move(again)}, {"question", shown_error_text(error)}});
  // Checks that the dialog really is the one showing. If it did not open, false makes run_and_show
  // fall back to the plain error, so the refusal is not lost.
  return state.dialog && state.dialog->id == "replaceData";
}

bool ask_to_replace_changed_file(GuiState& state, const engine::EngineError& error) {
  if (error.kind != engine::EngineErrorKind::OutputOccupied) return false;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  // A workbook that has no file yet has no path to ask about, so the caller shows the error
  // itself.
  if (!doc || !doc->path) return false;
  open_dialog(state, "replaceChangedFile", Json{{"path", doc->path->string()}});
  return true;
}

void show_command_error(GuiState& state, const engine::EngineError& error) {
  if (shows_as_toast(error)) {
    state.toast = {shown_error_text(error), now_ms()};
    return;
  }
  state.message_box = {"Varnell", shown_error_text(error)};
}

engine::CommandResult route_command(GuiState& state, std::string_view id, Json params, RouteFollowUps& asks) {
  // Cleared up front because a command answered before the engine never fills it, and a caller
  // reusing the object would otherwise act on old requests.
  asks = {};
  if (std::optional<engine::CommandResult> answered = run_before_engine(state, id, params))
    return std::move(*answered);
  return run_in_engine(state, id, std::move(params), asks);
}

// The follow-ups are dropped here, so a copy made this way, or through run_ui_command, leaves the
// clipboard snapshots unchanged.
engine::CommandResult route_command(GuiState& state, std::string_view id, Json params) {
  RouteFollowUps asks;
  return route_command(state, id, std::move(params), asks);
}

engine::CommandResult run_gui_command(GuiState& state, std::string_view id, Json params) {
  RouteFollowUps asks;
  engine::CommandResult result = route_command(state, id, std::move(params), asks);
  // Runs after route_command has applied the effects, and only on success, so a failed copy does
  // not overwrite the snapshots of an earlier one.
  if (result) remember_clipboard(state, asks);
  if (id == "file.exportPdf") show_pdf_notice(state, result);
  if (id == "data.removeDuplicates" || id == "table.removeDuplicates") show_duplicates_notice(state, result);
  return result;
}

// Each count picks its own singular or plural: 1 and 5 give "1 duplicate row was removed; 5 unique
// rows remain.", while 0 and 1 give "No duplicate rows were found; 1 unique row remains."
std::string duplicates_notice_text(uint64_t removed, uint64_t remaining) {
  auto rows = [](uint64_t n, std::string_view kind) {
    return std::to_string(n) + " " + std::string(kind) + (n == 1 ? " row" : " rows");
  };
  const std::string kept = rows(remaining, "unique") + (remaining == 1 ? " remains." : " remain.");
  if (removed == 0) return "No duplicate rows were found; " + kept;
  return rows(removed, "duplicate") + (removed == 1 ? " was" : " were") + " removed; " + kept;
}

void show_duplicates_notice(GuiState& state, const engine::CommandResult& result) {
  if (!result || !result.value().is_object()) return;
  const Json& counts = result.value();
  auto count = [&](const char* key) -> std::optional<uint64_t> {
    auto it = counts.find(key);
    // Json tells signed from unsigned integers, so the command must answer with unsigned counts.
    // One stored as a signed integer is treated as missing, and no box appears.
    if (it == counts.end() || !it->is_number_unsigned()) return std::nullopt;
    return it->get<uint64_t>();
  };
  const std::optional<uint64_t> removed = count("removed"), remaining = count("remaining");
  if (removed && remaining)
    state.message_box = {"Remove Duplicates", duplicates_notice_text(*removed, *remaining)};
}

// Does nothing when the export failed or its answer has no "notice" text; a notice already showing
// then stays.
void show_pdf_notice(GuiState& state, const engine::CommandResult& exported) {
  // A PDF that cannot show all of its text must not pass for a faithful copy.
  if (!exported || !exported.value().is_object()) return;
  auto notice = exported.value().find("notice");
  if (notice != exported.value().end() && notice->is_string())
    state.notice = Notice{notice->get<std::string>(), NoticeKind::Warning, std::nullopt};
}

CommandOutcome run_ui_command(GuiState& state, std::string_view id, Json params) {
  return with_error_text(route_command(state, id, std::move(params)));
}

CommandOutcome execute_gui_command(GuiState& state, std::string_view id, Json params) {
  return with_error_text(run_gui_command(state, id, std::move(params)));
}

void run_command(GuiState& state, std::string_view id, Json params) {
  // Started with nothing to say, a command opens what asks for it.
  if ((!params.is_object() || params.empty()) && open_gathering(state, id)) return;
  // Still needed after open_gathering, which is skipped once `params` has members: window.activate
  // with members but no "index" gets its window list from here.
  if (std::optional<RibbonMenu> menu = ribbon_menu_choosing(id, params)) {
    state.ui.ribbon_tab = std::string(menu->tab);
    state.dropdown_request = std::string(menu->control);
    return;
  }
  // Both branches return, so a print started from here does not go on to run_and_show.
  // submit_print_job fails with text, which is why the text overload shows it.
  if (id == "file.print") {
    if (!state.host.print_job) {
      CommandOutcome result = submit_print_job(state, std::move(params));
      if (!result) show_command_error(state, result.error());
    } else {
      open_backstage_page(state, BackstagePage::Print);
    }
    return;
  }
  // The picker is used only when the host has one and no usable path was given. In the other cases
  // the export goes straight to run_and_show, with or without a path.
  if (id == "file.exportPdf" && state.host.save_as_picker) {
    std::optional<std::string> given = route_text(params, "path");
    if (!given || given->empty()) {
      std::string stem = suggested_stem(active_display_name(state));
      // Storing "path" by key throws on an array or a number, hence the object. The callback may
      // run after this function has returned, so it owns copies of the parameters and of the id,
      // whose string_view could be gone by then.
      if (!params.is_object()) params = Json::object();
      // The PDF is of the workbook that asked, however the active one changes meanwhile.
      CommandRunner(state)
          .bound_to(active_workbook_target(state.engine))
          .await_pick(state.host.save_as_picker(stem + ".pdf"),
                      [id = std::string(id), params](GuiState& s, std::optional<std::string> picked) mutable {
                        // No pick means the person cancelled, so the export is dropped without a
                        // message.
                        if (!picked) return;
                        // Picking "report.txt" gives "report.pdf" with `renamed` true, and picking
                        // "report.pdf" leaves it false. The flag goes along to run_save_command
                        // because the person never saw the changed name.
                        std::string path = *replace_extension_pdf(*picked);
                        // A file under the name given another extension is not the person's pick.
                        const bool renamed = path != *picked;
                        params["path"] = std::move(path);
                        std::optional<engine::CommandResult> result =
                            run_save_command(s, id, std::move(params), {}, renamed);
                        if (result && !*result) show_command_error(s, result->error());
                      });
      return;
    }
  }
  run_and_show(state, id, std::move(params));
}

}  // namespace ui
