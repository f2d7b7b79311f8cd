// Delimited text to a workbook, under every choice of options: the first
// byte picks them (dates, value recognition, the delimiter and the quote),
// the rest is the text. Any input ends in a workbook or an error.

#include <cstdint>
#include <string_view>

#include "import/csv/csv_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  static constexpr uint8_t kDelimiters[] = {0, ',', ';', '\t'};
  static constexpr uint8_t kQuotes[] = {0, '"', '\'', ','};
  imports::CsvOptions options;
  options.date_system = choice & 1;
  options.recognise_values = (choice >> 1) & 1;
  options.delimiter = kDelimiters[(choice >> 2) & 3];
  options.quote = kQuotes[(choice >> 4) & 3];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  (void)imports::detect_delimiter(text, options.quote);
  auto imported = imports::import_csv(text, options);
  (void)imported;
  return 0;
}
