#pragma once

// Kept worksheet XML that names cells of its own sheet (conditional formats
// held only in the extension list, the cells whose error markers are turned
// off) follows the rows and columns inserted or deleted since the file was
// read, as the model's own conditional formats do: its ranges move, shrink
// or vanish, and the formulas of its rules move with their cells.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/passthrough.h"

namespace model {
struct Sheet;
}

namespace xlsx {

struct KeptXml;

// The kept element after the changes, in order. Every "sqref" attribute and
// element text is a range list; every element named "f" a formula on the
// sheet, relative to the first cell of the first range list. An element
// whose ranges all vanish is removed with its content; none when nothing
// that names cells is left, or when the text is not well-formed.
std::optional<std::string> shift_kept_cell_ranges(std::string_view text, std::string_view sheet_name,
                                                 std::span<const model::KeptLineChange> changes);

// The sheet's kept element as a save writes it: after the sheet's line
// changes; none when it goes.
std::optional<std::string> kept_cell_ranges_written(const model::Sheet& sheet, const KeptXml& element);

}  // namespace xlsx
