#pragma once

// The shared-string part and the worksheet parts of a binary workbook, read
// for their data: cell values (a formula cell gives its saved result) and
// merged ranges, within one budget of cells and decoded text per workbook.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/shared_text.h"
#include "model/sheet.h"
#include "package/notices.h"
#include "package/xlsx_error.h"

namespace imports {

inline constexpr uint64_t kXlsbMaxCells = 1'000'000;
inline constexpr uint64_t kXlsbMaxTextBytes = uint64_t(64) << 20;
inline constexpr uint32_t kXlsbMaxSharedStrings = 1'000'000;
inline constexpr size_t kXlsbMaxMerges = 100'000;

// What one import has used so far, over all its parts.
struct XlsbBudget {
  uint64_t cells = 0;
  uint64_t text_bytes = 0;
};

package::XlsxResult<std::vector<core::SharedText>> read_xlsb_shared_strings(std::string_view part,
                                                                            XlsbBudget& budget,
                                                                            package::NoticeList& notices);

package::XlsxResult<model::Sheet> read_xlsb_sheet(std::string_view part, std::string name,
                                                  const std::vector<core::SharedText>& shared,
                                                  XlsbBudget& budget, package::NoticeList& notices);

}  // namespace imports
