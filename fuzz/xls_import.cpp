// The bytes of an .xls file to a workbook: any input ends in a workbook or an
// error, within the fuzzer's memory and time limits.

#include <cstdint>
#include <string_view>

#include "import/xls/xls_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto imported = imports::import_xls(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)imported;
  return 0;
}
