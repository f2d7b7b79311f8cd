#pragma once

// Writing a PivotTable's report into its sheet: placement and collision
// checks first, then the styled cells, wider columns where the report needs
// them, and the rectangle recorded for the next refresh.

#include <cstddef>
#include <string_view>

#include "core/cell_ref.h"
#include "core/result.h"
#include "model/color.h"
#include "model/workbook.h"

namespace pivot {

struct PivotStyleColors {
  model::Color header_fill;
  model::Color header_font;
  model::Color border;
  model::Color filter_fill;
};

// The colours a PivotTable style name draws with ("PivotStyleLight16",
// "PivotStyleMedium9", ...); an unknown name draws like a light style in
// the first accent colour.
PivotStyleColors pivot_style_colors(std::string_view style);

inline constexpr std::string_view kNoSuchPivot = "There's no such PivotTable.";
inline constexpr float kMaxReportColumnWidth = 320.0f;

// Why a refresh wrote nothing, where a caller may answer it: the report
// would cover cells that hold data, which `replace` lets it write over.
enum class RefreshRefusal : uint8_t { Other, CoversData };

// Computes and writes the report of PivotTable `pivot` of sheet `sheet`;
// `replace` lets it write over cells that hold data. The workbook changes
// only when the result is the report's rectangle; on a failure `why` (when
// given) says whether replacing would let it through.
core::Result<core::RangeRef> pivot_refresh(model::Workbook& workbook, size_t sheet, size_t pivot,
                                           bool replace, RefreshRefusal* why = nullptr);

// Clears the cells of the PivotTable's last report and forgets where it was.
void clear_pivot_report(model::Workbook& workbook, size_t sheet, size_t pivot);

}  // namespace pivot
