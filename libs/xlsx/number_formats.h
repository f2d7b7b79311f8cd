#pragma once

// Number formats as the file numbers them: built-in ids 0 to 22 and 37 to
// 49, and custom formats that a styles part declares from id 164 up.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/shared_text.h"

namespace xlsx {

// Custom number formats of a styles part, by id.
using NumFmtMap = std::map<uint32_t, std::string>;

// The code of a built-in id; none for every other id.
std::optional<std::string_view> builtin_number_format_code(uint32_t id);

// The custom code of `id` (it overrides a built-in id), else the built-in
// code, else "General".
core::SharedText number_format_for_id(uint32_t id, const NumFmtMap& num_fmts);

// Custom number formats being written: ids from 164 in order of first use.
struct NumFmtRegistry {
  std::vector<std::pair<uint32_t, std::string>> codes;  // (id, code), by id
  std::unordered_map<std::string, uint32_t> ids;        // code -> id
};

// The built-in id of a code (exact match; the dollar formats 5 to 8 are
// never matched, their text depends on the region), else its custom id,
// registered when new.
uint32_t numfmt_id_for_code(NumFmtRegistry& registry, std::string_view code);

}  // namespace xlsx
