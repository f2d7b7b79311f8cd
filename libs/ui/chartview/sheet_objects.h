#pragma once

// The floating objects of the active sheet painted over the cells: shapes,
// pictures, charts and slicers, in that order, with the frame and handles of
// the selected one and the source ranges of a selected chart's series.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/workbook.h"
#include "toolkit/paint.h"
#include "ui/chartview/chart_text_boxes.h"
#include "ui/chartview/shape_paint.h"
#include "ui/grid/viewport.h"

namespace ui::chartview {

// The painter's shapes [first, end) of one shape, picture or chart, and its
// box: a right-to-left sheet moves these as one block instead of mirroring them.
struct PaintedObject {
  size_t first = 0, end = 0;
  painter::Rect box;
};

struct SlicerLayout {
  painter::Rect header;
  painter::Rect clear_button;
  std::vector<painter::Rect> items;
};

SlicerLayout slicer_layout(const painter::Rect& box, float zoom, size_t item_count, uint32_t columns);

// The box's frame and its eight handles.
void paint_selection_handles(tk::Painter& p, const painter::Rect& box);

struct SheetObjectsInput {
  const grid::GridViewport& vp;
  const model::Workbook& wb;
  size_t sheet_index = 0;
  const model::Sheet& sheet;
  // The workbook version the objects come from: chart layouts are kept per
  // version and zoom instead of being redone every frame.
  uint64_t document = 0;
  uint64_t version = 0;
  ObjectPaintState state;
  // Filled with where the charts' titles were drawn, when given.
  std::vector<ChartTextBox>* chart_texts = nullptr;
};

// `p` is clipped to the visible cells.
std::vector<PaintedObject> paint_sheet_objects(tk::Painter& p, const SheetObjectsInput& in);

// Statistics of the object caches, for tests and benchmarks.
struct SheetObjectCacheStats {
  uint64_t chart_layouts = 0;      // charts laid out since the context began
  uint64_t chart_tessellations = 0;  // charts tessellated since the context began
  uint64_t chart_mesh_entries = 0;   // charts whose meshes are kept
  uint64_t slicer_item_lists = 0;  // slicer item lists made since the context began
  uint64_t picture_decodes = 0;    // floating pictures decoded
  uint64_t picture_bytes = 0;      // texture bytes held for floating pictures
};
SheetObjectCacheStats sheet_object_cache_stats_for_testing(tk::Context& ctx);

}  // namespace ui::chartview
