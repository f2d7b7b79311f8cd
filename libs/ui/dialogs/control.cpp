#include "ui/dialogs/control.h"

#include <nlohmann/json.hpp>

#include "ui/command_routing.h"
#include "ui/command_runner.h"
#include "ui/dialogs/window.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using Json = nlohmann::json;

core::Result<Json> open_method(GuiState& state, const Json& params) {
  // A missing or non-text name names no dialog: opening it closes the one
  // that is open.
  auto given = params.is_object() ? params.find("name") : params.end();
  const std::string name =
      given != params.end() && given->is_string() ? given->get_ref<const std::string&>() : std::string();
  if (name == "backstage" || name == "options")
    if (std::optional<std::string> refusal = refuse_backstage_over_entry(state)) return core::fail(*refusal);
  // `name` says which dialog to open; it is no field of the dialog, whose
  // own "name" (Define Name's, a password's file) would otherwise read it.
  Json opening = params.is_object() ? params : Json::object();
  opening.erase("name");
  open_dialog(state, name, opening);
  return Json{{"dialog", state.dialog ? Json(state.dialog->id) : Json()}};
}

core::Result<Json> set_method(GuiState& state, const Json& params) {
  if (!state.dialog) return core::fail("no dialog is open");
  auto field = params.is_object() ? params.find("field") : params.end();
  if (!params.is_object() || field == params.end() || !field->is_string())
    return core::fail("missing `field`");
  const std::string& name = field->get_ref<const std::string&>();
  auto given = params.find("value");
  Json value = given == params.end() ? Json() : *given;
  Dialog& dialog = *state.dialog;
  if (name == "tab" || name == "search") {
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    (name == "tab" ? dialog.tab : dialog.search) = std::move(text);
  } else {
    set_dialog_field(dialog, name, std::move(value));
  }
  return masked_values(dialog.values);
}

core::Result<Json> confirm_method(GuiState& state) {
  if (!state.dialog) return core::fail("no dialog is open");
  Dialog dialog = std::move(*state.dialog);
  state.dialog.reset();
  if (!dialog.ok_command) {
    state.dialog = std::move(dialog);
    return core::fail("this dialog has no OK command; drive it with its own commands");
  }
  // The same parameters the OK button sends; follow-up dialogs stay the
  // window's.
  core::Result<Json> params = dialog_ok_params(dialog, active_date1904(state));
  if (!params) {
    state.dialog = std::move(dialog);
    return core::fail(params.error());
  }
  CommandOutcome result =
      CommandRunner(state).bound_to(dialog.target).execute(*dialog.ok_command, std::move(*params));
  if (!result) {
    state.dialog = std::move(dialog);
    return core::fail(result.error());
  }
  return result;
}

}  // namespace

std::optional<core::Result<Json>> run_dialog_method(GuiState& state, std::string_view method,
                                                    const Json& params) {
  if (method == "ui.dialog") return open_method(state, params);
  if (method == "ui.dialog.set") return set_method(state, params);
  if (method == "ui.dialog.confirm") return confirm_method(state);
  if (method == "ui.dialog.cancel") {
    state.dialog.reset();
    return Json();
  }
  return std::nullopt;
}

}  // namespace ui
