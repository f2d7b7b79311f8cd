#pragma once

// One worksheet substream of a legacy binary workbook read into a sheet,
// and the import-wide state the workbook reader builds for it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "import/xls/biff_formula.h"
#include "model/cell_key.h"
#include "model/sheet.h"
#include "model/table.h"
#include "model/workbook.h"
#include "package/notices.h"
#include "package/xlsx_error.h"

namespace imports {

inline constexpr uint64_t kXlsRecordLimit = 40'000'000;
inline constexpr uint64_t kXlsCellLimit = 4'000'000;
inline constexpr uint64_t kXlsTextLimit = 268'435'456;

struct XlsCounters {
  uint64_t cells = 0;
  uint64_t text_bytes = 0;
  uint64_t records = 0;
  uint64_t record_limit = kXlsRecordLimit;
};

package::XlsxStatus count_xls_cells(XlsCounters& counters);
package::XlsxStatus count_xls_text(XlsCounters& counters, uint64_t bytes);
package::XlsxStatus count_xls_record(XlsCounters& counters);

struct XlsSheetEntry {
  std::string name;
  uint32_t offset = 0;
  model::Visibility visibility = model::Visibility::Visible;
  uint8_t sheet_type = 0;
};

using XfStyleMap = std::vector<uint32_t>;

struct XlsName {
  std::string name;
  std::string formula;
  std::string extra;
  bool builtin = false;
  uint8_t builtin_index = 0;
  uint16_t sheet_index = 0;
  bool hidden = false;
  bool macro = false;
};

struct XlsGlobals {
  std::vector<std::string> shared_strings;
  FormulaLinks links;
  std::map<uint16_t, std::string> formats;
  std::vector<uint16_t> xf_formats;
  std::vector<XlsSheetEntry> sheets;
  std::set<uint32_t> sheet_offsets;
  std::vector<XlsName> names;
  bool date1904 = false;
  bool precision_as_displayed = false;
  // The first FONT record: the workbook's default font.
  std::optional<model::Font> default_font;
};

struct XlsSheetRead {
  model::Sheet sheet;
  model::CalcSettings calc;
  // Masters of array formulas over more than one cell, for the first calculation.
  std::vector<std::pair<uint32_t, uint32_t>> array_masters;
  // The sheet filter's criteria when the sheet has one; its range is a
  // defined name of the workbook.
  std::optional<std::vector<model::ColumnFilter>> auto_filter;
};

// None when the substream is not a worksheet of this format (a dialog sheet
// and the like): the caller skips it.
package::XlsxResult<std::optional<XlsSheetRead>> read_xls_sheet(
    std::string_view stream, const XlsSheetEntry& entry, const XlsGlobals& globals, const XfStyleMap& styles,
    XlsCounters& counters, package::NoticeList& notices);

}  // namespace imports
