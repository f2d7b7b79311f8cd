#pragma once

// Delimited text (CSV, TSV and the like) read into a new workbook of one
// sheet, "Sheet1".

#include <cstdint>
#include <string_view>

#include "package/import_result.h"
#include "package/xlsx_error.h"

namespace imports {

struct CsvOptions {
  uint8_t date_system = 0;       // 0: 1900 dates, 1: 1904 dates
  uint8_t recognise_values = 1;  // 0: every field is text as written
  uint8_t delimiter = 0;         // U+0001..U+00FF; 0 detects it
  uint8_t quote = 0;             // U+0001..U+00FF; 0 is the double quote
};

// The delimiter the text's first lines agree on: ",", ";" or TAB, "," when
// none is on every line. `quote` is a code point up to U+00FF.
uint8_t detect_delimiter(std::string_view text, uint8_t quote);

// Fails only when the delimiter and the quote are the same character. Rows
// past the sheet's last row and fields past its last column are left out
// with a notice; a field's text never becomes a formula.
package::XlsxResult<package::ImportResult> import_csv(std::string_view bytes, CsvOptions options);

}  // namespace imports
