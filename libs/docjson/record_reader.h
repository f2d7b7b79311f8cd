#pragma once

// The rules every record reader of the document text follows: a record is an
// object keyed by field name or an array of its field values in declaration
// order; fields are required, optional or defaulted; numbers must fit their
// kind; an enumeration is a bare name or an object with one key. Each rule
// raises the same texts wherever it applies.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docjson/names.h"
#include "docjson/text_reader.h"

namespace docjson {

enum class FieldRule : uint8_t { Required, Optional, Defaulted };

// What a record reader needs to know of its record besides the field readers.
struct RecordShape {
  NameTable fields;
  std::string_view description;  // "struct Sheet"
  std::span<const FieldRule> rules;
};

// Fails with "invalid type: {found}, expected {expected}", reading the value
// found (or stopping before its bracket) to describe it.
bool fail_invalid_type(TextReader& r, std::string_view expected);

bool read_bool(TextReader& r, bool& out);
bool read_text(TextReader& r, std::string& out);
bool read_u8(TextReader& r, uint8_t& out);
bool read_u16(TextReader& r, uint16_t& out);
bool read_u32(TextReader& r, uint32_t& out);
bool read_u64(TextReader& r, uint64_t& out);
bool read_usize(TextReader& r, uint64_t& out);
bool read_i16(TextReader& r, int16_t& out);
bool read_f32(TextReader& r, float& out);
bool read_f64(TextReader& r, double& out);
// Floats the writer leaves `null` when they are not finite read back as the
// field's default rather than refusing the document.
bool read_f32_or(TextReader& r, float& out, float if_null);
bool read_f64_or(TextReader& r, double& out, double if_null);

// `null` gives none; anything else goes to `inner`. `out` is a std::optional
// or a holder used like one.
bool read_null(TextReader& r, bool& was_null);
template <typename Optional, typename Inner>
bool read_optional(TextReader& r, Optional& out, Inner&& inner) {
  bool was_null;
  if (!read_null(r, was_null)) return false;
  if (was_null) {
    out.reset();
    return true;
  }
  typename Optional::value_type value{};
  if (!inner(r, value)) return false;
  out = std::move(value);
  return true;
}

// Separators of an array or object after `[`/`{`: false with an error, or
// true with `more` telling whether another element follows.
bool next_element(TextReader& r, bool first, bool& more);
bool next_member(TextReader& r, bool first, bool& more);

// A list: `element(r)` is called once per element.
template <typename Element>
bool read_list(TextReader& r, Element&& element) {
  const int c = r.peek();
  if (c != '[')
    return c < 0 ? r.fail_syntax("EOF while parsing a value") : fail_invalid_type(r, "a sequence");
  if (!r.open_bracket()) return false;
  bool more;
  for (bool first = true;; first = false) {
    if (!next_element(r, first, more)) return false;
    if (!more) break;
    if (!element(r)) return false;
  }
  r.close_bracket();
  return true;
}

// A list of texts, and a pair of two texts.
bool read_text_list(TextReader& r, std::vector<std::string>& out);
bool read_text_pair(TextReader& r, std::pair<std::string, std::string>& out);

// A pair or fixed array of exactly `n` elements; `element(r, k)` reads the kth.
bool read_fixed_start(TextReader& r, std::string_view description);
bool read_fixed_next(TextReader& r, size_t k, std::string_view description);
bool read_fixed_end(TextReader& r);
template <typename Element>
bool read_fixed(TextReader& r, size_t n, std::string_view description, Element&& element) {
  if (!read_fixed_start(r, description)) return false;
  for (size_t k = 0; k < n; ++k) {
    if (!read_fixed_next(r, k, description) || !element(r, k)) return false;
  }
  return read_fixed_end(r);
}

// A map's object: `entry(r, key)` reads the colon and the value of each key.
bool read_map_key(TextReader& r, std::string& key);
template <typename Entry>
bool read_map(TextReader& r, Entry&& entry) {
  const int c = r.peek();
  if (c != '{') return c < 0 ? r.fail_syntax("EOF while parsing a value") : fail_invalid_type(r, "a map");
  if (!r.open_bracket()) return false;
  std::string key;
  bool more;
  for (bool first = true;; first = false) {
    if (!next_member(r, first, more)) return false;
    if (!more) break;
    if (!read_map_key(r, key) || !r.expect_colon() || !entry(r, key)) return false;
  }
  r.close_bracket();
  return true;
}

// The record's fields in either form. `field(r, index)` reads the value of
// the field at `index` (the cursor on it) into the record; fields left out
// keep what the caller put there, which must be their defaults.
struct RecordCursor {
  uint64_t seen = 0;
  size_t elements = 0;
};
bool record_open(TextReader& r, const RecordShape& shape, bool& object_form);
// Object form: the next field's index, `fields.size()` at the end. Unknown
// keys are skipped here.
bool record_next_key(TextReader& r, const RecordShape& shape, RecordCursor& cursor, size_t& index);
bool record_close_object(TextReader& r, const RecordShape& shape, const RecordCursor& cursor);
// Array form: whether the field at `cursor.elements` has a value to read.
bool record_next_element(TextReader& r, const RecordShape& shape, RecordCursor& cursor, bool& more);
bool record_close_array(TextReader& r, const RecordShape& shape, RecordCursor& cursor);

template <typename Field>
bool read_record(TextReader& r, const RecordShape& shape, Field&& field) {
  bool object_form;
  if (!record_open(r, shape, object_form)) return false;
  RecordCursor cursor;
  if (object_form) {
    for (;;) {
      size_t index;
      if (!record_next_key(r, shape, cursor, index)) return false;
      if (index == shape.fields.size()) return record_close_object(r, shape, cursor);
      if (!field(r, index)) return false;
    }
  }
  for (;;) {
    bool more;
    if (!record_next_element(r, shape, cursor, more)) return false;
    if (!more) return record_close_array(r, shape, cursor);
    if (!field(r, cursor.elements - 1)) return false;
  }
}

// ---- Enumerations -------------------------------------------------------------
enum class VariantKind : uint8_t { Unit, Newtype, Tuple, Struct };

// The variant index of a name read where a variant's name stands.
bool read_variant_name(TextReader& r, NameTable names, size_t& index);

// A value of an enumeration in either form. `content(r, index)` reads the
// content of a variant that has one; the closing of the object is checked here.
template <typename Content>
bool read_variant(TextReader& r, NameTable names, std::span<const VariantKind> kinds, size_t& index,
                  Content&& content);
bool variant_open(TextReader& r, NameTable names, std::span<const VariantKind> kinds, size_t& index,
                  bool& tagged);
bool variant_unit_content(TextReader& r);
bool variant_close(TextReader& r);

template <typename Content>
bool read_variant(TextReader& r, NameTable names, std::span<const VariantKind> kinds, size_t& index,
                  Content&& content) {
  bool tagged;
  if (!variant_open(r, names, kinds, index, tagged)) return false;
  if (!tagged) return true;
  if (kinds.empty() || kinds[index] == VariantKind::Unit) {
    if (!variant_unit_content(r)) return false;
  } else if (!content(r, index)) {
    return false;
  }
  return variant_close(r);
}

// An enumeration whose variants carry nothing.
bool read_unit_variant(TextReader& r, NameTable names, size_t& index);

template <typename E, size_t N>
bool read_enum(TextReader& r, const std::array<std::string_view, N>& names, E& out) {
  size_t index;
  if (!read_unit_variant(r, names, index)) return false;
  out = static_cast<E>(index);
  return true;
}

}  // namespace docjson
