#pragma once

// A move of cut cells and the tables of the sheets it leaves and lands on: a
// table goes whole with a block that holds it, and its column names and
// totals stay with it.

#include <string_view>

#include "model/workbook.h"
#include "paste/paste_request.h"

namespace paste {

inline constexpr std::string_view kTablePartMoveMessage =
    "This operation isn't allowed: it would move or overwrite part of a table on your worksheet.";

// Whether the move would break a table: take a header or total row cell
// away from a table it does not hold whole, land over another table's
// header or total row, or bring a whole table onto another one.
bool move_breaks_table(const PasteRequest& req, const model::Workbook& wb);

}  // namespace paste
