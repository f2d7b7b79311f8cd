// A workbook in the native JSON form, as files and the clipboard carry it:
// any text ends in a workbook or an error, never in an exception.

#include <cstdint>
#include <string_view>

#include "docjson/workbook_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto workbook = docjson::workbook_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)workbook;
  return 0;
}
