#pragma once

// The text of a pivot table definition part, made from a model pivot table
// and the cache fields written for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/function_ref.h"
#include "model/pivot.h"
#include "xlsx/pivot/written_cache.h"

namespace xlsx {

struct PivotPartInput {
  const model::PivotTable* table = nullptr;
  uint32_t cache_id = 1;
  size_t pivot_index = 0;  // within its sheet
  const std::vector<WrittenCacheField>* fields = nullptr;
  // One cache field index per row field, then one per column field.
  std::vector<std::optional<uint32_t>> axis_mapping;
};

using NumberFormatId = formula::FunctionRef<std::optional<uint32_t>(std::string_view)>;

std::string pivot_table_part_xml(const PivotPartInput& input, NumberFormatId number_format_id);

// Appends <rowFields> or <colFields>; nothing when there is no entry.
void write_axis_fields(std::string& out, std::string_view element, const std::vector<uint32_t>& indexes,
                       bool values_here, size_t values_position);

}  // namespace xlsx
