/*
 * Carries out the control channel's requests on the window's state and decides when each caller
 * hears back. drain_control_requests empties the queue once per call and passes each request to
 * handle_control_request, which either queues synthetic input for later frames or runs the method
 * at once with the person's view held. The answer is JSON to send now, a reply already moved into
 * a running job, or a marker that a later frame must supply the texts or the screenshot. Whoever
 * moves a reply out must return AnsweredLater, since the drain would otherwise send through an
 * emptied one.
 */
#include "control_dispatch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/json_numbers.h"
#include "core/quoted_argument.h"
#include "engine/command_lookup.h"
#include "engine/edit_in_view.h"
#include "engine/execution.h"
#include "engine/journal.h"
#include "inspection.h"
#include "open_in_window.h"
#include "platform/log.h"
#include "screenshots.h"
#include "synthetic_input.h"
#include "ui/backstage/backstage.h"
#include "ui/command_port.h"
#include "ui/dialogs/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/grid_widget.h"
#include "ui/running_open.h"
#include "ui/running_save.h"
#include "ui/ui_effects.h"

namespace tessary {
namespace {

using Json = nlohmann::json;

// Upper limit for either side in ui.resize.
constexpr float kMaxWindowSide = 16384;

// A value of the wrong type reads as absent here and in the readers below, so the caller's default
// or its "missing" error covers both cases.
std::optional<std::string> param_str(const Json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

float param_number(const Json& params, const char* key) {
  if (!params.is_object()) return 0;
  auto it = params.find(key);
  if (it == params.end() || !it->is_number()) return 0;
  return float(it->get<double>());
}

// Keeps "absent" apart from false, so that ui_set changes just the settings the request names.
std::optional<bool> param_bool(const Json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<uint64_t> param_count(const Json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  return core::json_nonnegative_whole(*it);
}

// Only a missing key gives the fallback. A key present with null, or with a value of another type,
// is returned as it stands.
Json member_or(const Json& params, const char* key, Json fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(key);
  return it == params.end() ? fallback : *it;
}

// Decides whether an answered method asks for a repaint. Leaving a read out costs one needless
// frame; listing a method that changes the screen would leave its change undrawn until something
// else repaints.
bool reads_only(std::string_view method) {
  return method == "cell.get" || method == "sheet.read" || method == "document.inspect" ||
         method == "selection.stats" || method == "ui.inspect" || method == "engine.commands" ||
         method == "engine.journal";
}

const Json kInputQueueFull =
    reply_error("too much input is waiting; wait for the window to take it, then retry");

// With empty or non-object params nothing changes and the current settings come back, so the
// method also serves to read them.
Json ui_set(DesktopState& state, const Json& params) {
  if (params.is_object() && !params.empty()) {
    // Naming a theme also switches off following the system's, whichever value is given.
    if (auto dark = param_bool(params, "dark")) {
      state.ui.dark = *dark;
      state.ui.system_theme = false;
    }
    if (auto bar = param_bool(params, "formulaBar"))
      (void)execute_gui_command(state, "view.formulaBar", Json{{"on", *bar}});
    if (auto collapsed = param_bool(params, "ribbonCollapsed")) state.ui.ribbon_collapsed = *collapsed;
    if (auto animations = param_bool(params, "animations")) state.ui.animations = *animations;
    if (auto autosave = param_bool(params, "autosave")) state.ui.autosave = *autosave;
  }
  // The formula bar is an engine preference, not part of `state.ui`, so it is added by hand. It is
  // read after the command above, whose result is dropped, so the caller sees the value that
  // really holds.
  Json result = ui_state_json(state.ui);
  if (result.is_object()) result["formulaBar"] = state.engine.prefs.formula_bar;
  return reply_ok(std::move(result));
}

// What the caller of app.open hears once the open has landed.
Json app_open_answer(ui::GuiState& state, const std::string& path, const engine::CommandResult& result) {
  // Both steps come before the message box is taken, so that a message either of them raises is
  // caught too.
  if (result) ui::finish_open(state, path, *result);
  ui::apply_ui_effects(state);
  // A message the open raised goes to the caller instead of staying on screen.
  std::optional<std::pair<std::string, std::string>> message = std::move(state.message_box);
  // Moving from an optional leaves it engaged, so without the reset an emptied message would stay
  // on screen. This runs for a failed open as well, whose answer is the command's own error.
  state.message_box.reset();
  if (!result) return reply_error(ui::error_message(result.error()));
  // The file is open: what the reader had to say about it is part of the
  // answer, not a failure.
  Json warnings = Json::array();
  if (const auto it = result.value().find("warnings"); it != result.value().end() && it->is_array())
    warnings = *it;
  // A message that repeats a warning is not listed twice: warnings ["a"] with the message "a" stay
  // ["a"], while the message "b" gives ["a", "b"].
  if (message && std::find(warnings.begin(), warnings.end(), Json(message->second)) == warnings.end())
    warnings.push_back(message->second);
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  Json answer = {{"title", doc ? Json(engine::document_display_name(*doc)) : Json()}};
  if (!warnings.empty()) answer["warnings"] = std::move(warnings);
  return reply_ok(std::move(answer));
}

// The reply, taken by a job that sends it once it lands.
std::shared_ptr<control::ControlReply> take_reply(control::ControlReply& reply) {
  // Leaves the caller's reply moved from. The shared pointer keeps the callback that captures it
  // copyable.
  return std::make_shared<control::ControlReply>(std::move(reply));
}

// A null `reply` means that nobody can be answered later, so the open runs to its end here. The
// check for `path` comes before the reply is taken, so its error can still be sent the ordinary
// way.
ControlAnswer app_open(DesktopState& state, const Json& params, control::ControlReply* reply) {
  auto path = param_str(params, "path");
  if (!path) return reply_error("missing `path`");
  Json open_params = {{"path", *path}, {"password", nullptr}};
  if (auto password = param_str(params, "password")) open_params["password"] = *password;
  if (!reply)
    return app_open_answer(state, *path, ui::run_gui_command(state, "file.open", std::move(open_params)));
  // The read runs off the frame; the caller hears once the workbook is open.
  (void)ui::run_open_command(
      state, std::move(open_params),
      [path = *path, reply = take_reply(*reply)](ui::GuiState& s, engine::CommandResult result) {
        // Uses the state handed to the callback, not a captured reference, as this call may have
        // returned by then.
        reply->send(app_open_answer(s, path, result));
      });
  return AnsweredLater{};
}

// A command asked for by the caller: the disk steps of a save, an export or
// a read of a file leave the frame, and the reply waits for them.
ControlAnswer run_command_for(DesktopState& state, std::string_view id, Json params,
                              control::ControlReply* reply) {
  // Commands without disk steps answer at once even when a reply could be kept for later.
  if (!reply || !ui::has_disk_steps(id, params))
    return reply_from_result(execute_gui_command(state, id, std::move(params)));
  (void)ui::run_command_off_frame(state, id, std::move(params),
                                  [reply = take_reply(*reply)](ui::GuiState&, engine::CommandResult result) {
                                    reply->send(reply_from_result(ui::with_error_text(std::move(result))));
                                  });
  return AnsweredLater{};
}

// Accepts the command's name as `command` or, when that is absent or not a string, as `id`.
// handle_control_request compares the text "missing `command`" to recognise a malformed request,
// so the two must change together.
ControlAnswer command_path(DesktopState& state, const Json& params, control::ControlReply* reply) {
  if (!params.is_object()) return reply_error("missing `command`");
  auto id = param_str(params, "command");
  if (!id) id = param_str(params, "id");
  if (!id) return reply_error("missing `command`");
  Json command_params = member_or(params, "params", Json::object());
  return run_command_for(state, *id, std::move(command_params), reply);
}

// The moves of "ui.edit.commit": down unless the text names another way.
std::pair<int, int> commit_move(const Json& params) {
  // The pair is rows, then columns. The match is exact: "left" gives {0, -1}, while "Left" or an
  // unknown word falls through to the move down.
  std::optional<std::string> move = param_str(params, "move");
  if (move == "up") return {-1, 0};
  if (move == "left") return {0, -1};
  if (move == "right") return {0, 1};
  if (move == "none") return {0, 0};
  return {1, 0};
}

// The last branch cancels for whatever name reaches it, so the caller must pass only the four
// ui.edit methods.
Json cell_edit_method(DesktopState& state, std::string_view method, const Json& params) {
  ui::grid::GridHost host = ui::grid_host(state);
  if (method == "ui.edit.begin") {
    ui::grid::begin_cell_edit(state.grid, host, param_str(params, "text"), false);
  } else if (method == "ui.edit.text") {
    if (!state.grid.edit) return reply_error("not editing");
    ui::grid::replace_editor_text(state.grid, host, param_str(params, "text").value_or(""));
  } else if (method == "ui.edit.commit") {
    auto [rows, cols] = commit_move(params);
    // A refused commit explains itself through the message box. The box is read but not cleared,
    // so it stays up until ui.message.dismiss or another step removes it.
    if (!ui::grid::commit_cell_edit(state.grid, host, rows, cols, false, false))
      return reply_error(state.message_box ? state.message_box->second : "could not commit");
  } else {
    ui::grid::cancel_cell_edit(state.grid, state.engine);
  }
  return reply_ok(nullptr);
}

}  // namespace

// The envelope clients read: `ok` tells whether to look at `result` or `error`. Actions with
// nothing to report give a null result.
Json reply_ok(Json value) { return {{"ok", true}, {"result", std::move(value)}}; }
Json reply_error(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }
Json reply_from_result(core::Result<Json> result) {
  if (!result) return reply_error(result.error());
  return reply_ok(std::move(result).value());
}

// `reply` may be null, in which case disk work runs inline. When the answer is AnsweredLater the
// reply has been moved out and must not be used again. The input branches that succeed mostly fall
// through to the shared repaint and null result at the end; the other methods return from inside
// their branch.
ControlAnswer handle_control_request(DesktopState& state, window::Context& ctx, std::string_view method,
                                     const Json& params, control::ControlReply* reply) {
  // Input methods answer at once; the input itself enters later frames.
  if (method == "ui.key") {
    auto name = param_str(params, "key");
    auto key = name ? parse_key_name(*name) : std::nullopt;
    if (!key) return reply_error("unknown or missing `key`");
    window::Modifiers mods = param_modifiers(params);
    InputBatch batch;
    // Both events travel in one batch, so the queue takes or refuses the key as a whole.
    batch.push_back(window::KeyEvent{*key, true, false, mods, *key});
    batch.push_back(window::KeyEvent{*key, false, false, mods, *key});
    if (!queue_batch(state.control, std::move(batch))) return kInputQueueFull;
  } else if (method == "ui.text") {
    // A missing `text` is not an error here: it queues an empty text event.
    if (!queue_batch(state.control,
                     single_event_batch(window::TextEvent{param_str(params, "text").value_or("")})))
      return kInputQueueFull;
  } else if (method == "ui.move") {
    if (!queue_batch(state.control, single_event_batch(window::PointerMovedEvent{param_number(params, "x"),
                                                                                 param_number(params, "y")})))
      return kInputQueueFull;
  } else if (method == "ui.click") {
    if (!queue_click(state.control, param_number(params, "x"), param_number(params, "y"),
                     param_str(params, "button") == "right", param_count(params, "count").value_or(1),
                     param_modifiers(params)))
      return kInputQueueFull;
  } else if (method == "ui.drag") {
    if (!queue_drag(state.control, param_number(params, "x"), param_number(params, "y"),
                    param_number(params, "toX"), param_number(params, "toY"),
                    param_count(params, "steps").value_or(8), param_modifiers(params)))
      return kInputQueueFull;
  } else if (method == "ui.cell.click" || method == "ui.cell.drag") {
    bool click = method == "ui.cell.click";
    // Tests that the parameter is there and parses as a cell. The unchecked dereferences of
    // param_str below rely on this having passed.
    auto one_cell = [&](const char* key) {
      std::optional<std::string> text = param_str(params, key);
      return text && core::parse_cell_ref(*text);
    };
    if (click ? !one_cell("cell") : (!one_cell("from") || !one_cell("to")))
      return reply_error(click ? "missing `cell`" : "missing `from`/`to`");
    // Until the grid is drawn no cell has a place on screen.
    if (!state.grid.viewport) return reply_error("no grid yet");
    const engine::Document* doc = engine::active_document_or_null(state.engine);
    // The index is checked before it is used just below. A workbook without such a sheet is
    // reported like a grid that is not drawn yet.
    if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size())
      return reply_error("no grid yet");
    const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
    // A well-formed reference can still have no point, when the grid gives no place on screen for
    // it. The queued input carries the point, not the cell.
    auto point_of = [&](const std::string& text) -> std::optional<painter::Vec2> {
      auto cell = core::parse_cell_ref(text);
      if (!cell) return std::nullopt;
      return ui::grid::grid_cell_center_on_screen(state.grid, sheet, *cell);
    };
    std::string first = *param_str(params, click ? "cell" : "from");
    auto from = point_of(first);
    if (!from) return reply_error("cell " + first + " is not visible in the grid");
    if (click) {
      if (!queue_click(state.control, from->x, from->y, param_str(params, "button") == "right",
                       param_count(params, "count").value_or(1), param_modifiers(params)))
        return kInputQueueFull;
      // A cell click reports the point it used, so it returns here and has to ask for its own
      // repaint.
      ctx.request_repaint();
      // JSON has no NaN or infinity, so such a coordinate is reported as null.
      auto coordinate = [](float v) { return std::isfinite(v) ? Json(v) : Json(); };
      return reply_ok({{"x", coordinate(from->x)}, {"y", coordinate(from->y)}});
    } else {
      std::string last = *param_str(params, "to");
      auto to = point_of(last);
      if (!to) return reply_error("cell " + last + " is not visible in the grid");
      if (!queue_drag(state.control, from->x, from->y, to->x, to->y, param_count(params, "steps").value_or(8),
                      param_modifiers(params)))
        return kInputQueueFull;
    }
  } else if (method == "ui.screenshot") {
    // No work is done yet: drain_control_requests registers the request and asks for the frame, as
    // it does for the drawn texts.
    return DeferredScreenshot{param_str(params, "path")};
  } else if (method == "ui.drawnTexts") {
    return DeferredDrawnTexts{};
  } else {
    // The caller is not the person at the window: what it runs keeps the
    // person's entry, and what they have open, in view. Setting, confirming
    // or cancelling the open dialog is acting on it, not under it.
    struct HeldView {
      // Remembers what was open before the request and, in its destructor, compares that with what
      // is open after it. The destructor runs on every return below, so the hold on the view
      // cannot outlast this call.
      DesktopState& state;
      bool had_dialog;
      bool had_backstage;
      std::optional<CursorPlace> cursor;
      ~HeldView() {
        state.engine.edit_view_held = false;
        state.engine.open_in_window.reset();
        // Recorded only if no dialog stood open before, so a dialog the person already had is not
        // taken for the caller's.
        if (state.dialog && !had_dialog) state.control.dialog_opened = state.dialog->id;
        if (state.backstage && !had_backstage) state.control.backstage_opened = true;
        // A request that moves the cell from A1 to C5 records C5; one that leaves it at A1 keeps
        // the earlier record. If no place is left afterwards, the record is emptied.
        if (std::optional<CursorPlace> now = cursor_place(state.engine); now != cursor)
          state.control.cursor_placed = now;
      }
    } held{state, state.dialog.has_value(), state.backstage.has_value(), cursor_place(state.engine)};
    // Set after the snapshot above, whose destructor clears it again.
    state.engine.edit_view_held = true;
    if (!method.starts_with("ui.dialog.")) state.engine.open_in_window = open_in_window(state);
    ui::grid::publish_pointed_ranges(state.grid, state.engine);
    ControlAnswer answer;
    if (method == "command" || method == "engine.execute" || method == "ui.menu.invoke") {
      answer = command_path(state, params, reply);
      // A request without a command name did nothing, so it returns before the repaint below. A
      // successful answer has no `error`, and the empty default keeps it from matching.
      if (const Json* json = std::get_if<Json>(&answer);
          json && json->value("error", "") == "missing `command`")
        return answer;
    } else if (method == "cell.get" || method == "sheet.read" || method == "document.inspect" ||
               method == "selection.stats") {
      answer = reply_from_result(ui::with_error_text(ui::port_run(state.engine, method, params)));
    } else if (method == "engine.commands") {
      answer = reply_ok(engine_command_entries(state.engine, params));
    } else if (method == "engine.journal") {
      answer = reply_ok(engine::journal_json(state.engine.journal));
    } else if (method == "ui.dialog" || method == "ui.dialog.set" || method == "ui.dialog.confirm" ||
               method == "ui.dialog.cancel") {
      // The result is dereferenced unchecked, so the condition above may name only methods that
      // run_dialog_method handles.
      answer = reply_from_result(std::move(*ui::run_dialog_method(state, method, params)));
    } else if (method == "ui.edit.begin" || method == "ui.edit.text" || method == "ui.edit.commit" ||
               method == "ui.edit.cancel") {
      answer = cell_edit_method(state, method, params);
    } else if (method == "ui.message.dismiss") {
      state.message_box.reset();
      answer = reply_ok(nullptr);
    } else if (method == "ui.inspect") {
      answer = reply_ok(inspect_ui(state, ctx.screen_size()));
    } else if (method == "ui.set") {
      answer = ui_set(state, params);
    } else if (method == "ui.backstage") {
      answer = reply_from_result(execute_gui_command(state, method, params));
    } else if (method == "ui.ribbon") {
      // A missing tab means Home, and any other text is stored as given. The ribbon is also
      // expanded, so that the chosen tab is not left collapsed.
      state.ui.ribbon_tab = param_str(params, "tab").value_or("Home");
      state.ui.ribbon_collapsed = false;
      answer = reply_ok(nullptr);
    } else if (method == "ui.resize") {
      // Width 100 becomes 400 and 20000 becomes 16384. The finite test is needed because clamping
      // NaN returns NaN; an infinite side also falls to the least size.
      auto side = [](float value, float least) {
        return std::isfinite(value) ? std::clamp(value, least, kMaxWindowSide) : least;
      };
      ctx.send_viewport_command(window::InnerSizeCommand{side(param_number(params, "width"), 400),
                                                         side(param_number(params, "height"), 300)});
      answer = reply_ok(nullptr);
    } else if (method == "ui.focus") {
      ctx.send_viewport_command(window::FocusCommand{});
      answer = reply_ok(nullptr);
    } else if (method == "app.open") {
      answer = app_open(state, params, reply);
      if (const Json* json = std::get_if<Json>(&answer); json && json->value("error", "") == "missing `path`")
        return answer;
    } else if (method == "app.save") {
      // Without a `path` the command receives an explicit null.
      Json save_params = {{"path", nullptr}};
      if (auto path = param_str(params, "path")) save_params["path"] = *path;
      answer = run_command_for(state, "file.save", std::move(save_params), reply);
    } else if (method == "app.quit") {
      const bool force = param_bool(params, "force").value_or(false);
      // A quit that asks about unsaved work does not drop a person's entry
      // unasked; "force" is the caller's word that nothing unsaved matters.
      if (std::optional<engine::EngineError> refusal = engine::refuse_leaving_edited_view(state.engine);
          refusal && !force) {
        answer = reply_error(engine::engine_error_display(*refusal));
      } else {
        answer = reply_ok(ui::quit_app(state, force));
        // The close goes through the window close step of this frame's logic pass.
        state.close_requested = true;
      }
    } else if (engine::find_command(method)) {
      // An engine command can be named directly as the method, its parameters then being the
      // request's own: "cell.set" with {"cell": "A1", "input": "5"} equals "command" with that
      // object under `params`. Standing last, this branch lets the names handled above win.
      answer = run_command_for(state, method, params, reply);
    } else {
      // Returns before the repaint, as nothing was run.
      return reply_error(fmt::format("unknown method `{}`", core::quoted_argument(method)));
    }
    // Reads change nothing on screen: answered between frames, they cost no
    // frame, so a client polling the window is not held up by painting.
    if (!reads_only(method)) ctx.request_repaint();
    return answer;
  }
  // Queued input enters with a frame, so one is requested even though nothing has changed yet.
  ctx.request_repaint();
  return reply_ok(nullptr);
}

// Requests left waiting at start stay in the queue, unanswered, until a later call finds
// `opens_at_start` empty.
void drain_control_requests(DesktopState& state, window::Context& ctx) {
  // A request made at start is about the files named there: it waits for them.
  if (!state.control.receiver || !state.opens_at_start.empty()) return;
  // While requests are handled the state holds no receiver, so a nested call returns at once
  // instead of taking requests out of turn. The reset is needed because a moved-from optional
  // still counts as engaged.
  std::optional<control::ControlRequestReceiver> receiver = std::move(state.control.receiver);
  state.control.receiver.reset();
  while (auto request = receiver->try_receive()) {
    ControlAnswer answer =
        handle_control_request(state, ctx, request->method, *request->params, &request->reply);
    if (auto* json = std::get_if<Json>(&answer)) {
      request->reply.send(std::move(*json));
    } else if (std::holds_alternative<AnsweredLater>(answer)) {
      // The job holds the reply.
    } else if (std::holds_alternative<DeferredDrawnTexts>(answer)) {
      // The counts beside this list are not raised here, so the request is not yet one that a
      // frame may answer.
      state.control.drawn_text_replies.push_back(std::move(request->reply));
      ctx.request_repaint();
    } else {
      // std::get throws for any other type, so a new kind of answer needs a branch of its own
      // above.
      register_screenshot(state.control, std::move(request->reply), std::get<DeferredScreenshot>(answer).path,
                          wall_clock_ms());
      ctx.request_repaint();
    }
  }
  // Puts the receiver back; without this the next call would find none and the channel would fall
  // silent.
  state.control.receiver = std::move(receiver);
  // Covers batches left from earlier calls too, so frames keep coming until the queue is empty.
  if (!state.control.injected.empty()) ctx.request_repaint();
}

}  // namespace tessary
