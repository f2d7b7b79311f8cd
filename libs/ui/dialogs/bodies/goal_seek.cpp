/*
 * Draws the goal seek form and, on OK, runs the seek as a command and reports how it went. Each
 * frame copies the three inputs out of the dialog's JSON, lets the text boxes edit the copies and
 * writes them back, so the JSON carries the state from frame to frame. Confirming reads the target
 * as a number first, and the command runs only if that succeeds. A failure ends in a message box,
 * a solution in a toast.
 */
#include <nlohmann/json.hpp>

#include <cmath>

#include "core/number_locale.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "ui/shown_value.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kGoalSeekTitle = "Goal Seek";

std::string goal_seek_text(const Json& values, const char* key) {
  auto it = values.find(key);
  return it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Text that reads as an infinity or NaN is refused just like text that is no number.
std::optional<double> goal_seek_target(std::string_view text) {
  std::optional<double> value = tk::read_typed_number(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void goal_seek_rows(tk::Ui& ui, std::string& set, std::string& to, std::string& changing) {
  struct Row {
    const char* label;
    std::string* text;
  };
  // The rows hold pointers to the caller's strings, so the boxes edit them in place. The index of
  // a row also goes into its field's id.
  const Row rows[] = {{"Set cell:", &set}, {"To value:", &to}, {"By changing cell:", &changing}};
  tk::GridLayout(ui.make_id("gs"), ui.style().spacing.item_spacing)
      .show(ui, 3, [&](tk::GridLayout::Row& row, size_t i) {
        row.cell([&](tk::Ui& cell) { cell.label(rows[i].label); });
        row.cell([&](tk::Ui& cell) {
          tk::TextEdit(*rows[i].text).id(cell.make_id("gs_field").with(uint64_t(i))).show(cell);
        });
      });
}

bool confirm_goal_seek(const DialogView& view, const Json& values, const GuiCommandRunner& run) {
  std::optional<double> target = goal_seek_target(goal_seek_text(values, "to"));
  if (!target) {
    // Seeking 0 for a mistyped target would change the sheet in silence.
    view.message_box = {std::string(kGoalSeekTitle), "The target value must be a number."};
    return false;
  }
  // Both cell references go to the command as typed; if it refuses them, its error text is what
  // the user sees.
  Json params = {{"set", goal_seek_text(values, "set")},
                 {"to", *target},
                 {"changing", goal_seek_text(values, "changing")}};
  engine::CommandResult found = run("data.goalSeek", std::move(params));
  if (!found) {
    view.message_box = {std::string(kGoalSeekTitle), shown_error_text(found.error())};
    return false;
  }
  // An answer that is no object or has no "value" is shown as "null" and still counts as a
  // finished seek.
  auto value = found->is_object() ? found->find("value") : found->end();
  std::string text = found->is_object() && value != found->end() ? shown_json(*value) : "null";
  view.toast = {"Goal Seeking found a solution: " + text, now_ms()};
  return true;
}

void goal_seek_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed) {
  Json& values = dialog.values;
  // Writing by key below throws on an array or a plain value, so anything but an object is
  // replaced first.
  if (!values.is_object()) values = Json::object();
  std::string set = goal_seek_text(values, "set");
  std::string to = goal_seek_text(values, "to");
  std::string changing = goal_seek_text(values, "changing");
  goal_seek_rows(ui, set, to, changing);
  values["set"] = set;
  values["to"] = to;
  values["changing"] = changing;
  bool keep_open = true;
  ok_cancel_buttons(ui, confirmed, keep_open);
  // A refused target or a failed seek keeps the dialog and its inputs.
  if (confirmed) confirmed = confirm_goal_seek(view, values, typed_runner(view.commands));
  // Cancel reports through the same flag, so a true value tells the caller that the body is
  // finished, not that a seek ran.
  if (!keep_open) confirmed = true;
}

}  // namespace ui
