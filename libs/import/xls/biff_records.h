#pragma once

// The record layer of legacy binary workbooks: a stream cut into logical
// records, each joined with the CONTINUE records after it, and reads of
// numbers and strings that may run across those joins. A read past a
// record's end leaves a sticky error in the record; callers check it once
// after a group of reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/xlsx_error.h"

namespace imports {

inline constexpr uint16_t kBiffContinue = 0x003C;
inline constexpr uint16_t kBiffBof = 0x0809;
inline constexpr uint16_t kBiffEof = 0x000A;
inline constexpr uint32_t kBiffMaxStringChars = 1'048'576;

// "XLS: " and the message, as an Invalid error.
package::XlsxError xls_error(std::string_view message);

class BiffRecord {
 public:
  uint16_t type = 0;
  std::vector<std::string_view> segments;

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  double f64();
  void skip(uint64_t n);
  uint64_t remaining() const;
  std::string rest();

  std::string short_string();
  std::string unicode_string();
  std::string rich_string();
  std::string string_chars(uint32_t count, bool wide);

  // The first failure's message, or none.
  const std::optional<std::string>& error() const { return error_; }
  bool failed() const { return error_.has_value(); }
  package::XlsxError error_value() const { return xls_error(error_ ? *error_ : std::string()); }

 private:
  bool next_byte(uint8_t& out);
  void fail(std::string_view message) {
    if (!error_) error_ = std::string(message);
  }
  // Moves past exhausted segments onto the next non-empty one, if any.
  void settle();

  size_t segment_ = 0;
  size_t offset_ = 0;
  std::optional<std::string> error_;
};

class BiffStream {
 public:
  explicit BiffStream(std::string_view bytes, size_t position = 0) : bytes_(bytes), pos_(position) {}

  // None at the end of the stream.
  package::XlsxResult<std::optional<BiffRecord>> next();
  size_t position() const { return pos_; }

 private:
  struct Physical {
    uint16_t type;
    std::string_view body;
  };
  package::XlsxResult<std::optional<Physical>> header();

  std::string_view bytes_;
  size_t pos_;
};

// A 30-bit integer or the top 30 bits of a double, optionally divided by 100.
double biff_rk_number(uint32_t rk);

// UTF-16 code units to UTF-8, an unpaired surrogate as U+FFFD.
void append_utf16_units(std::string& out, const std::vector<uint16_t>& units);

}  // namespace imports
