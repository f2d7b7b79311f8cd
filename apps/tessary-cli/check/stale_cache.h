#pragma once

// Whether a workbook package tells its reader to recalculate everything on
// load, in which case the values cached in it are not results to trust.

#include <string_view>

namespace cli {

// True when the workbook part's calcPr has fullCalcOnLoad "1" or "true"
// (any case). Bytes that are not a ZIP package, a missing part or malformed
// XML all give false.
bool package_asks_full_calc_on_load(std::string_view bytes);

}  // namespace cli
