// JSON text from outside (command parameters, scripts, stores kept in files):
// the reader and the value readers above it must answer a value or an error,
// never throw, and a value read must write out as JSON that reads back.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/json_writer.h"
#include "core/value_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = core::parse_json_text(text);
  if (!parsed) return 0;
  (void)core::array_deserialize(*parsed);
  (void)core::cell_error_deserialize(*parsed);
  (void)core::cell_ref_deserialize(*parsed);
  (void)core::range_ref_deserialize(*parsed);
  auto value = core::value_deserialize(*parsed);
  if (!value) return 0;
  std::string written;
  core::JsonWriter writer(written);
  core::value_serialize(writer, *value);
  auto again = core::parse_json_text(written);
  if (!again) std::abort();
  auto value_again = core::value_deserialize(*again);
  if (!value_again) std::abort();
  return 0;
}
