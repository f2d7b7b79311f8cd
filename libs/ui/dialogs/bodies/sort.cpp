/*
 * Draws the sort dialog and runs the sort when it is confirmed. Each pass copies the levels out of
 * dialog.values, lets every row edit its own level, applies one removal or addition, and writes
 * the list back. The same list then goes to the sort command as its keys. A failed command clears
 * the confirmation and shows the error.
 */
#include <nlohmann/json.hpp>

#include <array>

#include "core/cell_ref.h"
#include "toolkit/combo_box.h"
#include "toolkit/radio_row.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "ui/widgets/dialog_footer.h"
#include "ui/widgets/dialog_lists.h"

namespace ui {

namespace {

using Json = nlohmann::json;

std::string level_text(const Json& level, const char* key, std::string_view fallback) {
  // A level that isn't an object yields the fallbacks, so a malformed one turns into a usable
  // level once its row has been drawn.
  if (!level.is_object()) return std::string(fallback);
  auto it = level.find(key);
  return it != level.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// One level; true when its remove button was clicked.
bool sort_level_row(tk::Ui& ui, Json& level, size_t index) {
  std::string column = level_text(level, "column", "");
  std::string by = level_text(level, "by", "values");
  std::string order = level_text(level, "order", "asc");
  bool remove = false;
  ui.horizontal([&](tk::Ui& row) {
    row.label(index == 0 ? "Sort by" : "Then by");
    // The index is part of the widget id, because the rows repeat the same names and would
    // otherwise share their editing state.
    tk::TextEdit(column).id(row.make_id("column").with(uint64_t(index))).desired_width(50).show(row);
    // Only a to z are raised, so "ab" becomes "AB" and other characters stay as typed.
    for (char& c : column)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Anything but the three sort-on values sorts on the values.
    if (text_choice_label(kSortOnChoices, by).empty()) by = "values";
    tk::combo_box(row, row.make_id("by").with(uint64_t(index)), text_choice_label(kSortOnChoices, by), 110,
                  [&](tk::Ui& list) { sort_on_list(list, by); });
    static constexpr std::array<std::string_view, 2> kOrders = {"A to Z", "Z to A"};
    if (std::optional<size_t> picked = tk::radio_row(row, kOrders, order == "desc" ? 1 : 0))
      order = *picked == 1 ? "desc" : "asc";
    // An order that is neither "asc" nor "desc" already shows as A to Z, and is stored that way
    // too.
    if (order != "desc") order = "asc";
    tk::Response remove_button = row.small_button("\xE2\x9C\x95");
    if (remove_button.clicked) remove = true;
  });
  // The level is rebuilt from these three keys, so any other key it carried is dropped.
  level = Json{{"column", column}, {"by", by}, {"order", order}};
  return remove;
}

// A new level's column: the second of the range being sorted (its only one
// when it has one), so the level names a column the list has.
std::string added_level_column(const Json& values) {
  auto range = values.find("range");
  if (range == values.end() || !range->is_string()) return "B";
  const std::optional<core::RangeRef> r = core::parse_range_ref(range->get<std::string>());
  if (!r) return "B";
  // For "C2:F20" this gives "D"; for "C2:C20" there is no second column, so it gives "C". A
  // missing or unreadable range has already led to "B", the column after the default first level
  // "A".
  return core::column_letters(r->start.col < r->end.col ? r->start.col + 1 : r->start.col);
}

}  // namespace

void sort_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open) {
  Json& values = dialog.values;
  if (!values.is_object()) values = Json::object();
  // contains comes first because operator[] on a non-const object would insert a null for a
  // missing key.
  bool header = values.contains("header") && values["header"].is_boolean() && values["header"].get<bool>();
  ui.checkbox(header, "My list has headers");
  values["header"] = header;
  Json levels = values.contains("levels") && values["levels"].is_array() ? values["levels"] : Json::array();
  std::optional<size_t> removal;
  for (size_t i = 0; i < levels.size(); ++i)
    if (sort_level_row(ui, levels[i], i)) removal = i;
  // Erasing waits until the rows are drawn, since doing it inside the loop would shift the next
  // level into the index just passed and skip it. The last remaining level is kept even when its
  // remove button is clicked.
  if (removal && levels.size() >= 2) levels.erase(levels.begin() + std::ptrdiff_t(*removal));
  // The new level has no "by"; its row fills in "values" when it is next drawn.
  if (ui.button("+ Add Level").clicked)
    levels.push_back(Json{{"column", added_level_column(values)}, {"order", "asc"}});
  // Stored before the command runs, so the edits are still there when the sort is refused.
  values["levels"] = levels;
  bool own_keep_open = true;
  ok_cancel_buttons(ui, confirmed, own_keep_open);
  if (confirmed) {
    // A refused sort keeps the dialog and its levels, so the user can fix
    // them rather than build every level again.
    engine::CommandResult result =
        view.commands.run_typed("data.sort", Json{{"header", header}, {"keys", levels}});
    if (!result) {
      view.message_box = {dialog.title, shown_error_text(result.error())};
      confirmed = false;
    }
  }
  // The buttons work on a local flag, so this body can close the dialog but never reopens one the
  // caller has already decided to close.
  if (!own_keep_open) keep_open = false;
}

}  // namespace ui
