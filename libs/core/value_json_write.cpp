/*
 * Writes values, arrays, errors and references as JSON through a JsonWriter. The field writers
 * state a key and then write one value, and the object writers put such fields between
 * begin_object and end_object. An array goes round a loop of calls: value_serialize,
 * serialize_array_field, array_serialize, write_json_value_list_field, and back to value_serialize
 * for each element.
 */
#include "core/json_writer.h"
#include "core/value_json.h"

namespace core {

void value_serialize(JsonWriter& w, const Value& value) {
  w.begin_object();
  write_json_tag_field(w, "t", value_kind_name(value.kind()));
  switch (value.kind()) {
    // A blank is its tag alone, {"t": "Empty"}; the reader accepts a missing "v" for this kind
    // only.
    case ValueKind::Empty:
      break;
    case ValueKind::Number:
      write_json_f64_field(w, "v", value.as_number());
      break;
    case ValueKind::Text:
      write_json_string_field(w, "v", value.as_text());
      break;
    case ValueKind::Bool:
      write_json_bool_field(w, "v", value.as_bool());
      break;
    case ValueKind::Error:
      write_json_error_field(w, "v", value.as_error());
      break;
    case ValueKind::Array:
      serialize_array_field(w, "v", value.as_array());
      break;
  }
  w.end_object();
}

void cell_error_serialize(JsonWriter& w, CellError error) { w.string(cell_error_name(error)); }

// Rows and cols must be at least 1 and multiply to the number of elements, or array_deserialize
// refuses the result.
void array_serialize(JsonWriter& w, const Array& array) {
  w.begin_object();
  write_json_u64_field(w, "rows", array.rows);
  write_json_u64_field(w, "cols", array.cols);
  write_json_value_list_field(w, "data", array.data);
  w.end_object();
}

void cell_ref_serialize(JsonWriter& w, CellRef cell) {
  w.begin_object();
  write_json_u64_field(w, "row", cell.row);
  write_json_u64_field(w, "col", cell.col);
  w.end_object();
}

void range_ref_serialize(JsonWriter& w, const RangeRef& range) {
  w.begin_object();
  w.key("start");
  cell_ref_serialize(w, range.start);
  w.key("end");
  cell_ref_serialize(w, range.end);
  w.end_object();
}

void write_json_f64_field(JsonWriter& w, std::string_view key, double x) {
  w.key(key);
  w.f64(x);
}

void write_json_u64_field(JsonWriter& w, std::string_view key, uint64_t n) {
  w.key(key);
  w.u64(n);
}

void write_json_bool_field(JsonWriter& w, std::string_view key, bool b) {
  w.key(key);
  w.boolean(b);
}

void write_json_string_field(JsonWriter& w, std::string_view key, std::string_view text) {
  w.key(key);
  w.string(text);
}

void write_json_tag_field(JsonWriter& w, std::string_view key, std::string_view variant_name) {
  w.key(key);
  w.string(variant_name);
}

void write_json_error_field(JsonWriter& w, std::string_view key, CellError error) {
  w.key(key);
  cell_error_serialize(w, error);
}

void serialize_array_field(JsonWriter& w, std::string_view key, const Array& array) {
  w.key(key);
  array_serialize(w, array);
}

void write_json_value_list_field(JsonWriter& w, std::string_view key, const std::vector<Value>& values) {
  w.key(key);
  w.begin_array();
  for (const Value& v : values) {
    // Announces the next element, as key() does for a member of an object, so it has to come just
    // before each value.
    w.element();
    value_serialize(w, v);
  }
  w.end_array();
}

}  // namespace core
