/*
 * Turns JSON text into a parsed tree, and the tree into values, arrays, errors and references.
 * parse_json_text bounds the nesting of the text as it parses; read_value, read_content and
 * read_array then call one another down the tree, passing a depth that bounds arrays within
 * arrays. The readers check the JSON type before they take the content, and the first failure is
 * returned up unchanged, so a caller gets a whole result or one message.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/value_json.h"

namespace core {

using nlohmann::json;

namespace {

// Arrays may hold arrays; a document nesting them deeper than this is refused
// rather than read by unbounded recursion.
constexpr int kMaxArrayNesting = 64;

Failure invalid_type(const json& j, const char* expected) {
  std::string message = "invalid type: ";
  message += j.type_name();
  message += ", expected ";
  message += expected;
  return fail(std::move(message));
}

Result<Value> read_value(const json& j, int depth);

Result<Array> read_array(const json& j, int depth) {
  const json *rows = nullptr, *cols = nullptr, *data = nullptr;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "rows")
        rows = &it.value();
      else if (it.key() == "cols")
        cols = &it.value();
      else if (it.key() == "data")
        data = &it.value();
    }
    if (!rows) return fail("missing field \"rows\" in an array");
    if (!cols) return fail("missing field \"cols\" in an array");
    if (!data) return fail("missing field \"data\" in an array");
  } else if (j.is_array()) {
    if (j.size() != 3)
      return fail("invalid length " + std::to_string(j.size()) + ", expected [rows, cols, data]");
    rows = &j[0], cols = &j[1], data = &j[2];
  } else {
    return invalid_type(j, "an array object");
  }
  // The parser stores an integer without a minus sign as unsigned, so -1 and 2.0 are both refused
  // here.
  if (!rows->is_number_unsigned()) return invalid_type(*rows, "an unsigned integer for \"rows\"");
  if (!cols->is_number_unsigned()) return invalid_type(*cols, "an unsigned integer for \"cols\"");
  if (!data->is_array()) return invalid_type(*data, "a list of values for \"data\"");

  // Everything else assumes rows x cols == data.size(), so a shape that
  // disagrees with its data is refused here.
  uint64_t r = rows->get<uint64_t>(), c = cols->get<uint64_t>(), count = 0;
  // The overflow check comes before the comparison because a wrapped product could match by
  // chance: 2^63 rows by 2 columns wraps to 0. A zero side is refused even when the data is empty
  // too.
  if (r == 0 || c == 0 || __builtin_mul_overflow(r, c, &count) || count != data->size()) {
    return fail("invalid array: " + std::to_string(r) + " rows by " + std::to_string(c) +
                " columns do not match its " + std::to_string(data->size()) + " elements");
  }
  std::vector<Value> values;
  values.reserve(data->size());
  for (const json& element : *data) {
    // Elements sit one level below their array, which is what lets the nesting check in
    // read_content take effect.
    auto v = read_value(element, depth + 1);
    if (!v) return v.failure();
    values.push_back(std::move(*v));
  }
  return array_new(r, c, std::move(values));
}

Result<Value> read_content(ValueKind kind, const json& v, int depth) {
  switch (kind) {
    case ValueKind::Empty:
      if (!v.is_null()) return invalid_type(v, "null or no \"v\" for an Empty value");
      return Value();
    case ValueKind::Number:
      if (!v.is_number()) return invalid_type(v, "a number for a Number value");
      // Integers are taken as well: 3 becomes 3.0, and one beyond 2^53 may lose its last digits.
      return Value::number(v.get<double>());
    case ValueKind::Text:
      if (!v.is_string()) return invalid_type(v, "a string for a Text value");
      return Value::text(v.get_ref<const std::string&>());
    case ValueKind::Bool:
      if (!v.is_boolean()) return invalid_type(v, "true or false for a Bool value");
      return Value::boolean(v.get<bool>());
    case ValueKind::Error: {
      auto e = cell_error_deserialize(v);
      if (!e) return e.failure();
      return Value::error(*e);
    }
    case ValueKind::Array: {
      // The outermost value is at depth 0, so 64 arrays may be nested and the 65th is refused.
      // Text from parse_json_text meets kMaxJsonDepth sooner, since one array takes three JSON
      // levels: the value, the array and its data list.
      if (depth >= kMaxArrayNesting) return fail("arrays nested too deeply");
      auto a = read_array(v, depth);
      if (!a) return a.failure();
      return Value::array(std::move(*a));
    }
  }
  return fail("unknown value variant");
}

Result<Value> read_value(const json& j, int depth) {
  const json *tag = nullptr, *content = nullptr;
  if (j.is_object()) {
    auto t = j.find("t");
    if (t != j.end()) tag = &*t;
    auto v = j.find("v");
    if (v != j.end()) content = &*v;
  } else if (j.is_array()) {
    if (j.empty() || j.size() > 2)
      return fail("invalid length " + std::to_string(j.size()) + ", expected [tag, content]");
    tag = &j[0];
    if (j.size() == 2) content = &j[1];
  } else {
    return invalid_type(j, "a value object");
  }
  if (!tag) return fail("missing field \"t\" in a value");
  if (!tag->is_string()) return invalid_type(*tag, "a variant name for \"t\"");
  auto kind = value_variant_from_name(tag->get_ref<const std::string&>());
  if (!kind) return kind.failure();
  // Only Empty may leave its content out: {"t": "Empty"} and ["Empty"] both give a blank, while
  // {"t": "Number"} fails.
  if (!content) {
    if (*kind == ValueKind::Empty) return Value();
    return fail("missing field \"v\" in a " + std::string(value_kind_name(*kind)) + " value");
  }
  return read_content(*kind, *content, depth);
}

// A variant written as its name, or as {"Name": null}.
template <typename Enum>
Result<Enum> read_variant(const json& j, Result<Enum> (*from_name)(std::string_view), const char* what) {
  if (j.is_string()) return from_name(j.get_ref<const std::string&>());
  if (j.is_object()) {
    // An empty object is refused here too, so begin() below has a member to point at.
    if (j.size() != 1) return fail(std::string("expected exactly one member naming the ") + what);
    auto it = j.begin();
    if (!it.value().is_null()) return invalid_type(it.value(), "null after a variant name");
    return from_name(it.key());
  }
  return invalid_type(j, what);
}

Result<uint32_t> read_coordinate(const json& j, const char* name, uint32_t last) {
  auto it = j.find(name);
  if (it == j.end()) return fail(std::string("missing field \"") + name + "\" in a cell reference");
  if (!it->is_number_unsigned()) return invalid_type(*it, "an unsigned integer coordinate");
  uint64_t n = it->get<uint64_t>();
  // Compared in 64 bits before narrowing: 4294967296 cast first would become 0 and pass. The value
  // of last itself is allowed.
  if (n > last) return fail(std::string("\"") + name + "\" " + std::to_string(n) + " lies beyond the sheet");
  return uint32_t(n);
}

}  // namespace

Result<Value> value_deserialize(const json& j) { return read_value(j, 0); }

Result<Value> value_content_deserialize(ValueKind kind, const json& content) {
  return read_content(kind, content, 0);
}

Result<Array> array_deserialize(const json& j) { return read_array(j, 0); }

Result<CellError> cell_error_deserialize(const json& j) {
  return read_variant<CellError>(j, &cell_error_from_name, "an error name");
}

Result<CellRef> cell_ref_deserialize(const json& j) {
  if (!j.is_object()) return invalid_type(j, "a cell reference object");
  auto row = read_coordinate(j, "row", kLastRow);
  if (!row) return row.failure();
  auto col = read_coordinate(j, "col", kLastCol);
  if (!col) return col.failure();
  return CellRef{*row, *col};
}

Result<RangeRef> range_ref_deserialize(const json& j) {
  if (!j.is_object()) return invalid_type(j, "a range reference object");
  auto start = j.find("start");
  if (start == j.end()) return fail("missing field \"start\" in a range reference");
  auto end = j.find("end");
  if (end == j.end()) return fail("missing field \"end\" in a range reference");
  auto a = cell_ref_deserialize(*start);
  if (!a) return a.failure();
  auto b = cell_ref_deserialize(*end);
  if (!b) return b.failure();
  return range_from_corners(a->row, a->col, b->row, b->col);
}

// Counts brackets without checking the syntax, and skips strings so that a bracket inside a text
// does not count. With limit 1, {"a":[1]} gives 5, the offset of the "[".
size_t json_offset_past_depth(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The character after a backslash cannot end the string, and a second backslash uses up the
      // first, so "\\" ends at its last quote.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

Result<json> parse_json_text(std::string_view text) {
  // Parsing through the event interface turns every failure into a result: a
  // number beyond the range of a double would otherwise escape as an
  // exception of its own kind, past callers that expect only syntax errors.
  struct Reader : nlohmann::detail::json_sax_dom_parser<json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    // These hide the base's methods of the same names; sax_parse is a template on the handler's
    // type, so it calls them. enter() runs first, and its false stops the parse before another
    // level is built.
    bool start_object(std::size_t n) { return enter() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return enter() && json_sax_dom_parser::start_array(n); }
    bool end_object() {
      // Leaving a level gives it back, so siblings do not add up: [[],[]] reaches depth 2, not 3.
      --depth;
      return json_sax_dom_parser::end_object();
    }
    bool end_array() {
      --depth;
      return json_sax_dom_parser::end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
      failed_at = position;
      message = e.what();
      return false;
    }
    bool enter() {
      too_deep = ++depth > kMaxJsonDepth;
      return !too_deep;
    }
    int depth = 0;
    bool too_deep = false;
    std::size_t failed_at = 0;
    std::string message;
  };
  // The line and 1-based column of a byte offset.
  auto position = [&](size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const size_t line_start = before.rfind('\n');
    return std::pair{1 + size_t(std::count(before.begin(), before.end(), '\n')),
                     line_start == std::string_view::npos ? before.size() : before.size() - line_start - 1};
  };
  json result;
  Reader reader(result, false);
  if (json::sax_parse(text, &reader)) return result;
  // Refusing a level does not go through parse_error, so failed_at is still 0 and the place is
  // found by scanning the text again. The scan counts by the same limit, so it stops at the
  // bracket that enter() refused. That offset is a zero-based index, hence the 1 added to the
  // column.
  if (reader.too_deep) {
    const auto [line, column] = position(json_offset_past_depth(text));
    return fail("recursion limit exceeded at line " + std::to_string(line) + " column " +
                std::to_string(column + 1));
  }
  std::string_view message = reader.message;
  // Drop the library's "[json.exception.kind.N] " prefix.
  if (auto close = message.find("] "); close != std::string_view::npos) message.remove_prefix(close + 2);
  // The library's syntax errors already state their line and column. Others do not, such as
  // "number overflow parsing '1e999'", so those get the position kept in failed_at.
  if (message.starts_with("parse error")) return fail(std::string(message));
  const auto [line, column] = position(reader.failed_at);
  return fail("parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
              std::string(message));
}

}  // namespace core
