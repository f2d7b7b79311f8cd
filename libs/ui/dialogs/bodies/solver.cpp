/*
 * Draws the Solver parameters form and edits its list of constraints. The fields live in
 * dialog.values, a JSON object that each call of the body reads again, while dialog.selected holds
 * the row marked in the constraint list. The functions that add and delete constraints read the
 * list as plain texts, change that copy and write the whole array back. The method label and its
 * description come from one lookup, so the combo box and the line below it agree.
 */
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

#include "toolkit/area.h"
#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"
#include "toolkit/scroll_area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/dialogs/host.h"
#include "ui/theme/palette.h"
#include "ui/widgets/dialog_footer.h"
#include "ui/widgets/dialog_lists.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// A missing key reads as empty text, so callers treat an unset field and a blank one alike. find
// gives end() on a value that isn't an object, which ends the same way.
std::string solver_text_of(const Json& values, const char* key) {
  auto it = values.find(key);
  if (it == values.end()) return {};
  return json_value_text(*it);
}

std::string solver_trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone must leave here: substr throws when it starts at npos. Otherwise "  A1 "
  // has its first kept character at 2 and its last at 3, so two characters are taken.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// The "int" and "bin" operators describe the left cell alone. Both the form and
// add_solver_constraint ask here, so the right-hand field is hidden in the same cases in which its
// text is left out.
bool solver_op_has_no_right_side(const Json& values) {
  auto it = values.find("newOp");
  return it != values.end() && it->is_string() && (*it == "int" || *it == "bin");
}

Json solver_string_array(const std::vector<std::string>& texts) {
  // Starting from an explicit array keeps an empty list as [] rather than null, which
  // solver_constraint_texts would not take for a list.
  Json list = Json::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

}  // namespace

// The texts keep the order and number of the stored elements, so an index into the result, such as
// dialog.selected, is also an index into the JSON array. Values that aren't an object, or hold no
// array, give an empty list.
std::vector<std::string> solver_constraint_texts(const Json& values) {
  std::vector<std::string> texts;
  auto it = values.is_object() ? values.find("constraints") : values.end();
  if (!values.is_object() || it == values.end() || !it->is_array()) return texts;
  texts.reserve(it->size());
  for (const Json& element : *it) texts.push_back(json_value_text(element));
  return texts;
}

// Joins the three entry fields into one text and appends it: " A1 ", "<=" and "10" become "A1 <=
// 10", while "A1" with "int" becomes "A1 int". A blank left side returns false and leaves the list
// and the fields as they were.
bool add_solver_constraint(Json& values) {
  if (!values.is_object()) values = Json::object();
  std::string left = solver_trimmed(solver_text_of(values, "newLhs"));
  if (left.empty()) return false;
  std::string op = solver_text_of(values, "newOp");
  std::string text = left + " " + op;
  if (!solver_op_has_no_right_side(values)) {
    // A bound typed as a cell of the region reads it goes into the model in
    // the form the model reads; a cell reference as typed.
    std::string right = solver_trimmed(solver_text_of(values, "newRhs"));
    // An infinite or NaN bound keeps its typed text, since to_chars would write it as a word such
    // as "inf".
    if (std::optional<double> bound = tk::read_typed_number(right); bound && std::isfinite(*bound)) {
      char buffer[32];
      // to_chars ignores the locale and writes the shortest digits that read back as the same
      // double. That takes at most 24 characters, so the buffer has room.
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *bound);
      if (ec == std::errc()) right.assign(buffer, end);
    }
    text += " " + right;
  }
  std::vector<std::string> texts = solver_constraint_texts(values);
  texts.push_back(std::move(text));
  values["constraints"] = solver_string_array(texts);
  // The operator is left alone, so the next constraint starts with the one just used.
  values["newLhs"] = "";
  values["newRhs"] = "";
  return true;
}

bool delete_solver_constraint(Json& values, uint32_t selected) {
  std::vector<std::string> texts = solver_constraint_texts(values);
  // The unsigned comparison also covers an empty list, where no index is valid. The caller's
  // selection isn't moved: after row 1 of three is deleted, index 1 names the former third row,
  // and after the last row goes the index lies past the end.
  if (selected >= texts.size()) return false;
  texts.erase(texts.begin() + selected);
  values["constraints"] = solver_string_array(texts);
  return true;
}

std::string_view solver_method_label(const Json& values) {
  auto it = values.is_object() ? values.find("method") : values.end();
  if (values.is_object() && it != values.end() && it->is_string())
    if (std::string_view label = text_choice_label(kSolverMethodChoices, it->get_ref<const std::string&>());
        !label.empty())
      return label;
  // A missing, non-text or unknown method shows as the first choice.
  return kSolverMethodChoices[0].label;
}

std::string_view solver_method_description(const Json& values) {
  std::string_view label = solver_method_label(values);
  if (label == "Simplex LP")
    return "Simplex LP: for linear models; integer and binary constraints by branch and bound.";
  if (label == "Evolutionary")
    return "Evolutionary: a genetic search for models that aren't smooth; every variable cell needs bounds.";
  return "GRG Nonlinear: a local optimum of a smooth model, from the current values.";
}

void solver_dialog(tk::Ui& ui, Dialog& dialog, const DialogView&, bool& confirmed, bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  Json& values = dialog.values;
  ui.horizontal([&](tk::Ui& row) {
    row.label("Set Objective:");
    dialog_text_field(row, dialog, "objective", 200);
  });
  ui.horizontal([&](tk::Ui& row) {
    row.label("To:");
    auto goal = values.find("goal");
    // The goal is copied before the radios are drawn, so a click that writes to values doesn't
    // change which radio counts as chosen within this pass.
    std::string chosen = goal != values.end() && goal->is_string() ? goal->get<std::string>() : std::string();
    constexpr std::pair<std::string_view, std::string_view> kGoals[] = {
        {"max", "Max"}, {"min", "Min"}, {"value", "Value Of:"}};
    for (const auto& [value, label] : kGoals)
      if (row.radio(chosen == value, label).clicked) values["goal"] = std::string(value);
    dialog_text_field(row, dialog, "value", 80);
  });
  ui.label("By Changing Variable Cells:");
  dialog_text_field(ui, dialog, "variables", 420);
  ui.label("Subject to the Constraints:");

  // This copy serves both the rows and the enabled state of Delete. Add may lengthen the stored
  // list later in the same pass, but it appends, so the indexes of the rows drawn here stay valid.
  std::vector<std::string> constraints = solver_constraint_texts(values);
  const tk::Style& style = ui.style();
  tk::Frame group{
      {}, {1, ui_palette(ui.ctx()).border}, style.widget_visuals(false, false, false).corner_radius, 6, {}};
  group.show(ui, [&](tk::Ui& inner) {
    tk::Vec2 at = inner.cursor();
    tk::ScrollArea::vertical().id_salt("solver_constraints").max_height(110).show(inner, [&](tk::Ui& rows) {
      rows.ctx().begin_keyed_list();
      for (size_t i = 0; i < constraints.size(); ++i)
        if (rows.selectable_label(dialog.selected == i, constraints[i]).clicked)
          dialog.selected = uint32_t(i);
      rows.ctx().end_keyed_list();
    });
    // The list keeps its size when it holds few rows.
    inner.expand_to_include(tk::Rect{at, at + tk::Vec2{420, 90}});
  });

  ui.horizontal([&](tk::Ui& row) {
    dialog_text_field(row, dialog, "newLhs", 110);
    auto op = values.find("newOp");
    const std::string shown = op == values.end() ? std::string() : json_value_text(*op);
    tk::combo_box(row, row.make_id("solverOp"), shown, 60,
                  [&](tk::Ui& list) { solver_operator_list(list, values); });
    // Asked after the operator list has run, so a newly picked operator counts at once. Text in a
    // hidden right-hand field stays in values, and Add leaves it out and then clears it.
    if (!solver_op_has_no_right_side(values)) dialog_text_field(row, dialog, "newRhs", 110);
    if (row.button("Add").clicked) add_solver_constraint(values);
    tk::enabled_scope(row, dialog.selected < constraints.size(), [&](tk::Ui& scoped) {
      if (scoped.button("Delete").clicked) delete_solver_constraint(values, dialog.selected);
    });
  });

  auto non_negative = values.find("nonNegative");
  // The box is on unless the value is an explicit false. The key is written on a click, so an
  // absent one stays absent until then.
  bool on = non_negative == values.end() || !non_negative->is_boolean() || non_negative->get<bool>();
  if (ui.checkbox(on, "Make Unconstrained Variables Non-Negative").clicked) values["nonNegative"] = on;
  ui.horizontal([&](tk::Ui& row) {
    row.label("Select a Solving Method:");
    tk::combo_box(row, row.make_id("solverMethod"), solver_method_label(values), 160,
                  [&](tk::Ui& list) { solver_method_list(list, values); });
  });
  ui.label_wrapped(solver_method_description(values));
  ui.add_space(8);
  // Solving without an objective would only raise an engine error, so
  // Enter solves only what the Solve button would.
  if (dialog_enter_pressed(ui) && solver_objective_given(values)) confirmed = true;
  solver_footer(ui, dialog, confirmed, keep_open);
}

}  // namespace ui
