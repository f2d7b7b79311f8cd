#pragma once

// What the grid shows of the selection and of work on it: the tint of the
// selected ranges, the boxes of the references of the formula being edited,
// the current range's frame, the fill handle, drag feedback and the copy
// marquee. Also the selection changes a click or a drag makes.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/paint.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/viewport.h"
#include "ui/theme/palette.h"

namespace ui::grid {

// A reference of the formula being edited, with its colour number.
struct FormulaReference {
  std::optional<std::string> sheet;
  core::RangeRef range;
  uint8_t color = 0;
};

// The colour of a reference's colour number (eight, repeating).
painter::PaintColor reference_color(uint8_t number);

// A pointer drag on the grid.
struct GridDrag {
  enum class Kind : uint8_t {
    None,
    Select,
    FillHandle,
    MoveSelection,
    ColumnMove,
    ResizeColumn,
    ResizeRow,
    Freeze
  };
  Kind kind = Kind::None;
  std::optional<core::RangeRef> fill_target;
  std::optional<core::CellRef> move_destination;
  core::CellRef pressed_cell;  // where a move of the selected cells was grabbed
  bool column_target_valid = false;
  uint32_t column_target = 0;
  uint32_t line = 0;        // the column or row being resized
  float press = 0;          // the pointer's x or y at the press
  float size_at_press = 0;  // sheet units
  bool freeze_columns = true;
  std::optional<uint32_t> freeze_target;
  uint8_t select_lines = 0;  // a drag over the headers: 1 selects rows, 2 columns, from `line`
};

struct SelectionPaintInput {
  const GridViewport& vp;
  const model::Sheet& sheet;
  const std::string& sheet_name;
  const engine::Selection& selection;
  Rect current_rect;  // where the current range's frame is drawn this frame
  const Palette& palette;
  bool editor_open = false;
  std::span<const FormulaReference> references;  // of the formula being edited
  const GridDrag& drag;
  // The copy or cut shown by the marquee: its range and areas, when it was
  // taken from this document and sheet.
  const engine::CopiedRange* copy_mark = nullptr;
  float marquee_phase = 0;
};

void paint_selection(tk::Painter& p, const SelectionPaintInput& in, PaneCells pane);

// Where `pane` (its cells, and the clip it paints in) shows `range`: the part
// in its rows and columns, with each side where the range goes on into
// another pane pushed out past the clip, so that the frozen and the scrolled
// part of one range never join across cells it does not hold. None when
// the pane shows none of it.
std::optional<Rect> range_rect_in_pane(const GridViewport& vp, const model::Sheet& sheet,
                                       const core::RangeRef& range, PaneCells pane, Rect clip);

// The active cell's rectangle, or its merged area's.
Rect active_area_rect(const GridViewport& vp, const model::Sheet& sheet, core::CellRef active);

// Runs "selection.set" for a click: `add` for a Ctrl-click, which removes a
// range already selected among several.
core::Status select_range(engine::Engine& engine, const core::RangeRef& range, bool add,
                          core::CellRef active);
// Drag-select: the last range runs from the anchor to the cell under the
// point, clamped into the cell area.
core::Status extend_selection_to_point(engine::Engine& engine, const GridViewport& vp, float x, float y);
// The range a fill-handle drag from `source` to the cell fills.
core::RangeRef fill_target_range(const core::RangeRef& source, uint32_t row, uint32_t col);

}  // namespace ui::grid
