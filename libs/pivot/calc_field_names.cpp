/*
 * Finds the field a written name stands for by two linear scans, source fields first, so a source
 * field hides a calculated field of the same name.
 */
#include "pivot/calc_field_names.h"

#include <algorithm>

#include "core/ascii.h"
#include "core/text_space.h"

namespace pivot {

namespace {

constexpr size_t kMaxCalculatedFieldsCompared = 256;

}  // namespace

std::optional<std::string> calc_field_name_resolver(std::string_view written,
                                                    std::span<const std::string> source_fields,
                                                    std::span<const std::string> calculated_fields) {
  const std::string_view wanted = core::trim_white_space(written);
  for (const std::string& field : source_fields) {
    // The first match wins: of two columns that differ only in case or outer spaces, the second is
    // never returned.
    if (core::ascii_iequals(core::trim_white_space(field), wanted)) return field;
  }
  const size_t compared = std::min(calculated_fields.size(), kMaxCalculatedFieldsCompared);
  for (size_t i = 0; i < compared; ++i) {
    if (core::ascii_iequals(core::trim_white_space(calculated_fields[i]), wanted))
      return calculated_fields[i];
  }
  return std::nullopt;
}

}  // namespace pivot
