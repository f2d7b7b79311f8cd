#pragma once

// A paste and the merged areas of the sheet it lands on: which areas it
// carries from its block, and whether it would leave something hidden under
// a merged area, which no paste may do.

#include <functional>
#include <span>

#include "core/cell_ref.h"
#include "model/workbook.h"
#include "paste/paste_request.h"

namespace paste {

// Every cell the paste writes: its blocks from the top-left, clipped to the sheet.
core::RangeRef pasted_area(const PasteRequest& req);

// The paste takes the merged areas of its block along (all of the cells, or
// their formats, not transposed), and so replaces those it covers.
bool paste_carries_merges(const PasteRequest& req);

// Whether writing `area`, where `writes` tells whether a cell gets anything,
// would leave something under a merged area of `merges`, where only the
// first cell shows. A paste that carries merges replaces the areas wholly
// under it and may write into no part of another; `moved_along` names areas
// that leave with the pasted cells.
bool writes_under_merge(std::span<const core::RangeRef> merges, const core::RangeRef& area, bool carries,
                        const std::function<bool(core::CellRef)>& writes,
                        const std::function<bool(const core::RangeRef&)>& moved_along = {});

// writes_under_merge for a paste of copied cells onto the working workbook.
bool paste_splits_merge(const PasteRequest& req, const model::Workbook& wb);

// Whether the paste would bring a merged area of its block onto a table of
// the destination, where no cells may be merged.
bool paste_merges_into_table(const PasteRequest& req, const model::Workbook& wb);

}  // namespace paste
