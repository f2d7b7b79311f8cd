/*
 * Draws the formula editor's help: a clickable list of matching functions, or else the wrapped
 * signature of the call at the cursor, each followed by a description when there is one.
 * Signature, cursor argument and description all come from the CellEdit, with
 * worksheet_function_help passed along as the lookup for help texts. function_tip_parts cuts the
 * signature into labels without touching the toolkit, and function_tip places and paints them.
 */
#include "ui/grid/completion_popup.h"

#include <algorithm>

#include "calc/eval_call.h"
#include "core/function_names.h"
#include "functions/registry.h"
#include "sysfonts/cell_fonts.h"
#include "ui/icon_slots.h"

namespace ui::grid {
namespace {

using painter::Rect;
using painter::Vec2;

const painter::FontKey kTipFont = sysfonts::ui_font(12);
const painter::FontKey kTipBold = sysfonts::ui_bold_font(12);

// The argument index is written only when a call is found, and a null pointer means the caller
// does not need it.
std::optional<std::string> signature_at_cursor(const CellEdit& edit, size_t* argument) {
  const auto call = function_call_at_cursor(edit);
  if (!call) return std::nullopt;
  if (argument) *argument = call->second;
  return numfmt::function_signature_text(call->first, edit.decimal, edit.spanish, worksheet_function_help);
}

}  // namespace

// For "SUM(number1, [number2], ...)" with current 4 this gives seven parts: "SUM(", the three
// parameters with two separators between them, and ")". The index is past the end, so "..." is the
// bold one.
std::vector<FunctionTipPart> function_tip_parts(std::string_view signature, char32_t decimal, bool spanish,
                                                size_t current) {
  std::vector<FunctionTipPart> parts;
  const size_t open = signature.find('(');
  const std::string_view name = open == std::string_view::npos ? signature : signature.substr(0, open);
  std::string_view args = open == std::string_view::npos ? std::string_view() : signature.substr(open + 1);
  parts.push_back({std::string(core::localize_function_name(spanish, name)) + "(", false});
  while (!args.empty() && args.back() == ')') args.remove_suffix(1);
  // The decimal must be the one the signature text was built with; otherwise the separator is not
  // found and all the parameters stay in one label.
  const std::string_view separator = decimal == U',' ? "; " : ", ";
  std::vector<std::string_view> params;
  while (!args.empty()) {
    const size_t at = args.find(separator);
    params.push_back(args.substr(0, at));
    if (at == std::string_view::npos) break;
    args.remove_prefix(at + separator.size());
  }
  const size_t n = params.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) parts.push_back({std::string(separator), false});
    // n is at least 1 inside the loop, so n - 1 cannot wrap. A parameter holding "..." stays bold
    // for every argument from its own position on.
    const bool bold =
        i == std::min(current, n - 1) || (params[i].find("...") != std::string_view::npos && current >= i);
    parts.push_back({std::string(params[i]), bold});
  }
  parts.push_back({")", false});
  return parts;
}

// The function registry is asked first, and the special forms are searched only when it has no
// entry.
std::optional<numfmt::FunctionHelp> worksheet_function_help(std::string_view english_name) {
  if (const functions::FunctionSpec* spec = functions::find_function(english_name))
    return numfmt::FunctionHelp{std::string(spec->signature), std::string(spec->description)};
  for (const calc::SpecialFormInfo& form : calc::special_form_catalogue())
    if (form.name == english_name)
      return numfmt::FunctionHelp{std::string(form.signature), std::string(form.description)};
  return std::nullopt;
}

void function_tip(tk::Ui& ui, std::string_view signature, char32_t decimal, bool spanish, size_t current) {
  // Left to right, wrapping to a new line where a label would pass the width.
  const PaintColor color = ui.style().visuals.text_color();
  const float limit = std::max(ui.available_size().x, kCompletionBodyWidth);
  struct Placed {
    std::shared_ptr<const painter::Galley> galley;
    Vec2 at;
  };
  // Placing comes before painting because the space to allocate is known only once all labels are
  // laid out. With a limit of 220, labels 100, 90 and 50 wide put the third on a second line, and
  // the width becomes 190.
  std::vector<Placed> placed;
  float x = 0, y = 0, line_height = 0, width = 0;
  for (FunctionTipPart& part : function_tip_parts(signature, decimal, spanish, current)) {
    auto g = ui.painter().layout(std::move(part.text), part.bold ? kTipBold : kTipFont, color);
    const Vec2 size = g->size();
    // A label wider than the limit still goes on the current line when that line is empty, so no
    // blank line comes before it.
    if (x > 0 && x + size.x > limit) {
      y += line_height;
      x = line_height = 0;
    }
    placed.push_back({std::move(g), {x, y}});
    x += size.x;
    width = std::max(width, x);
    line_height = std::max(line_height, size.y);
  }
  const tk::Response r = ui.allocate_response({width, y + line_height}, tk::Sense::hover());
  for (const Placed& p : placed) ui.painter().galley(r.rect.min + p.at, p.galley, color);
}

// Tests the same two sources as completion_popup, in the same order; the two must stay in step.
bool completion_popup_has_content(const CellEdit& edit) {
  return !edit.completions.empty() || signature_at_cursor(edit, nullptr).has_value();
}

void completion_popup(tk::Ui& ui, CellEdit& edit) {
  if (!edit.completions.empty()) {
    const painter::FontKey font = sysfonts::ui_font(12.5f);
    for (size_t i = 0; i < edit.completions.size(); ++i) {
      tk::Response r =
          icon_slot_row(ui, Icon::InsertFunction, edit.completions[i], font, false, i == edit.highlighted);
      if (i == edit.highlighted)
        if (auto about = numfmt::function_description_text(edit.completions[i], edit.decimal, edit.spanish,
                                                           worksheet_function_help))
          r.on_hover_text(*about);
      if (r.clicked) {
        // accept_completion receives nothing but the edit, so the clicked row has to be made the
        // highlighted one first. The return then leaves the loop, as the call may have changed the
        // list being walked.
        edit.highlighted = i;
        accept_completion(edit);
        edit.focus_request = true;
        return;
      }
    }
    if (edit.highlighted < edit.completions.size())
      if (auto description = numfmt::function_description_text(
              edit.completions[edit.highlighted], edit.decimal, edit.spanish, worksheet_function_help)) {
        ui.separator();
        ui.label_wrapped(*description);
      }
    return;
  }
  size_t argument = 0;
  const auto signature = signature_at_cursor(edit, &argument);
  if (!signature) return;
  function_tip(ui, *signature, edit.decimal, edit.spanish, argument);
  // The signature above exists only if this call was found, and the edit has not changed since, so
  // the result can be dereferenced without a test.
  const auto call = function_call_at_cursor(edit);
  if (auto description = numfmt::function_description_text(call->first, edit.decimal, edit.spanish,
                                                           worksheet_function_help)) {
    ui.separator();
    ui.expand_to_include(Rect::from_min_size(ui.cursor(), {kCompletionBodyWidth, 0}));
    ui.label_wrapped(*description);
  }
}

}  // namespace ui::grid
