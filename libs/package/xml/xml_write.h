#pragma once

// Building XML text for package parts: escaping for element text and
// attribute values, numbers as parts write them, the "t" element of string
// items, and the shared-string table of a workbook being written.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace package {

// '&', '<', '>' escaped, carriage return as a reference (a reader turns a
// literal one into a line feed); characters XML cannot hold dropped.
std::string xml_escape_text(std::string_view text);
// As above plus '"', and tab, line feed and carriage return as references, for
// a value written between double quotes.
std::string xml_escape_attr(std::string_view text);
// Appending forms, for writers that build one growing part text.
void append_xml_escaped_text(std::string& out, std::string_view text);
void append_xml_escaped_attr(std::string& out, std::string_view text);
// ` name="value"`, the value escaped.
void append_xml_attr(std::string& out, std::string_view name, std::string_view value);

// Whole numbers below 1e15 without a point, other values in positional form
// between 1e-4 and 1e16 (with at least one decimal), else "1.5E-7"; the
// shortest text that reads back to the same double. NaN and infinities give "0".
std::string xml_number_text(double value);
// The same text written into `buf` (at least kXmlNumberMax bytes) or
// appended, without allocating.
inline constexpr size_t kXmlNumberMax = 32;
size_t write_xml_number(double value, char* buf);
void append_xml_number(std::string& out, double value);

// "<t>...</t>", with xml:space="preserve" when the text starts or ends with
// white space or holds a line feed.
std::string text_element(std::string_view text);

class SharedStringTable {
 public:
  // The index of the text, adding it on first use; counts every use.
  uint32_t intern(std::string_view text);

  // Distinct texts in order of first use; an index is a position here.
  const std::deque<std::string>& strings() const { return strings_; }
  uint64_t total() const { return total_; }

 private:
  // An open-addressing index over the texts: each slot holds a text's hash
  // and its position plus one (0: empty). Growing moves slots by their
  // stored hashes and never touches the texts.
  struct Slot {
    uint64_t hash = 0;
    uint32_t position = 0;
  };
  void grow();

  std::deque<std::string> strings_;
  std::vector<Slot> slots_;
  uint64_t total_ = 0;
};

}  // namespace package
