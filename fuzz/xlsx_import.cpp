// The bytes of an XLSX file to a workbook: any input ends in a workbook or an
// error, within the fuzzer's memory and time limits. The fuzz build skips the
// ZIP checksums so that mutations reach the parts' XML.

#include <cstdint>
#include <string_view>

#include "xlsx/import_xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto imported = xlsx::import_xlsx(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)imported;
  return 0;
}
