#pragma once

// What lies over the cells and objects and under the headers: the arrows of
// formula auditing and the page-break preview's shade, page frames and labels.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "toolkit/paint.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// The pages of a print preview's page list that belong to the sheet (its
// name byte for byte), with readable ranges and whole non-negative page numbers.
std::vector<std::pair<core::RangeRef, uint32_t>> sheet_page_list(const nlohmann::json& pages,
                                                                 const model::Sheet& sheet);

// Arrows from precedent ranges to the active cell, or from it to dependents.
void paint_trace_arrows(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                        core::CellRef active, const nlohmann::json& arrows);

// Red ellipses around the cells Circle Invalid Data found on this sheet,
// found again when the document changed since.
void paint_invalid_circles(tk::Painter& p, GridState& gs, const GridViewport& vp, const model::Workbook& wb,
                           size_t sheet_index, uint64_t document, uint64_t version);

// The shade, frames and labels of a sheet shown in page-break preview; the
// page list is asked for once per workbook version and sheet.
void paint_page_break_preview(tk::Painter& p, GridState& gs, GridHost& host, const GridViewport& vp,
                              const model::Sheet& sheet, uint64_t document, uint64_t version,
                              size_t sheet_index);

}  // namespace ui::grid
