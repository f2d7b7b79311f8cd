/*
 * Reduces source cell values to the distinct items of a pivot field and puts those items in order.
 * Each value becomes a key, a one-character tag plus body text, which is hashed and looked up in
 * an open-addressing table; a miss builds the item and appends it. keys_, hashes_ and items_ run
 * in parallel by item index, while slots_ holds index + 1, with 0 for a free slot. Indices never
 * change once given, so ordering produces a separate list of indices and leaves the table alone.
 */
#include "pivot/pivot_items.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <random>

#include "core/cell_error.h"
#include "core/unicode_text.h"
#include "model/workbook.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "pivot/pivot_source_fields.h"

namespace pivot {

namespace {

constexpr std::string_view kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Room for the plain decimal form of any double: up to 309 integer digits,
// or "0." and 323 zeros before the digits of the smallest subnormals.
constexpr size_t kKeyBufferSize = 512;

// Drawn once per process, so hashes differ from run to run and must not be stored. Item indices
// don't depend on them, as they follow insertion order.
uint64_t process_seed() {
  static const uint64_t seed = [] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device()) ^ 0x243F6A8885A308D3ull;
  }();
  return seed;
}

// Folds the high half of the 128-bit product into the low half, because the table picks slots by
// the low bits alone.
inline uint64_t fold_multiply(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return uint64_t(product) ^ uint64_t(product >> 64);
}

// A source value reduced to what identifies its item. `body` points into the
// value's own text or into the caller's buffer.
struct ItemKeyParts {
  // The defaults already spell the blank key, tag 'b' with an empty body; the early return for
  // blanks relies on this.
  char tag = 'b';
  std::string_view body;
  const core::Value* value = nullptr;  // the value after unwrapping arrays; null for Empty
  // Set only when a grouping is asked for and the number converts to a date. Tag 'g' implies it is
  // present, and build_item dereferences it on that basis.
  std::optional<core::DateTimeParts> date;
  int64_t group_number = 0;
};

// Follows the first element through nested arrays, so {{5}} counts as 5. An empty array and an
// empty value both give null. The result points into the argument, which has to outlive it.
const core::Value* unwrap_array(const core::Value& value) {
  const core::Value* v = &value;
  while (v->is_array()) {
    const core::Array& array = v->as_array();
    if (array.data.empty()) return nullptr;
    v = &array.data.front();
  }
  return v->is_empty() ? nullptr : v;
}

int64_t date_group_number(model::DateGroup group, const core::DateTimeParts& date) {
  switch (group) {
    case model::DateGroup::Years:
      return date.year;
    case model::DateGroup::Quarters:
      // Integer division: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 = 2.
      return (date.month - 1) / 3 + 1;
    case model::DateGroup::Months:
      return date.month;
    case model::DateGroup::Days:
      // The year is left out, so the same day of different years shares one item. 31 January is
      // 131 and 3 February 203, which keeps calendar order.
      return int64_t(date.month) * 100 + date.day;
    case model::DateGroup::None:
      break;
  }
  return 0;
}

std::string date_group_label(model::DateGroup group, const core::DateTimeParts& date) {
  const std::string_view month = kMonthNames[(date.month - 1) % 12];
  switch (group) {
    case model::DateGroup::Years:
      return std::to_string(date.year);
    case model::DateGroup::Quarters:
      return "Qtr" + std::to_string((date.month - 1) / 3 + 1);
    case model::DateGroup::Months:
      return std::string(month);
    case model::DateGroup::Days:
      return std::to_string(date.day) + "-" + std::string(month);
    case model::DateGroup::None:
      break;
  }
  return std::string();
}

ItemKeyParts item_key_parts(core::DateSystem system, const core::Value& source, model::DateGroup group,
                            char (&buffer)[kKeyBufferSize]) {
  ItemKeyParts parts;
  parts.value = unwrap_array(source);
  if (parts.value == nullptr) return parts;  // the blank item: "b"
  const core::Value& v = *parts.value;
  switch (v.kind()) {
    case core::ValueKind::Number: {
      const double n = v.as_number();
      // Grouping touches numbers only. A number that yields no date falls through to a plain 'n'
      // item, so one grouped field can hold both kinds.
      if (group != model::DateGroup::None) parts.date = core::serial_to_datetime(core::is_1904(system), n);
      if (parts.date) {
        parts.tag = 'g';
        parts.group_number = date_group_number(group, *parts.date);
        const auto res = std::to_chars(buffer, buffer + kKeyBufferSize, parts.group_number);
        parts.body = std::string_view(buffer, size_t(res.ptr - buffer));
      } else {
        // The shortest plain decimal that reads back as n, so two numbers
        // share an item only when they are the same double.
        parts.tag = 'n';
        // Negative zero is written "-0" and is therefore a different item from 0.
        const auto res = std::to_chars(buffer, buffer + kKeyBufferSize, n, std::chars_format::fixed);
        parts.body =
            res.ec == std::errc() ? std::string_view(buffer, size_t(res.ptr - buffer)) : std::string_view();
      }
      break;
    }
    case core::ValueKind::Text:
      parts.tag = 't';
      // Text is keyed byte for byte, so "East" and "east" are two items. The tag keeps text "5"
      // (t5) apart from the number 5 (n5).
      parts.body = v.as_text();
      break;
    case core::ValueKind::Bool:
      parts.tag = 'l';
      parts.body = v.as_bool() ? "TRUE" : "FALSE";
      break;
    case core::ValueKind::Error:
      parts.tag = 'e';
      parts.body = core::error_display_text(v.as_error());
      break;
    case core::ValueKind::Empty:
    case core::ValueKind::Array:
      parts.value = nullptr;
      break;
  }
  return parts;
}

std::string lowercase_of(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

// Has to stay in step with the tags item_key_parts hands out: a tag without a case here would be
// built as the blank item.
PivotItem build_item(core::DateSystem system, const ItemKeyParts& parts, model::DateGroup group,
                     std::string_view format_code) {
  PivotItem item;
  switch (parts.tag) {
    case 'g':
      item.label = date_group_label(group, *parts.date);
      item.value = core::Value::text(std::string_view(item.label));
      // Sorting uses the group number rather than the label: 3-Feb (203) comes before 10-Feb
      // (210), which as text would be the other way round.
      item.sort_number = double(parts.group_number);
      item.item_class = PivotItemClass::Number;
      break;
    case 'n': {
      const double n = parts.value->as_number();
      // Different numbers may show the same label, as 1.2 and 1.4 do under format "0", yet they
      // remain separate items because the key holds the full number.
      item.label =
          numfmt::format_value(*parts.value, numfmt::cached_format(format_code), core::is_1904(system)).text;
      item.value = *parts.value;
      item.sort_number = n;
      item.numeric = true;
      item.item_class = PivotItemClass::Number;
      break;
    }
    case 't':
      item.label = std::string(parts.body);
      item.value = *parts.value;  // shares the source's text
      item.item_class = PivotItemClass::Text;
      break;
    case 'l':
      item.label = std::string(parts.body);
      item.value = *parts.value;
      item.sort_number = parts.value->as_bool() ? 1 : 0;
      item.item_class = PivotItemClass::Logical;
      break;
    case 'e':
      item.label = std::string(parts.body);
      item.value = *parts.value;
      item.item_class = PivotItemClass::Error;
      break;
    default:
      item.label = std::string(kPivotBlankLabel);
      item.value = core::Value::text(kPivotBlankLabel);
      item.item_class = PivotItemClass::Blank;
      break;
  }
  item.label_lower = lowercase_of(item.label);
  return item;
}

// Maps a double onto a signed integer whose order is the IEEE total order:
// -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
int64_t total_order_key(double x) {
  // Flipping all but the sign bit of a negative makes larger magnitudes smaller: -0 becomes -1,
  // just below +0 at 0. Comparing doubles with < would give NaN no consistent place, which sorting
  // requires.
  const int64_t bits = std::bit_cast<int64_t>(x);
  return bits < 0 ? bits ^ INT64_MAX : bits;
}

}  // namespace

uint64_t pivot_item_key_hash(char tag, std::string_view body) {
  // The length goes into the state because the last partial word is padded with zeros; without it
  // "a" and "a" followed by a zero byte would feed in the same word.
  uint64_t h = process_seed() ^ (uint64_t(uint8_t(tag)) << 56) ^ uint64_t(body.size());
  const char* p = body.data();
  size_t n = body.size();
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = fold_multiply(h ^ word, 0x9E3779B97F4A7C15ull);
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, n);
    h = fold_multiply(h ^ word, 0xC2B2AE3D27D4EB4Full);
  }
  return fold_multiply(h, 0xFF51AFD7ED558CCDull);
}

// Linear probing that ends at the first free slot; append guarantees there is one. The stored hash
// is compared first, so key text is read only on a full hash match.
std::optional<uint32_t> PivotItemTable::find(char tag, std::string_view body, uint64_t hash) const {
  if (slots_.empty()) return std::nullopt;
  const size_t mask = slots_.size() - 1;
  for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
    const uint32_t slot = slots_[at];
    if (slot == 0) return std::nullopt;
    const uint32_t index = slot - 1;
    if (hashes_[index] != hash) continue;
    const std::string& key = keys_[index];
    if (key.size() == body.size() + 1 && key[0] == tag && std::string_view(key).substr(1) == body)
      return index;
  }
}

std::optional<uint32_t> PivotItemTable::find(std::string_view key) const {
  if (key.empty()) return std::nullopt;
  const std::string_view body = key.substr(1);
  return find(key[0], body, pivot_item_key_hash(key[0], body));
}

// Capacity starts at 16 and doubles, staying a power of two as the masks require. Slots are
// refilled from the stored hashes, so no key is hashed again.
void PivotItemTable::grow() {
  const size_t capacity = slots_.empty() ? 16 : slots_.size() * 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (uint32_t index = 0; index < hashes_.size(); ++index) {
    size_t at = size_t(hashes_[index]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = index + 1;
  }
}

// Doesn't look for duplicates: the caller must first have missed with find, using the same hash.
// 16 slots take 8 items; the ninth (18 > 16) grows the table to 32 before anything is pushed, so
// grow sees only the older items.
uint32_t PivotItemTable::append(char tag, std::string_view body, uint64_t hash, PivotItem item) {
  // Keep the table at most half full so that probes stay short.
  if ((items_.size() + 1) * 2 > slots_.size()) grow();
  const uint32_t index = uint32_t(items_.size());
  std::string key;
  key.reserve(body.size() + 1);
  key.push_back(tag);
  key.append(body);
  keys_.push_back(std::move(key));
  hashes_.push_back(hash);
  items_.push_back(std::move(item));
  const size_t mask = slots_.size() - 1;
  size_t at = size_t(hash) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = index + 1;
  return index;
}

// An item already under the key wins and the one passed in is dropped. An empty key is treated as
// the blank item's.
uint32_t PivotItemTable::insert(KeyedPivotItem keyed) {
  if (keyed.key.empty()) keyed.key = "b";
  const char tag = keyed.key[0];
  const std::string_view body = std::string_view(keyed.key).substr(1);
  const uint64_t hash = pivot_item_key_hash(tag, body);
  if (const auto found = find(tag, body, hash)) return *found;
  return append(tag, body, hash, std::move(keyed.item));
}

// Feed one table with a single grouping and format: key g3 is March under Months but the third
// quarter under Quarters, and a later call with another format leaves the existing label as it
// was.
uint32_t intern_pivot_item(PivotItemTable& table, core::DateSystem system, const core::Value& value,
                           model::DateGroup group, std::string_view format_code, uint64_t first_seen) {
  // The key alone decides; the label is formatted only for a new item.
  char buffer[kKeyBufferSize];
  const ItemKeyParts parts = item_key_parts(system, value, group, buffer);
  const uint64_t hash = pivot_item_key_hash(parts.tag, parts.body);
  if (const auto found = table.find(parts.tag, parts.body, hash)) return *found;
  PivotItem item = build_item(system, parts, group, format_code);
  item.first_seen = first_seen;
  return table.append(parts.tag, parts.body, hash, std::move(item));
}

std::string_view pivot_value_format(std::span<const std::string> formats, size_t index) {
  return index < formats.size() ? std::string_view(formats[index]) : std::string_view("General");
}

// Compares class, then sort number, then lower-cased label. A result of 0 doesn't mean the same
// item: "East" and "east" tie.
int compare_pivot_items(const PivotItem& a, const PivotItem& b) {
  if (a.item_class != b.item_class) return a.item_class < b.item_class ? -1 : 1;
  const int64_t x = total_order_key(a.sort_number);
  const int64_t y = total_order_key(b.sort_number);
  if (x != y) return x < y ? -1 : 1;
  const int c = a.label_lower.compare(b.label_lower);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<uint32_t> pivot_items_in_order(const PivotItemTable& table) {
  std::vector<uint32_t> order(table.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stability leaves tied items in the order they were added.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return compare_pivot_items(table[a], table[b]) < 0; });
  return order;
}

std::vector<std::string> pivot_field_items(const model::Workbook& workbook, const PivotSource& source,
                                           size_t column, model::DateGroup group, size_t limit) {
  PivotItemTable table;
  const std::string_view format = pivot_value_format(source.formats, column);
  for (size_t row = 0; row < source.rows.size(); ++row) {
    const std::vector<core::Value>& values = source.rows[row];
    // A row too short to reach the column adds nothing, not even a blank item.
    if (column >= values.size()) continue;
    intern_pivot_item(table, workbook.date_system, values[column], group, format, row);
    // Checked after the insert, so the table can end one item over the maximum; rows after that
    // are not read.
    if (table.size() > kMaxPivotFieldItems) break;
  }
  const std::vector<uint32_t> order = pivot_items_in_order(table);
  std::vector<std::string> labels;
  labels.reserve(std::min(limit, order.size()));
  // The limit cuts the sorted list, so the lowest items are kept rather than the first seen.
  // Labels can repeat where distinct items share one.
  for (size_t i = 0; i < order.size() && i < limit; ++i) labels.push_back(table[order[i]].label);
  return labels;
}

}  // namespace pivot
