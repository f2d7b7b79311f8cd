#pragma once

// Reading a pivot cache definition part: the source reference and, per cache
// field, its name, item labels, grouping, formula and database flag. The
// records part is never opened; the pivot table reader needs only labels.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/xml/xml_element.h"
#include "xlsx/import_context.h"
#include "xlsx/package_names.h"

namespace xlsx {

// A cache holds at most this many fields and a field this many shared items;
// further ones are not read.
inline constexpr size_t kMaxCacheFields = 16'384;
inline constexpr size_t kMaxSharedItems = 1'048'576;

// groupBy codes as stored: 1 years, 2 quarters, 3 months, 4 days.
inline constexpr uint8_t kUnsupportedGrouping = 255;

struct CacheFieldGroup {
  std::optional<uint32_t> base;
  uint8_t date_grouping = kUnsupportedGrouping;
  std::vector<std::string> items;
  friend bool operator==(const CacheFieldGroup&, const CacheFieldGroup&) = default;
};

struct CacheField {
  std::string name;
  std::vector<std::string> shared_items;
  std::optional<CacheFieldGroup> group;
  std::optional<std::string> formula;
  bool database = true;
  friend bool operator==(const CacheField&, const CacheField&) = default;
};

// The labels an item index of a pivot table part counts in: the group items
// when the field is grouped into at least one, else the shared items.
const std::vector<std::string>& cache_field_items(const CacheField& field);

struct ReadCache {
  std::string source;  // Data!$A$1:$C$4, or a table or defined name
  std::vector<CacheField> fields;
};

// Gives none when the cache cannot be used; the notice is pushed already,
// except for a part too large to read, which fails silently.
std::optional<ReadCache> read_pivot_cache_definition(ImportContext& context, std::string_view part_name,
                                                     std::string_view default_sheet);

CacheFieldGroup read_cache_field_group(const XmlElement& group, bool date1904);
std::string cache_item_label(const XmlElement& item, bool date1904);

}  // namespace xlsx
