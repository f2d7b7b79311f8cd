#pragma once

// OpenDocument spreadsheets read for their data: one sheet per table, each
// cell with the value the file saved for it (formulas become their saved
// results), merged ranges from spans, and formats for dates, times and
// percentages.

#include <optional>
#include <string_view>

#include "package/import_result.h"
#include "package/xlsx_error.h"

namespace imports {

package::XlsxResult<package::ImportResult> import_ods(std::string_view bytes);

// The date serial (1900 system) of YYYY-MM-DD, optionally followed by
// Thh:mm:ss[.fff]; whether a time part was there.
struct OdsDate {
  double serial;
  bool has_time;
};
std::optional<OdsDate> parse_ods_date(std::string_view text);
// Days of an ISO 8601 duration of days, hours, minutes and seconds.
std::optional<double> parse_ods_duration(std::string_view text);

}  // namespace imports
