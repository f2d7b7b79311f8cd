#pragma once

// Reading a worksheet's pivot table parts into the model. A pivot table that
// cannot be read is left out; its report stays on the sheet as plain cells.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/pivot.h"
#include "package/package.h"
#include "xlsx/import_context.h"
#include "xlsx/package_names.h"
#include "xlsx/pivot/pivot_cache_reader.h"

namespace xlsx {

// Shared by the sheets of one import: each cache part is read once, and a
// failed one is remembered as none so that its notice is given once.
struct PivotReadContext {
  std::unordered_map<uint32_t, std::string> cache_parts;  // cacheId -> definition part name
  std::map<std::string, std::optional<ReadCache>, std::less<>> caches;
  uint32_t next_id = 1;
};

PivotReadContext read_pivot_cache_ids(const XmlElement& workbook, const std::vector<Relationship>& rels);

// Fails only when a relationships part cannot be read or a pivot table part
// is too large; every other problem is a notice.
XlsxResult<std::vector<model::PivotTable>> read_pivot_table(ImportContext& context, PivotReadContext& pivots,
                                                            std::string_view sheet_part,
                                                            std::string_view sheet_name);

struct CacheFieldSource {
  std::string name;
  model::DateGroup date_group = model::DateGroup::None;
};

// The column a cache field stands for, or none after a notice.
std::optional<CacheFieldSource> cache_field_source(ImportContext& context,
                                                   const std::vector<CacheField>& fields, int64_t index);

}  // namespace xlsx
