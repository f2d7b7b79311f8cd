/*
 * Draws the footer rows and turns clicks and Enter into flags that belong to the caller. The
 * accent button is painted by hand and comes first in its right-to-left row, which puts it at the
 * right edge. Only the OK and Cancel row reads Enter; the Solver and Name Manager rows react to
 * clicks alone. The flags move one way, confirm flags to true and `keep_open` to false, so the
 * caller must set their starting values before the call.
 */
#include "ui/widgets/dialog_footer.h"

#include <nlohmann/json.hpp>

#include "ui/dialogs/dialog.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {

tk::Response accent_button(tk::Ui& ui, std::string_view text) {
  const tk::Style& st = ui.style();
  Palette palette = ui_palette(ui.ctx());
  auto galley = ui.painter().layout(std::string(text), st.font(tk::TextStyle::Button), PaintColor::white());
  tk::Vec2 padding = st.spacing.button_padding;
  // Padding counts on both sides, and a short text still gets the style's interact height.
  tk::Vec2 size{galley->size().x + 2 * padding.x,
                std::max(galley->size().y + 2 * padding.y, st.spacing.interact_size.y)};
  tk::Response r = ui.allocate_response(size, tk::Sense::click_only());
  ui.ctx().note_push_button(r.id);
  // Named by its text without the spaces that widen it.
  const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  // "   OK   " is announced as "OK". A text of spaces alone is passed whole, since substr from
  // npos would throw.
  ui.ctx().describe(r, tk::AccessRole::Button,
                    first == std::string_view::npos ? text : text.substr(first, last - first + 1));
  PaintColor fill = r.hovered ? palette.accent_deep : palette.accent;
  ui.painter().rect_filled(r.rect, st.widget_visuals(true, false, false).corner_radius, fill);
  ui.painter().galley(r.rect.center() - galley->size() * 0.5f, galley, PaintColor::white());
  return r;
}

bool dialog_enter_pressed(tk::Ui& ui) {
  // The dialog window notes Enter before its content runs. An open pop-up
  // (a colour menu, a list) has the keys; a multi-line box takes Enter as a
  // new line, and a button Tab reached takes it as its own click.
  if (ui.ctx().any_popup_open() || ui.ctx().focus_on_multiline_field() || ui.ctx().focus_on_push_button())
    return false;
  // The stored flag covers an Enter that the input no longer reports; without an entry it reads as
  // false.
  return ui.input().key_pressed(tk::Key::Enter) ||
         ui.ctx().data().get_temp<bool>(tk::Id::make("dialog_enter")).value_or(false);
}

void ok_cancel_buttons(tk::Ui& ui, bool& confirmed, bool& keep_open, std::string_view ok_label) {
  Language language = current_language(ui.ctx()).value_or(Language::en);
  ui.add_space(8);
  if (dialog_enter_pressed(ui)) confirmed = true;
  ui.right_to_left([&](tk::Ui& row) {
    std::string ok = "   " + std::string(tr(language, ok_label)) + "   ";
    if (accent_button(row, ok).clicked) confirmed = true;
    std::string cancel = " " + std::string(tr(language, "Cancel")) + " ";
    tk::Response cancelled = row.button(cancel);
    row.ctx().describe(cancelled, tk::AccessRole::Button, tr(language, "Cancel"));
    if (cancelled.clicked) keep_open = false;
  });
}

bool solver_objective_given(const nlohmann::json& values) {
  if (!values.is_object()) return false;
  auto it = values.find("objective");
  if (it == values.end()) return false;
  // A value that is not a text is judged by its JSON form, so the number 0 becomes "0" and counts
  // as given, while a text of blanks does not.
  const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  return text.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

void solver_footer(tk::Ui& ui, const Dialog& solver, bool& solve, bool& keep_open) {
  ui.right_to_left([&](tk::Ui& row) {
    // Without an objective the click is dropped and `solve` keeps its value; the button is drawn
    // the same either way.
    if (accent_button(row, "  Solve  ").clicked && solver_objective_given(solver.values)) solve = true;
    if (row.button(" Close ").clicked) keep_open = false;
  });
}

void close_button(tk::Ui& ui, bool& keep_open) {
  ui.right_to_left([&](tk::Ui& row) {
    if (row.button(" Close ").clicked) keep_open = false;
  });
}

}  // namespace ui
