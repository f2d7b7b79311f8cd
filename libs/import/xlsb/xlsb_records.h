#pragma once

// The record streams inside a binary workbook package: each part is a run
// of records (a one- or two-byte type, a one- to four-byte size, then the
// payload), with future-record and alternate-content blocks that readers of
// this version skip. Payloads are read through a cursor whose reads fail
// instead of running past the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/notices.h"
#include "package/xlsx_error.h"

namespace imports {

inline constexpr uint64_t kXlsbMaxRecordsPerPart = 5'000'000;
inline constexpr size_t kXlsbMaxOpenBlocks = 64;
inline constexpr uint32_t kXlsbMaxCellText = 32'767;

// "XLSB: " and the message, as an Invalid error.
package::XlsxError xlsb_error(std::string_view message);

struct XlsbRecord {
  uint16_t id = 0;
  std::string_view payload;  // borrowed from the part
};

// The framing state of one part.
struct XlsbRecordReader {
  explicit XlsbRecordReader(std::string_view part) : input(part) {}

  std::string_view input;             // not yet framed
  std::vector<uint16_t> open_blocks;  // the id that closes each open block, innermost last
  uint64_t records_read = 0;          // skipped and block records included
};

// The next record outside every extension block; none at the end of the part.
package::XlsxResult<std::optional<XlsbRecord>> next_xlsb_record(XlsbRecordReader& reader,
                                                                package::NoticeList& notices);
// Called at a part's end record: fails when that record has a payload or
// when any record follows it.
package::XlsxStatus finish_xlsb_part(XlsbRecordReader& reader, size_t end_payload_size,
                                     package::NoticeList& notices);

// A read position over a payload; all numbers are little-endian. A read
// that needs more bytes than remain fails and consumes nothing.
struct XlsbCursor {
  std::string_view bytes;  // not yet read

  bool empty() const { return bytes.empty(); }
};

package::XlsxResult<uint8_t> read_xlsb_u8(XlsbCursor& cursor);
package::XlsxResult<uint16_t> read_xlsb_u16(XlsbCursor& cursor);
package::XlsxResult<uint32_t> read_xlsb_u32(XlsbCursor& cursor);
package::XlsxResult<double> read_xlsb_f64(XlsbCursor& cursor);
package::XlsxResult<std::string_view> take_xlsb_bytes(XlsbCursor& cursor, uint64_t n);
// Fails with "unexpected bytes after record payload" unless the cursor is empty.
package::XlsxStatus expect_xlsb_end(const XlsbCursor& cursor);

// A length-prefixed UTF-16 string of at most `max_chars` code units, as
// UTF-8; none for the all-ones length when `nullable`.
package::XlsxResult<std::optional<std::string>> read_xlsb_wide_string(XlsbCursor& cursor, uint32_t max_chars,
                                                                      bool nullable);
// A rich string's text; its formatting and phonetic runs are dropped.
package::XlsxResult<std::string> read_xlsb_string(XlsbCursor& cursor);

}  // namespace imports
