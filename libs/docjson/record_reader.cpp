/*
 * Pulls typed values, lists, records and enumerations straight from document text through a
 * TextReader, without building a JSON tree. The scalar readers peek at the next character, and a
 * value of the wrong kind goes to fail_invalid_type, which words the error. The record_* and
 * variant_* functions are the steps that the read_record and read_variant templates run in a fixed
 * order: open, then each field or the content, then close. A RecordCursor carries the progress
 * between a record's steps, and a false result ends the whole read.
 */
#include "docjson/record_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "docjson/read_errors.h"

namespace docjson {

namespace {

// Takes an int because peek gives a negative value at the end of the text.
bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

std::string describe_number(const JsonNumber& n) {
  switch (n.kind) {
    case JsonNumber::Kind::Unsigned:
      return "integer `" + std::to_string(n.u) + "`";
    case JsonNumber::Kind::Signed:
      return "integer `" + std::to_string(n.i) + "`";
    case JsonNumber::Kind::Float:
      break;
  }
  return describe_float(n.f);
}

// An integer within [min, max]; `description` names the kind ("u8").
bool read_integer(TextReader& r, int64_t min, uint64_t max, std::string_view description, uint64_t& u,
                  int64_t& i) {
  if (!starts_number(r.peek())) return fail_invalid_type(r, description);
  JsonNumber n;
  if (!r.read_number(n)) return false;
  if (n.kind == JsonNumber::Kind::Float)
    return r.fail_consumed("invalid type: " + describe_number(n) + ", expected " + std::string(description));
  // An Unsigned number is held only against max and a Signed one only against min, which relies on
  // Signed being used for negative numbers. For u8, 300 exceeds 255 and -1 is below 0; both are an
  // invalid value, while a Float is an invalid type.
  const bool fits = n.kind == JsonNumber::Kind::Unsigned ? n.u <= max : n.i >= min;
  if (!fits)
    return r.fail_consumed("invalid value: " + describe_number(n) + ", expected " + std::string(description));
  // Both forms are filled whatever the kind. A caller must use the one that can hold its whole
  // range: read_unsigned takes u, read_i16 takes i.
  u = n.kind == JsonNumber::Kind::Unsigned ? n.u : uint64_t(n.i);
  i = n.kind == JsonNumber::Kind::Unsigned ? int64_t(n.u) : n.i;
  return true;
}

template <typename T>
bool read_unsigned(TextReader& r, std::string_view description, T& out) {
  uint64_t u;
  int64_t i;
  if (!read_integer(r, 0, std::numeric_limits<T>::max(), description, u, i)) return false;
  // The cast loses nothing, since read_integer has already refused anything below 0 or above T's
  // maximum.
  out = T(u);
  return true;
}

bool read_double(TextReader& r, std::string_view description, double& out, size_t& start) {
  if (!starts_number(r.peek())) return fail_invalid_type(r, description);
  // Taken after the peek and before the digits are consumed, so that read_f32 can go over the same
  // digits again.
  start = r.offset();
  JsonNumber n;
  if (!r.read_number(n)) return false;
  out = n.kind == JsonNumber::Kind::Float      ? n.f
        : n.kind == JsonNumber::Kind::Unsigned ? double(n.u)
                                               : double(n.i);
  return true;
}

std::string length_description(const RecordShape& shape) {
  // Gives for example "struct Sheet with 3 elements"; the count is of all fields, including those
  // that may be left out.
  const size_t n = shape.fields.size();
  return std::string(shape.description) + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

// After the last element an array must close.
bool close_full_array(TextReader& r) {
  const int c = r.peek();
  if (c == ']') {
    r.close_bracket();
    return true;
  }
  if (c < 0) return r.fail_syntax("EOF while parsing a list");
  // The comma is stepped over only to choose the message: for a pair, `["a","b",]` has a trailing
  // comma and `["a","b","c"]` has trailing characters. Both are refused.
  if (c == ',') {
    r.advance();
    if (r.peek() == ']') return r.fail_syntax("trailing comma");
  }
  return r.fail_syntax("trailing characters");
}

}  // namespace

// Scalars are read in full before they are reported, so a malformed one such as `trux` fails with
// its own reading error instead of as a wrong type. A map or sequence is named from its bracket
// alone, which stays unread.
bool fail_invalid_type(TextReader& r, std::string_view expected) {
  const int c = r.peek();
  std::string found;
  switch (c) {
    case -1:
      return r.fail_syntax("EOF while parsing a value");
    case '{':
      return r.fail_consumed("invalid type: map, expected " + std::string(expected));
    case '[':
      return r.fail_consumed("invalid type: sequence, expected " + std::string(expected));
    case '"': {
      std::string text;
      if (!r.read_string(text)) return false;
      found = describe_string(text);
      break;
    }
    case 't':
      if (!r.read_literal("true")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      if (!r.read_literal("false")) return false;
      found = "boolean `false`";
      break;
    case 'n':
      if (!r.read_literal("null")) return false;
      found = "null";
      break;
    default: {
      if (!starts_number(c)) return r.fail_syntax("expected value");
      JsonNumber n;
      if (!r.read_number(n)) return false;
      found = describe_number(n);
    }
  }
  return r.fail_consumed("invalid type: " + found + ", expected " + std::string(expected));
}

bool read_bool(TextReader& r, bool& out) {
  const int c = r.peek();
  // The output is set before the literal is checked, so it may have changed even when the result
  // is false.
  if (c == 't') return out = true, r.read_literal("true");
  if (c == 'f') return out = false, r.read_literal("false");
  return fail_invalid_type(r, "a boolean");
}

bool read_text(TextReader& r, std::string& out) {
  if (r.peek() != '"') return fail_invalid_type(r, "a string");
  // The text's size is charged to the reader after reading; a refused charge fails the read
  // although `out` is already filled.
  return r.read_string(out) && r.charge(out.size());
}

bool read_u8(TextReader& r, uint8_t& out) { return read_unsigned(r, "u8", out); }
bool read_u16(TextReader& r, uint16_t& out) { return read_unsigned(r, "u16", out); }
bool read_u32(TextReader& r, uint32_t& out) { return read_unsigned(r, "u32", out); }
bool read_u64(TextReader& r, uint64_t& out) { return read_unsigned(r, "u64", out); }
bool read_usize(TextReader& r, uint64_t& out) { return read_unsigned(r, "usize", out); }

bool read_i16(TextReader& r, int16_t& out) {
  uint64_t u;
  int64_t i;
  // The range is asymmetric: -32768 passes through the Signed check and 32767 through the Unsigned
  // one.
  if (!read_integer(r, -32768, 32767, "i16", u, i)) return false;
  out = int16_t(i);
  return true;
}

bool read_f64(TextReader& r, double& out) {
  size_t start;
  return read_double(r, "f64", out, start);
}

bool read_f32(TextReader& r, float& out) {
  size_t start;
  double wide;
  if (!read_double(r, "f32", wide, start)) return false;
  // Rounded once, from the digits, not through the 64-bit value.
  const std::string_view digits = r.text().substr(start, r.offset() - start);
  // from_chars leaves `out` untouched when the digits are outside float's range, as with 1e-50;
  // the 64-bit value is then narrowed instead.
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (result.ec != std::errc()) out = float(wide);
  return true;
}

bool read_f32_or(TextReader& r, float& out, float if_null) {
  // Only null starts with `n`, so one character decides; any other value goes through the ordinary
  // reader with its usual errors.
  if (r.peek() == 'n') return out = if_null, r.read_literal("null");
  return read_f32(r, out);
}

bool read_f64_or(TextReader& r, double& out, double if_null) {
  if (r.peek() == 'n') return out = if_null, r.read_literal("null");
  return read_f64(r, out);
}

bool read_null(TextReader& r, bool& was_null) {
  // When the value is not null nothing is consumed, and the caller reads it from the same place.
  was_null = r.peek() == 'n';
  return !was_null || r.read_literal("null");
}

// The closing bracket is seen but left unread, so the caller must close it when `more` is false.
// `first` must be true for the first element only: that one has no comma before it, while later
// ones need a comma with a value after it.
bool next_element(TextReader& r, bool first, bool& more) {
  int c = r.peek();
  more = c != ']';
  if (!more) return true;
  if (c < 0) return r.fail_syntax("EOF while parsing a list");
  if (first) return true;
  if (c != ',') return r.fail_syntax("expected `,` or `]`");
  r.advance();
  c = r.peek();
  if (c < 0) return r.fail_syntax("EOF while parsing a value");
  if (c == ']') return r.fail_syntax("trailing comma");
  return true;
}

// Works as next_element does, and also makes sure that a quote comes next, so the caller can read
// the key as a string at once.
bool next_member(TextReader& r, bool first, bool& more) {
  int c = r.peek();
  more = c != '}';
  if (!more) return true;
  if (c < 0) return r.fail_syntax("EOF while parsing an object");
  if (!first) {
    if (c != ',') return r.fail_syntax("expected `,` or `}`");
    r.advance();
    c = r.peek();
    if (c < 0) return r.fail_syntax("EOF while parsing a value");
    if (c == '}') return r.fail_syntax("trailing comma");
  }
  if (c != '"') return r.fail_syntax("key must be a string");
  return true;
}

bool read_map_key(TextReader& r, std::string& key) { return r.read_string(key) && r.charge(key.size()); }

bool read_text_list(TextReader& r, std::vector<std::string>& out) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    // Charged before the list grows, so a refused charge adds no element. The slot is charged here
    // and the characters in read_text.
    if (!r.charge(sizeof(std::string))) return false;
    out.emplace_back();
    return read_text(r, out.back());
  });
}

bool read_text_pair(TextReader& r, std::pair<std::string, std::string>& out) {
  return read_fixed(r, 2, "a tuple of size 2",
                    [&](TextReader& r, size_t k) { return read_text(r, k == 0 ? out.first : out.second); });
}

bool read_fixed_start(TextReader& r, std::string_view description) {
  const int c = r.peek();
  if (c != '[') return fail_invalid_type(r, description);
  return r.open_bracket();
}

bool read_fixed_next(TextReader& r, size_t k, std::string_view description) {
  bool more;
  // Index 0 stands for the first element, so k must start at 0 and rise by one per call.
  if (!next_element(r, k == 0, more)) return false;
  if (more) return true;
  // The array ended early: `["a"]` read as a pair closes at k = 1 and gives "invalid length 1,
  // expected a tuple of size 2".
  r.close_bracket();
  return r.fail_consumed("invalid length " + std::to_string(k) + ", expected " + std::string(description));
}

bool read_fixed_end(TextReader& r) { return close_full_array(r); }

bool record_open(TextReader& r, const RecordShape& shape, bool& object_form) {
  const int c = r.peek();
  object_form = c == '{';
  if (c == '{' || c == '[') return r.open_bracket();
  return fail_invalid_type(r, shape.description);
}

// On success the reader stands after the colon, ready for the field's value, or before the closing
// brace when index equals the number of fields.
bool record_next_key(TextReader& r, const RecordShape& shape, RecordCursor& cursor, size_t& index) {
  std::string key;
  for (;;) {
    bool more;
    // `elements` counts unknown keys as well, since a comma is due after any earlier member, known
    // or not.
    if (!next_member(r, cursor.elements == 0, more)) return false;
    if (!more) {
      index = shape.fields.size();
      return true;
    }
    ++cursor.elements;
    if (!r.read_string(key)) return false;
    const size_t found = field_index(shape.fields, key);
    if (found == shape.fields.size()) {
      // The colon is still unread at this point. Unknown keys never reach the duplicate check and
      // may repeat.
      if (!r.skip_member_value()) return false;
      continue;
    }
    // One bit per field in a 64-bit mask, so a record can have at most 64 fields. Field 3 uses bit
    // value 8.
    const uint64_t bit = uint64_t(1) << found;
    if (cursor.seen & bit) {
      r.skip_whitespace();
      return r.fail_consumed("duplicate field `" + key + "`");
    }
    cursor.seen |= bit;
    index = found;
    return r.expect_colon();
  }
}

// Only Required fields have to be present here; Optional and Defaulted ones keep what the caller
// put in the record.
bool record_close_object(TextReader& r, const RecordShape& shape, const RecordCursor& cursor) {
  r.close_bracket();
  for (size_t i = 0; i < shape.fields.size(); ++i) {
    if (!(cursor.seen & (uint64_t(1) << i)) && shape.rules[i] == FieldRule::Required)
      return r.fail_consumed("missing field `" + std::string(shape.fields[i]) + "`");
  }
  return true;
}

bool record_next_element(TextReader& r, const RecordShape& shape, RecordCursor& cursor, bool& more) {
  // With all fields read, the separator is left alone, and record_close_array checks that the
  // array really ends.
  if (cursor.elements == shape.fields.size()) {
    more = false;
    return true;
  }
  if (!next_element(r, cursor.elements == 0, more)) return false;
  // Counted before the value is read, which is why read_record passes `elements - 1` as the field
  // index.
  if (more) ++cursor.elements;
  return true;
}

// A short array has its unread `]` closed here, after which the fields left over are checked.
bool record_close_array(TextReader& r, const RecordShape& shape, RecordCursor& cursor) {
  if (cursor.elements == shape.fields.size()) return close_full_array(r);
  r.close_bracket();
  for (size_t i = cursor.elements; i < shape.fields.size(); ++i) {
    // Stricter than the object form: an Optional field must be written in an array, as null if
    // need be, and only Defaulted ones may be missing. With four fields, the third Optional, an
    // array of two fails with "invalid length 2".
    if (shape.rules[i] != FieldRule::Defaulted)
      return r.fail_consumed("invalid length " + std::to_string(i) + ", expected " +
                             length_description(shape));
  }
  return true;
}

bool read_variant_name(TextReader& r, NameTable names, size_t& index) {
  if (r.peek() != '"') return fail_invalid_type(r, "variant identifier");
  std::string name;
  if (!r.read_string(name)) return false;
  const size_t found = field_index(names, name);
  // field_index returns the table's size for a name it does not find.
  if (found == names.size()) return r.fail_consumed(unknown_variant(name, names).message);
  index = found;
  return true;
}

// A bare name is complete once read, and `tagged` stays false. For the object form the function
// stops after the key's colon, leaving the content and the closing brace to variant_unit_content
// or the content reader, and to variant_close.
bool variant_open(TextReader& r, NameTable names, std::span<const VariantKind> kinds, size_t& index,
                  bool& tagged) {
  int c = r.peek();
  tagged = c == '{';
  if (c == '"') {
    if (!read_variant_name(r, names, index)) return false;
    // An empty `kinds` means that no variant carries content; otherwise it needs one entry per
    // name, as it is indexed by the name's position.
    const VariantKind kind = kinds.empty() ? VariantKind::Unit : kinds[index];
    switch (kind) {
      case VariantKind::Unit:
        return true;
      case VariantKind::Newtype:
        // A bare name has no place for content, so variants that need some are refused here.
        return r.fail_consumed("invalid type: unit variant, expected newtype variant");
      case VariantKind::Tuple:
        return r.fail_consumed("invalid type: unit variant, expected tuple variant");
      case VariantKind::Struct:
        return r.fail_consumed("invalid type: unit variant, expected struct variant");
    }
  }
  if (c < 0) return r.fail_syntax("EOF while parsing a value");
  if (c != '{') return r.fail_syntax("expected value");
  if (!r.open_bracket()) return false;
  c = r.peek();
  if (c < 0) return r.fail_syntax("EOF while parsing an object");
  if (c == '}') return r.fail_syntax("expected value");
  if (c != '"') return r.fail_syntax("key must be a string");
  return read_variant_name(r, names, index) && r.expect_colon();
}

bool variant_unit_content(TextReader& r) {
  const int c = r.peek();
  // In the object form a variant without content is written with null, as in `{"A":null}`.
  if (c == 'n') return r.read_literal("null");
  return fail_invalid_type(r, "unit");
}

bool variant_close(TextReader& r) {
  const int c = r.peek();
  if (c == '}') {
    r.close_bracket();
    return true;
  }
  // A second key after the content is refused too, since the object may hold just one.
  return r.fail_syntax(c < 0 ? "EOF while parsing an object" : "expected value");
}

bool read_unit_variant(TextReader& r, NameTable names, size_t& index) {
  // The empty kinds make every variant a unit, so the content callback is never called.
  return read_variant(r, names, {}, index, [](TextReader&, size_t) { return true; });
}

}  // namespace docjson
