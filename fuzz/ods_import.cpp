// The bytes of an .ods file to a workbook: any input ends in a workbook or an
// error, within the fuzzer's memory and time limits. The fuzz build skips the
// ZIP checksums so that mutations reach the parts' XML.

#include <cstdint>
#include <string_view>

#include "import/ods/ods_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto imported = imports::import_ods(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)imported;
  return 0;
}
