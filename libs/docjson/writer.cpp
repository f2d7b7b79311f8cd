/*
 * Produces JSON text in two forms. The field and list writers drive a shared JsonWriter, where a
 * key must be followed by exactly one value and an array item must be announced with element()
 * before it is written. An empty optional therefore writes null after its key. The compact writers
 * append straight to a string, with CompactObject tracking the commas and write_compact_json_value
 * calling itself for nested values.
 */
#include "docjson/writer.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace docjson {

void write_json_u8_field(JsonWriter& w, std::string_view key, uint8_t n) { write_json_u64_field(w, key, n); }
void write_json_u16_field(JsonWriter& w, std::string_view key, uint16_t n) {
  write_json_u64_field(w, key, n);
}
void write_json_u32_field(JsonWriter& w, std::string_view key, uint32_t n) {
  write_json_u64_field(w, key, n);
}

// Goes through the signed writer: converted to uint64_t like the unsigned fields, -5 would become
// 18446744073709551611.
void write_json_i16_field(JsonWriter& w, std::string_view key, int16_t n) {
  w.key(key);
  w.i64(n);
}

// Stays a float up to the writer. Widened to double, 0.1f is 0.10000000149011612, and those extra
// digits could reach the text.
void write_json_f32_field(JsonWriter& w, std::string_view key, float x) {
  w.key(key);
  w.f32(x);
}

void write_optional_string_field(JsonWriter& w, std::string_view key,
                                 const std::optional<std::string>& text) {
  w.key(key);
  if (text) {
    w.string(*text);
  } else {
    w.null();
  }
}

void write_optional_u32_field(JsonWriter& w, std::string_view key, std::optional<uint32_t> n) {
  w.key(key);
  if (n) {
    w.u64(*n);
  } else {
    w.null();
  }
}

void write_optional_u64_field(JsonWriter& w, std::string_view key, std::optional<uint64_t> n) {
  w.key(key);
  if (n) {
    w.u64(*n);
  } else {
    w.null();
  }
}

void write_optional_f32_field(JsonWriter& w, std::string_view key, std::optional<float> x) {
  w.key(key);
  if (x) {
    w.f32(*x);
  } else {
    w.null();
  }
}

void write_optional_f64_field(JsonWriter& w, std::string_view key, std::optional<double> x) {
  w.key(key);
  if (x) {
    w.f64(*x);
  } else {
    w.null();
  }
}

void open_variant(JsonWriter& w, std::string_view variant) {
  w.begin_object();
  w.key(variant);
}

// Bypasses w.key(), which takes text: element() places the separator, then the quoted digits go
// directly into the buffer. Digits need no escaping.
void write_json_u32_map_key(JsonWriter& w, uint32_t key) {
  w.element();
  std::string& out = w.output();
  // The largest uint32_t, 4294967295, has 10 digits, so to_chars cannot run out of room; its end
  // pointer bounds the append, so no terminator is needed.
  char buf[12];
  out += '"';
  out.append(buf, std::to_chars(buf, buf + sizeof buf, key).ptr);
  out += '"';
}

void write_json_string_list(JsonWriter& w, std::span<const std::string> texts) {
  w.begin_array();
  for (const std::string& text : texts) {
    w.element();
    w.string(text);
  }
  w.end_array();
}

void write_json_string_pair(JsonWriter& w, const StringPair& pair) {
  w.begin_array();
  w.element();
  w.string(pair.first);
  w.element();
  w.string(pair.second);
  w.end_array();
}

void write_json_string_pair_list(JsonWriter& w, std::span<const StringPair> pairs) {
  w.begin_array();
  for (const StringPair& pair : pairs) {
    // element() belongs to the outer array; write_json_string_pair then opens an inner array and
    // announces its own two items.
    w.element();
    write_json_string_pair(w, pair);
  }
  w.end_array();
}

void write_json_u32_list(JsonWriter& w, std::span<const uint32_t> numbers) {
  w.begin_array();
  for (uint32_t n : numbers) {
    w.element();
    w.u64(n);
  }
  w.end_array();
}

void write_optional_u32_pair_field(JsonWriter& w, std::string_view key,
                                   const std::optional<std::pair<uint32_t, uint32_t>>& pair) {
  w.key(key);
  if (!pair) {
    w.null();
    return;
  }
  w.begin_array();
  w.element();
  w.u64(pair->first);
  w.element();
  w.u64(pair->second);
  w.end_array();
}

// ---- Compact form ----

void CompactObject::key(std::string_view name) {
  // The comma goes before every member except the first, so members a and b give {"a":1,"b":2}
  // with no trailing comma to remove.
  if (has_member_) out_ += ',';
  has_member_ = true;
  core::append_json_string(out_, name);
  out_ += ':';
}

void write_compact_json_string_field(CompactObject& object, std::string_view key, std::string_view text) {
  object.key(key);
  core::append_json_string(object.output(), text);
}

void write_compact_json_list_field(CompactObject& object, std::string_view key,
                                   std::span<const nlohmann::json> values) {
  object.key(key);
  std::string& out = object.output();
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    write_compact_json_value(out, values[i]);
  }
  out += ']';
}

void write_compact_json_value(std::string& out, const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  // Holds the longest 64-bit integers: -9223372036854775808 and 18446744073709551615 both take 20
  // characters.
  char buf[24];
  switch (value.type()) {
    case Type::string:
      core::append_json_string(out, value.get_ref<const std::string&>());
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::number_integer:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, value.get<int64_t>()).ptr);
      return;
    // Kept apart from the signed case because values above 9223372036854775807 do not fit int64_t.
    case Type::number_unsigned:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, value.get<uint64_t>()).ptr);
      return;
    case Type::number_float:
      core::append_json_f64(out, value.get<double>());
      return;
    case Type::array: {
      out += '[';
      bool first = true;
      for (const nlohmann::json& element : value) {
        if (!first) out += ',';
        first = false;
        write_compact_json_value(out, element);
      }
      out += ']';
      return;
    }
    case Type::object: {
      CompactObject object(out);
      for (auto it = value.begin(); it != value.end(); ++it) {
        object.key(it.key());
        write_compact_json_value(out, it.value());
      }
      // CompactObject has no destructor that writes the brace, so close() must be called once,
      // after the last member.
      object.close();
      return;
    }
    // Takes JSON null and also the library's binary and discarded kinds, so a value is always
    // written and the text around it stays well formed.
    default:
      out += "null";
  }
}

}  // namespace docjson
