#pragma once

// JSON forms of values, errors, arrays, date systems and references in the
// native document format.
//   value       {"t": "Number", "v": 1.5}   (no "v" for Empty)
//   error       "Div0"                      (the variant name)
//   array       {"rows": 1, "cols": 2, "data": [value, ...]}
//   date system "D1900" | "D1904"
//   cell        {"row": 0, "col": 0}        range {"start": cell, "end": cell}
// Writers append to a JsonWriter; readers take a parsed JSON value and fail
// with a message that names what was wrong.

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "core/cell_ref.h"
#include "core/date_serial.h"
#include "core/result.h"
#include "core/value.h"

namespace core {

class JsonWriter;

// ---- Names -------------------------------------------------------------------
std::string_view value_kind_name(ValueKind kind);
std::string_view cell_error_name(CellError error);
// Exact, case-sensitive look-ups of those names.
Result<ValueKind> value_variant_from_name(std::string_view name);
Result<CellError> cell_error_from_name(std::string_view name);

// ---- Writing -------------------------------------------------------------------
// Each writes one JSON value where the writer stands (after key() or element()).
void value_serialize(JsonWriter& w, const Value& value);
void cell_error_serialize(JsonWriter& w, CellError error);
void array_serialize(JsonWriter& w, const Array& array);
void cell_ref_serialize(JsonWriter& w, CellRef cell);
void range_ref_serialize(JsonWriter& w, const RangeRef& range);

// Members of an open object: key and value.
void write_json_f64_field(JsonWriter& w, std::string_view key, double x);
void write_json_u64_field(JsonWriter& w, std::string_view key, uint64_t n);
void write_json_bool_field(JsonWriter& w, std::string_view key, bool b);
void write_json_string_field(JsonWriter& w, std::string_view key, std::string_view text);
void write_json_tag_field(JsonWriter& w, std::string_view key, std::string_view variant_name);
void write_json_error_field(JsonWriter& w, std::string_view key, CellError error);
void serialize_array_field(JsonWriter& w, std::string_view key, const Array& array);
void write_json_value_list_field(JsonWriter& w, std::string_view key, const std::vector<Value>& values);

// ---- Reading -------------------------------------------------------------------
// A value from its object form (members in any order, unknown ones skipped) or
// its array form [tag, content].
Result<Value> value_deserialize(const nlohmann::json& json);
// The content "v" of a value whose variant is known.
Result<Value> value_content_deserialize(ValueKind kind, const nlohmann::json& content);
// An array from {"rows", "cols", "data"} or [rows, cols, data]. Rows and
// columns must be at least 1 and their product the number of elements.
Result<Array> array_deserialize(const nlohmann::json& json);
// A name as a string, or an object whose only member is the name with null.
Result<CellError> cell_error_deserialize(const nlohmann::json& json);
// Coordinates must lie on the sheet; a range's corners are normalised.
Result<CellRef> cell_ref_deserialize(const nlohmann::json& json);
Result<RangeRef> range_ref_deserialize(const nlohmann::json& json);

// Objects and lists nested deeper than this are refused by the readers of
// JSON text: a deeper value would exhaust the stack when it is later copied
// or freed.
inline constexpr int kMaxJsonDepth = 127;

// The byte offset of the "[" or "{" that opens a level past `limit`, outside
// strings; the text's size when there is none.
size_t json_offset_past_depth(std::string_view text, int limit = kMaxJsonDepth);

// Parses JSON text, failing with the parser's message and position, or
// "recursion limit exceeded at line {l} column {c}" past kMaxJsonDepth.
Result<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace core
