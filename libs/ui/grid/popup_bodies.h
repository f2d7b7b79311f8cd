#pragma once

// What the grid's pop-ups and tips show: the AutoFilter drop-down of a
// column, the list of a cell with list validation, the input message of a
// validated cell and a cell's note.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "datatools/autofilter.h"
#include "model/comments.h"
#include "model/rules.h"
#include "toolkit/menu_keys.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

// The drop-down's working list, taken once when it opens: the ticks survive
// from frame to frame, and the items matching the search text are found again
// only when that text changes.
struct FilterListState {
  std::vector<datatools::FilterItem> items;
  // The item computation (PopupState::item_computations) the items were
  // taken from.
  uint64_t items_from = 0;
  std::vector<std::u32string> lowered;  // each item's text in lower case
  std::string search;
  std::string matched_for;
  std::vector<uint32_t> matches;  // indices into `items`
  bool matched = false;
};

// The items matching a search text (lower-cased containment; all for "").
void update_filter_matches(FilterListState& list);

// The list as the column now holds it (`fresh`): another caller wrote into
// the column while the list was open. A value the list showed keeps the
// person's tick; a new one comes ticked as `fresh` has it; one no cell holds
// any more goes.
void refresh_filter_items(FilterListState& list, const std::vector<datatools::FilterItem>& fresh);

// The command the Apply button sends for the list as ticked.
nlohmann::json filter_apply_params(const std::string& column_letters, const FilterListState& list);

// The target of a drop-down opening on the active sheet: its sheet and the
// sheet's filtered range; none without one.
std::optional<FilterTarget> filter_target_now(const engine::Engine& engine);

// The letters of the drop-down's column where its list stands now: another
// caller's insert or delete beside the list moves the column with it. A
// refusal when the drop-down's sheet is not the one shown or its list lost
// or gained columns meanwhile.
engine::Outcome<std::string> filter_column_now(const engine::Engine& engine, const FilterDropdownState& open);
// The same column's index.
engine::Outcome<uint32_t> filter_column_index_now(const engine::Engine& engine,
                                                  const FilterDropdownState& open);

// `fresh` holds the column's items as computation `fresh_from` found them; the
// remembered list takes them in when it was built from an earlier one.
void filter_dropdown(tk::Ui& ui, GridHost& host, const FilterDropdownState& open, bool& close,
                     const std::vector<datatools::FilterItem>& fresh, uint64_t fresh_from, bool already_open,
                     bool enter);

inline constexpr float kValidationListRow = 18;
// Moves the highlight by the list's keys and scrolls it into view.
void move_list_highlight(ValidationListKeys& keys, std::span<const tk::MenuKey> pressed, size_t rows,
                         float row_height);

void validation_list_dropdown(tk::Ui& ui, GridHost& host, const Rect& cell_rect,
                              const std::vector<std::string>& items, core::CellRef cell, bool& close,
                              ValidationListKeys& keys);

void validation_input_tip(tk::Ui& ui, const model::Validation& validation);
void note_tip(tk::Ui& ui, const model::Comment& note);

// Toolkit memory of a filter column's drop-down.
tk::Id filter_list_id(uint32_t column);
tk::Id filter_buttons_id(uint32_t column);

}  // namespace ui::grid
