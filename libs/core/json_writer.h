#pragma once

// A pretty JSON writer that appends to a string: objects and arrays open a
// new line per member or element, indented two spaces per level.
//   {
//     "t": "Number",
//     "v": 1.5
//   }
// Callers pair every begin_* with its end_*, and inside an object write key()
// before each member's value, inside an array element() before each element.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();

  // The separator (a line break before the first member, else "," and a line
  // break), the indentation, the quoted key and ": ".
  void key(std::string_view name);
  // The separator and indentation before an array element.
  void element();

  // Values.
  void string(std::string_view text);
  // Shortest text that reads back to the same number; whole numbers keep a
  // ".0" so they read back as floats; a number that is not finite is null.
  void f64(double x);
  // The same for a 32-bit float, from its own shortest digits.
  void f32(float x);
  void u64(uint64_t n);
  void i64(int64_t n);
  void boolean(bool b);
  void null();

  std::string& output() { return out_; }

 private:
  void open(char bracket);
  void close(char bracket);
  void separator();

  std::string& out_;
  // One entry per open object or array: whether it has members yet.
  std::vector<bool> has_members_;
};

// Appends a float as the document format writes it: "null" when not finite,
// "0.0" and "-0.0" for zeros, else the shortest digits that read back to the
// same value, positional ("1000000000000000.0", "0.00001") for decimal
// exponents -5..15 and exponent form ("1e+16", "1e-6") outside them. A 32-bit
// float uses its own shortest digits and the exponents -6..12.
void append_json_f64(std::string& out, double x);
void append_json_f32(std::string& out, float x);

// The two forms append_json_string writes.
enum class JsonStringForm : uint8_t {
  // Bytes that are not valid UTF-8 become U+FFFD, so the output always
  // parses; backspace and form feed are written "\b" and "\f".
  Standard,
  // Bytes are copied as they are, and control characters other than line
  // feed, carriage return and tab are written "\u00XX": for files that must
  // give back the same bytes (file names are bytes) to a reader that knows
  // no other short escape.
  ByteExact,
};

// Appends `text` as a quoted JSON string with the escapes JSON requires:
// '"', '\\' and the control characters ("\n", "\t", ... or "\u001b").
void append_json_string(std::string& out, std::string_view text,
                        JsonStringForm form = JsonStringForm::Standard);

}  // namespace core
