#pragma once

// The field writers every record writer of the document format writes its
// members with, on top of the indenting writer: each writes the separator,
// the indentation, the quoted key, ": " and the value. Optional values write
// null for none; the records that leave a member out instead test for it
// themselves. The compact writers serve the scenario list, which must hold no
// white space outside its strings.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/json_writer.h"
#include "core/value_json.h"
#include "docjson/names.h"

namespace docjson {

using core::JsonWriter;
using core::write_json_bool_field;
using core::write_json_f64_field;
using core::write_json_string_field;
using core::write_json_tag_field;
using core::write_json_u64_field;

using StringPair = std::pair<std::string, std::string>;

void write_json_u8_field(JsonWriter& w, std::string_view key, uint8_t n);
void write_json_u16_field(JsonWriter& w, std::string_view key, uint16_t n);
void write_json_u32_field(JsonWriter& w, std::string_view key, uint32_t n);
void write_json_i16_field(JsonWriter& w, std::string_view key, int16_t n);
void write_json_f32_field(JsonWriter& w, std::string_view key, float x);

void write_optional_string_field(JsonWriter& w, std::string_view key, const std::optional<std::string>& text);
// The value as `serialize(value, w)` writes it, or null.
template <typename T, typename Serialize>
void write_optional_record_field(JsonWriter& w, std::string_view key, const std::optional<T>& value,
                                 Serialize&& serialize) {
  w.key(key);
  if (value) {
    serialize(*value, w);
  } else {
    w.null();
  }
}
void write_optional_u32_field(JsonWriter& w, std::string_view key, std::optional<uint32_t> n);
void write_optional_u64_field(JsonWriter& w, std::string_view key, std::optional<uint64_t> n);
void write_optional_f32_field(JsonWriter& w, std::string_view key, std::optional<float> x);
void write_optional_f64_field(JsonWriter& w, std::string_view key, std::optional<double> x);

// An enumeration variant without data, as its name.
template <typename E, size_t N>
void write_json_variant_field(JsonWriter& w, std::string_view key,
                              const std::array<std::string_view, N>& names, E value) {
  write_json_tag_field(w, key, variant_name(names, value));
}
template <typename E, size_t N>
void write_optional_variant_field(JsonWriter& w, std::string_view key,
                                  const std::array<std::string_view, N>& names,
                                  const std::optional<E>& value) {
  w.key(key);
  if (value) {
    w.string(variant_name(names, *value));
  } else {
    w.null();
  }
}

// Opens the one-member object of a variant with data; the caller writes the
// value and closes the object.
void open_variant(JsonWriter& w, std::string_view variant);

// The separator, the indentation and an unsigned key in quotes ("12"); the
// caller writes ": " and the value.
void write_json_u32_map_key(JsonWriter& w, uint32_t key);

// Arrays of texts: ["a", "b"], ["a", "b"] for a pair, [["a", "b"], ...].
void write_json_string_list(JsonWriter& w, std::span<const std::string> texts);
void write_json_string_pair(JsonWriter& w, const StringPair& pair);
void write_json_string_pair_list(JsonWriter& w, std::span<const StringPair> pairs);
void write_json_u32_list(JsonWriter& w, std::span<const uint32_t> numbers);
// [a, b] of two unsigned integers, or null.
void write_optional_u32_pair_field(JsonWriter& w, std::string_view key,
                                   const std::optional<std::pair<uint32_t, uint32_t>>& pair);

// Writes every element of a list through `write` as an array, "[]" when empty.
template <typename T, typename Write>
void write_json_list(JsonWriter& w, std::span<const T> items, Write&& write) {
  w.begin_array();
  for (const T& item : items) {
    w.element();
    write(item, w);
  }
  w.end_array();
}
template <typename T, typename Write>
void write_json_list_field(JsonWriter& w, std::string_view key, const std::vector<T>& items, Write&& write) {
  w.key(key);
  write_json_list(w, std::span<const T>(items), write);
}

// ---- Compact form ---------------------------------------------------------------
// Member state of one compact object: "{" is written on construction.
class CompactObject {
 public:
  explicit CompactObject(std::string& out) : out_(out) { out_ += '{'; }
  void key(std::string_view name);
  void close() { out_ += '}'; }
  std::string& output() { return out_; }

 private:
  std::string& out_;
  bool has_member_ = false;
};

void write_compact_json_string_field(CompactObject& object, std::string_view key, std::string_view text);
// A list of free JSON values; numbers take the document's number forms.
void write_compact_json_list_field(CompactObject& object, std::string_view key,
                                   std::span<const nlohmann::json> values);
// One free JSON value without any white space.
void write_compact_json_value(std::string& out, const nlohmann::json& value);

}  // namespace docjson
