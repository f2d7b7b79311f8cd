#pragma once

// The grid's scrollbars: the vertical one beside the cells and the
// horizontal one the sheet tab strip hosts.

#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

struct Thumb {
  float length = 0;
  float offset = 0;  // from the track's start
  float free = 0;    // track length not covered by the thumb
};

// A thumb over a track of `track` points showing `visible` of `range` +
// `visible` sheet units, scrolled by `offset`; never shorter than `min_length`.
Thumb scrollbar_thumb(float track, double visible, double range, double offset, float min_length);

// The horizontal scroll range: from the frozen columns to ten columns past
// the used ones (at least to column AA), never less than the current offset.
double hscroll_range(const model::Sheet& sheet, const std::optional<core::RangeRef>& used, double visible,
                     double offset);
// The vertical one: ten rows past the used ones, at least 100.
double vscroll_range(const model::Sheet& sheet, const std::optional<core::RangeRef>& used, double visible,
                     double offset);

// Called by the tab strip with the rectangle it leaves for the bar.
void grid_hscrollbar(GridState& gs, GridHost& host, tk::Ui& ui, Rect rect, const Palette& palette);
// The strip beside the cells; the new offset when the bar moved it.
std::optional<double> grid_vscrollbar(tk::Ui& ui, Rect strip, const GridViewport& vp,
                                      const model::Sheet& sheet, const std::optional<core::RangeRef>& used,
                                      const Palette& palette);

}  // namespace ui::grid
