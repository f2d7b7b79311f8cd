/*
 * Runs the tabbed cell format dialog frame by frame: each frame rebuilds a Style from the dialog's
 * JSON values, lets the page of the current tab edit it and writes it back under "style". The
 * first frame also keeps a copy under "style0", the baseline for the comparison on OK. Confirming
 * passes both through the same serializer and sends the members that differ in a single command.
 * The Number page keeps further state of its own under "nf".
 */
#include "ui/dialogs/bodies/format_cells.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/ui_state.h"
#include "docjson/style_json.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/bodies/format_cells_pages.h"
#include "ui/dialogs/bodies/number_page.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

struct FormatCellsTab {
  std::string_view id;
  std::string_view label;
};
// The id is what dialog.tab stores and what format_cells_dialog compares, while the label is only
// the text to translate. An id that matches no branch there would show an empty page.
constexpr std::array<FormatCellsTab, 6> kFormatCellsTabs = {{{"Number", "Number"},
                                                             {"Alignment", "Alignment"},
                                                             {"Font", "Font"},
                                                             {"Border", "Border"},
                                                             {"Fill", "Format Cells|Fill"},
                                                             {"Protection", "Protection"}}};

constexpr std::string_view kOpenedStyleKey = "style0";

// The value of the active cell, the sample of the Number page.
core::Value active_cell_sample(const DialogView& view, bool& date1904) {
  // Set before the early returns, so the caller has a defined value even without a workbook.
  date1904 = false;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc || !doc->workbook) return core::Value();
  const model::Workbook& wb = *doc->workbook;
  date1904 = wb.date_system == core::DateSystem::D1904;
  // Also covers a workbook without sheets, where 0 >= 0 holds.
  if (wb.active_sheet >= wb.sheets.size()) return core::Value();
  return model::cell_value(*wb.sheets[wb.active_sheet], doc->selection.active.row, doc->selection.active.col);
}

void number_tab(tk::Ui& ui, const DialogView& view, Dialog& dialog, model::Style& style) {
  std::string style_code(std::string_view(style.num_fmt));
  // Derived once from the style's code. Later frames read the stored state, so a choice made on
  // the page is not derived again from the code it produced.
  if (!dialog.values.contains("nf"))
    dialog.values["nf"] = number_format_state_json(derive_number_format_state(style_code));
  NumberFormatState nf = read_number_format_state(dialog.values["nf"], style_code);
  bool date1904 = false;
  core::Value sample = active_cell_sample(view, date1904);
  number_page(ui, view, nf, sample, date1904, style_code);
  dialog.values["nf"] = number_format_state_json(nf);
  style.num_fmt = core::SharedText(nf.code);
  ui.add_space(6);
  number_style_row(ui, view);
}

}  // namespace

model::Style format_cells_working_style(const Json& values) {
  // An unreadable edit falls back to the style as opened, never to the
  // defaults: OK would otherwise reset every member of every selected cell.
  if (values.is_object())
    for (std::string_view key : {std::string_view("style"), kOpenedStyleKey})
      if (auto it = values.find(key); it != values.end())
        if (core::Result<model::Style> style = docjson::style_from_json_value(*it)) return std::move(*style);
  // Reached when values is no object or neither key holds a readable style.
  return model::Style();
}

Json format_cells_style_changes(const Json& opened, const Json& edited) {
  Json changes = Json::object();
  if (!edited.is_object()) return changes;
  for (auto member = edited.begin(); member != edited.end(); ++member) {
    // The contains test comes first because operator[] on a const object must not be given a
    // missing key.
    const Json* before =
        opened.is_object() && opened.contains(member.key()) ? &opened[member.key()] : nullptr;
    if (before && *before == *member) continue;
    // Without an object on both sides there are no fields to compare, so the member goes whole.
    if (!member->is_object() || !before || !before->is_object()) {
      changes[member.key()] = *member;
      continue;
    }
    // Inner values (a colour, a border side) go whole: the command replaces
    // colours rather than merging them.
    Json inner = Json::object();
    // With {"a":1,"b":2} before and {"a":1,"b":3} now, inner becomes {"b":3}.
    for (auto field = member->begin(); field != member->end(); ++field)
      if (!before->contains(field.key()) || (*before)[field.key()] != *field) inner[field.key()] = *field;
    // Inner stays empty when the objects differ only by fields that edited lacks; such fields are
    // not reported.
    if (!inner.empty()) changes[member.key()] = std::move(inner);
  }
  return changes;
}

bool confirm_format_cells(const DialogView& view, const Dialog& dialog, const GuiCommandRunner& run) {
  model::Style edited = format_cells_working_style(dialog.values);
  if (number_code_too_long(std::string_view(edited.num_fmt))) {
    view.message_box = {"Format Cells", "The number format is too long: at most 255 characters."};
    return false;
  }
  auto opened = dialog.values.find(kOpenedStyleKey);
  Json before = opened != dialog.values.end() ? *opened : Json();
  // An unreadable opening style compares as the defaults the pages showed.
  if (!docjson::style_from_json_value(before))
    before = docjson::style_to_json_value(model::Style());
  else
    before = docjson::style_to_json_value(*docjson::style_from_json_value(before));
  // Both sides come from style_to_json_value, so a different spelling of the same style in the
  // opening JSON does not count as an edit.
  Json changes = format_cells_style_changes(before, docjson::style_to_json_value(edited));
  if (changes.empty()) return true;
  // A failed command is reported in the message box, and the result is still true, so the dialog
  // counts as confirmed.
  engine::CommandResult done = run("home.formatCells", Json{{"style", std::move(changes)}});
  if (!done) view.message_box = {"Format Cells", shown_error_text(done.error())};
  return true;
}

void format_cells_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  ui.horizontal([&](tk::Ui& bar) {
    for (const FormatCellsTab& tab : kFormatCellsTabs)
      if (bar.selectable_label(dialog.tab == tab.id, translate_owned(view.settings.language, tab.label))
              .clicked)
        dialog.tab = std::string(tab.id);
  });
  ui.separator();
  // Must run before "style" is written below, or the baseline would already hold edits. A missing
  // style is stored as null so that the key exists and later frames skip this step.
  if (!dialog.values.contains(kOpenedStyleKey))
    dialog.values[kOpenedStyleKey] = dialog.values.contains("style") ? dialog.values["style"] : Json();
  model::Style style = format_cells_working_style(dialog.values);
  if (dialog.tab == "Number")
    number_tab(ui, view, dialog, style);
  else if (dialog.tab == "Alignment")
    alignment_page(ui, view, style.align);
  else if (dialog.tab == "Font")
    font_page(ui, view, style.font);
  else if (dialog.tab == "Border")
    border_page(ui, view, style.borders);
  else if (dialog.tab == "Fill")
    fill_page(ui, view, style.fill);
  else if (dialog.tab == "Protection")
    protection_page(ui, view, style.protection);
  // Stored before the footer, because confirm_format_cells reads the style from dialog.values and
  // would otherwise miss this frame's edits.
  dialog.values["style"] = docjson::style_to_json_value(style);

  bool keep_open = true;
  ok_cancel_buttons(ui, confirmed, keep_open);
  // A refused number code turns confirmed back to false, which leaves the dialog open for a
  // correction.
  if (confirmed) confirmed = confirm_format_cells(view, dialog, typed_runner(view.commands));
  // Cancel is signalled as confirmed too, but only after the confirm call above, so no command
  // runs for it.
  if (!keep_open) confirmed = true;
}

}  // namespace ui
