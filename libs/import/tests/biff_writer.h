/*
 * Builds the byte strings that the tests parse, from single integers up to a whole workbook file.
 * Bytes appends values low byte first, record() puts a type and size before a body, and
 * workbook_stream() joins records into a globals part followed by the sheets. xls_file() then
 * wraps that stream in a compound file through write_cfb().
 */
#pragma once

// Building legacy binary workbooks for tests: records, a globals substream
// with one BOUNDSHEET per sheet (offsets filled in), and the compound file.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "import/tests/cfb_writer.h"

namespace imports::testing {

class Bytes {
 public:
  Bytes& u8(uint8_t v) {
    s_.push_back(char(v));
    return *this;
  }
  // Low byte first whatever the host: 0x0203 is stored as 03 02. u32 and f64 build on this order.
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Bytes& f64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return u32(uint32_t(bits)).u32(uint32_t(bits >> 32));
  }
  Bytes& raw(std::string_view b) {
    s_.append(b);
    return *this;
  }
  // XLUnicodeString with 8-bit characters.
  Bytes& str16(std::string_view text) { return u16(uint16_t(text.size())).u8(0).raw(text); }
  const std::string& str() const { return s_; }
  operator std::string() const { return s_; }

 private:
  std::string s_;
};

// The size field has 16 bits, so a body must stay within 65,535 bytes. Longer content has to be
// split by the caller into continuation records.
inline std::string record(uint16_t type, const std::string& body) {
  return Bytes().u16(type).u16(uint16_t(body.size())).raw(body);
}

inline std::string bof(uint16_t kind, uint16_t version = 0x0600) {
  return record(0x0809, Bytes().u16(version).u16(kind).u32(0).u32(0));
}
inline std::string eof() { return record(0x000A, ""); }

// A FONT record, its name in 8-bit characters.
inline std::string font_record(uint16_t twips, uint16_t weight, bool italic, const std::string& name) {
  return record(0x0031, Bytes()
                            .u16(twips)
                            .u16(italic ? 0x02 : 0)
                            .u16(0x7FFF)
                            .u16(weight)
                            .u16(0)
                            .u8(0)
                            .u8(2)
                            .u8(0)
                            .u8(0)
                            .u8(uint8_t(name.size()))
                            .u8(0)
                            .raw(name));
}

struct SheetSpec {
  std::string name;
  std::string records;  // between the sheet's BOF and EOF
  uint8_t type = 0;
  uint8_t state = 0;
};

// `globals` lies between the globals' BOF and the BOUNDSHEET records.
inline std::string workbook_stream(const std::string& globals, const std::vector<SheetSpec>& sheets) {
  auto boundsheet = [](uint32_t offset, const SheetSpec& s) {
    return record(0x0085,
                  Bytes().u32(offset).u8(s.state).u8(s.type).u8(uint8_t(s.name.size())).u8(0).raw(s.name));
  };
  // Sheet offsets count from the start of the stream, so the size of everything before the first
  // sheet must be known before its BOUNDSHEET is written. Offset 0 serves for measuring because
  // the field has a fixed width. With empty globals and one sheet named "A" this is 16 + 4 + 13 =
  // 33, where that sheet's BOF starts.
  size_t head = bof(0x0005).size() + globals.size() + eof().size();
  for (const SheetSpec& s : sheets) head += boundsheet(0, s).size();
  std::string out = bof(0x0005) + globals;
  size_t offset = head;
  std::string bodies;
  for (const SheetSpec& s : sheets) {
    out += boundsheet(uint32_t(offset), s);
    const std::string body = bof(0x0010) + s.records + eof();
    bodies += body;
    // The bodies are appended in the same order as the BOUNDSHEET records, which keeps each
    // running offset true.
    offset += body.size();
  }
  return out + eof() + bodies;
}

inline std::string xls_file(const std::string& stream, const char* name = "Workbook") {
  return write_cfb({{name, stream}}).bytes;
}

}  // namespace imports::testing
