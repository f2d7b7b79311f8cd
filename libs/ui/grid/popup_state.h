#pragma once

// Which of the grid's pop-ups are open, where, and the item lists they show,
// kept per workbook version so an open list is not recomputed every frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "datatools/autofilter.h"
#include "painter/geometry.h"
#include "ui/pending_target.h"

namespace ui::grid {

// What a filter drop-down was opened for, taken in the frame it opens: the
// document and sheet, and the filtered range its column was in then.
struct FilterTarget {
  PendingTarget sheet;
  core::RangeRef list;
  friend bool operator==(const FilterTarget&, const FilterTarget&) = default;
};

struct FilterDropdownState {
  uint32_t column = 0;
  uint32_t header_row = 0;
  painter::Vec2 anchor;  // on the screen, as the press found it
  std::optional<FilterTarget> target = std::nullopt;
  friend bool operator==(const FilterDropdownState&, const FilterDropdownState&) = default;
};

// A context menu opened by a secondary click: of the headers (rows or
// columns) or of the cells, pinned where the click was.
struct ContextMenuState {
  enum class Kind : uint8_t { ColumnHeader, RowHeader, Cells };
  Kind kind = Kind::Cells;
  painter::Vec2 anchor;
  // The workbook it was opened on, taken in the frame it opens.
  std::optional<PendingTarget> target = std::nullopt;
  friend bool operator==(const ContextMenuState&, const ContextMenuState&) = default;
};

// The validation list's keyboard: the row under the highlight (none until
// a key moves it), a row Enter picked, and where its rows scrolled.
struct ValidationListKeys {
  std::optional<size_t> highlight;
  std::optional<size_t> picked;
  std::optional<float> scroll_to;
  float offset = 0, view_height = 0;
};
struct PopupState {
  std::optional<ContextMenuState> menu;
  std::optional<ContextMenuState> menu_before;
  std::optional<FilterDropdownState> filter;
  std::optional<core::CellRef> validation_list;
  ValidationListKeys list_keys;
  // The workbook the validation list was opened on.
  std::optional<PendingTarget> validation_target;
  // The same two as the previous frame left them: a pop-up open there with
  // the same place was already open.
  std::optional<FilterDropdownState> filter_before;
  std::optional<core::CellRef> validation_list_before;
  std::optional<core::CellRef> hovered_cell;
  bool escape = false;  // Escape was pressed this frame while a pop-up was open

  struct FilterItems {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
    uint32_t column = 0;
    std::vector<datatools::FilterItem> items;
  };
  std::optional<FilterItems> filter_items;
  struct ListItems {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
    core::CellRef cell;
    std::vector<std::string> items;
  };
  std::optional<ListItems> list_items;
  // How often the lists were computed, for tests and benchmarks.
  uint64_t item_computations = 0;
};

}  // namespace ui::grid
