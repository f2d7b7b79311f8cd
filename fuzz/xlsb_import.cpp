// The bytes of an XLSB file to a workbook: any input ends in a workbook or an
// error, within the fuzzer's memory and time limits. The fuzz build skips the
// ZIP checksums so that mutations reach the parts' records.

#include <cstdint>
#include <string_view>

#include "import/xlsb/xlsb_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto imported = imports::import_xlsb(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)imported;
  return 0;
}
