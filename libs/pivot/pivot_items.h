#pragma once

// The items of a pivot field: every distinct source value of a field level
// becomes one item with a label, an identity key, the value its report cells
// hold and a place in the item order. A PivotItemTable keeps the items of one
// level in order of first appearance, found by key through a hash table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_serial.h"
#include "core/value.h"
#include "model/pivot.h"

namespace model {
struct Workbook;
}

namespace pivot {

struct PivotSource;

// Sort classes of the item order, lowest first.
enum class PivotItemClass : uint8_t { Number = 0, Text = 1, Logical = 2, Error = 3, Blank = 4 };

inline constexpr std::string_view kPivotBlankLabel = "(blank)";

struct PivotItem {
  std::string label;        // what the report shows
  std::string label_lower;  // full Unicode lower case; the text sort key
  core::Value value;        // what a report cell of the item holds
  double sort_number = 0;
  uint64_t first_seen = 0;  // first source data row that produced the item
  bool numeric = false;     // a plain number, shown with its field's format
  PivotItemClass item_class = PivotItemClass::Number;
};

// An item and the key that identifies it within its field level.
struct KeyedPivotItem {
  PivotItem item;
  std::string key;
};

// The distinct items of one field level. Items are only appended, so an
// item index stays valid for the table's lifetime.
class PivotItemTable {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const PivotItem& operator[](uint32_t index) const { return items_[index]; }
  std::span<const PivotItem> items() const { return items_; }
  std::string_view key(uint32_t index) const { return keys_[index]; }

  // The index of the item with this key, if any.
  std::optional<uint32_t> find(std::string_view key) const;
  // The index of the item with the key; otherwise appends the item.
  uint32_t insert(KeyedPivotItem item);

  // Looks up a key given as its one-letter tag and body, the form the
  // interning builds without copying the body.
  std::optional<uint32_t> find(char tag, std::string_view body, uint64_t hash) const;
  uint32_t append(char tag, std::string_view body, uint64_t hash, PivotItem item);

 private:
  void grow();

  std::vector<PivotItem> items_;
  std::vector<std::string> keys_;
  std::vector<uint64_t> hashes_;
  std::vector<uint32_t> slots_;  // item index + 1, 0 for a free slot
};

// The hash of a key given as tag and body (the tables' own hash, seeded per
// process).
uint64_t pivot_item_key_hash(char tag, std::string_view body);

// The index of the value's item in `table`, appending a new item when its key
// is not there yet (an existing item keeps its label and first_seen).
// `format_code` is the source field's number format; a number that is a
// valid date under a date grouping becomes its group.
uint32_t intern_pivot_item(PivotItemTable& table, core::DateSystem system, const core::Value& value,
                           model::DateGroup group, std::string_view format_code, uint64_t first_seen);

// The number format of source field `index`, "General" past the end.
std::string_view pivot_value_format(std::span<const std::string> formats, size_t index);

// The item order: class, then sort_number in IEEE total order, then
// label_lower by bytes. Negative, zero or positive like a three-way compare.
int compare_pivot_items(const PivotItem& a, const PivotItem& b);

// Item indices of `table` in item order; equal items keep their order of
// appearance.
std::vector<uint32_t> pivot_items_in_order(const PivotItemTable& table);

// Reading stops once a field holds more than this many distinct items.
inline constexpr size_t kMaxPivotFieldItems = 100000;

// The first `limit` distinct item labels of source field `column`, in item
// order. Rows without a cell for the field are skipped.
std::vector<std::string> pivot_field_items(const model::Workbook& workbook, const PivotSource& source,
                                           size_t column, model::DateGroup group, size_t limit);

}  // namespace pivot
