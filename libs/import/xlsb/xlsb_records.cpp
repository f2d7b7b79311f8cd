/*
 * Splits a part's bytes into records and decodes the fields inside their payloads.
 * next_xlsb_record takes one record at a time off the front of the reader's input, handles
 * extension-block records itself through block_record, and hands out what lies outside those
 * blocks. The caller wraps a payload in an XlsbCursor and calls the read functions in field order,
 * since each successful read moves the cursor on. At the part's end record it calls
 * finish_xlsb_part, which uses the same reader to look for leftovers.
 */
#include "import/xlsb/xlsb_records.h"

#include <cstring>

#include "core/unicode_text.h"

namespace imports {

namespace {

constexpr uint16_t kFrtBegin = 35;
constexpr uint16_t kFrtEnd = 36;
constexpr uint16_t kAcBegin = 37;
constexpr uint16_t kAcEnd = 38;
constexpr uint32_t kNullStringLength = 0xFFFFFFFF;
constexpr uint32_t kMaxRuns = 32'767;

constexpr std::string_view kXlsbTruncated = "truncated record or string";
constexpr std::string_view kTrailing = "unexpected bytes after record payload";
constexpr std::string_view kSkippedBlocks =
    "Unsupported XLSB future-record and alternate-content blocks were skipped.";

// Plain char may be signed, so a byte such as 0x80 would widen to a negative number and set the
// high bits of the shifts and ORs below.
uint8_t byte_at(std::string_view b, size_t i) { return uint8_t(b[i]); }

package::XlsxStatus open_block(XlsbRecordReader& reader, uint16_t begin_id, package::NoticeList& notices) {
  // Tested before the push, so 64 blocks may be open at once and the 65th fails.
  if (reader.open_blocks.size() >= kXlsbMaxOpenBlocks)
    return xlsb_error("extension blocks nested too deeply");
  // An end id is its begin id plus one: 35 is closed by 36 and 37 by 38. block_record compares the
  // end record with this stored id.
  reader.open_blocks.push_back(uint16_t(begin_id + 1));
  notices.push(kSkippedBlocks);
  return {};
}

package::XlsxStatus block_record(XlsbRecordReader& reader, const XlsbRecord& record,
                                 package::NoticeList& notices) {
  XlsbCursor payload{record.payload};
  switch (record.id) {
    case kFrtBegin: {
      if (payload.bytes.size() < 4) return xlsb_error(kXlsbTruncated);
      if (payload.bytes.size() > 4) return xlsb_error(kTrailing);
      return open_block(reader, record.id, notices);
    }
    case kAcBegin: {
      package::XlsxResult<uint16_t> versions = read_xlsb_u16(payload);
      if (!versions) return versions.error();
      if (*versions == 0) return xlsb_error("empty alternate-content version list");
      // The list holds four bytes per version after the count, so a count of 2 needs exactly 8
      // more bytes. The size is checked, the versions are not interpreted.
      if (payload.bytes.size() < 4 * size_t(*versions)) return xlsb_error(kXlsbTruncated);
      if (payload.bytes.size() > 4 * size_t(*versions)) return xlsb_error(kTrailing);
      return open_block(reader, record.id, notices);
    }
    default:  // an end record
      // Only ids 36 and 38 get here, because the caller passes on 35 to 38. The empty test must
      // come first, as back() on an empty vector is undefined.
      if (reader.open_blocks.empty() || !record.payload.empty() || reader.open_blocks.back() != record.id)
        return xlsb_error("mismatched extension block end");
      reader.open_blocks.pop_back();
      return {};
  }
}

}  // namespace

package::XlsxError xlsb_error(std::string_view message) {
  std::string text = "XLSB: ";
  text.append(message);
  return package::XlsxError::invalid(std::move(text));
}

package::XlsxResult<std::optional<XlsbRecord>> next_xlsb_record(XlsbRecordReader& reader,
                                                                package::NoticeList& notices) {
  for (;;) {
    std::string_view& in = reader.input;
    if (in.empty()) {
      // Input may end only between records and with no block open; otherwise the part was cut off
      // inside a block.
      if (!reader.open_blocks.empty()) return xlsb_error("unterminated extension block");
      return std::optional<XlsbRecord>();
    }
    // Counted before decoding, so records that are skipped below also use up the limit and bound
    // the loop.
    if (++reader.records_read > kXlsbMaxRecordsPerPart)
      return package::XlsxError::too_large("XLSB part contains too many records");
    size_t pos = 0;
    XlsbRecord record;
    const uint8_t b0 = byte_at(in, pos++);
    if (b0 & 0x80) {
      if (pos >= in.size()) return xlsb_error(kXlsbTruncated);
      const uint8_t b1 = byte_at(in, pos++);
      // A zero second byte would spell an id below 128 in two bytes; such ids are accepted only in
      // their one-byte form.
      if ((b1 & 0x7F) == 0) return xlsb_error("invalid two-byte record type");
      // The low seven bits come first: bytes 0x9C 0x01 give 1 << 7 | 0x1C = 156.
      record.id = uint16_t((b1 & 0x7F) << 7 | (b0 & 0x7F));
    } else {
      record.id = b0;
    }
    uint32_t size = 0;
    for (int k = 0; k < 4; ++k) {
      if (pos >= in.size()) return xlsb_error(kXlsbTruncated);
      const uint8_t b = byte_at(in, pos++);
      // Seven bits per byte, lowest first: 0x85 0x02 gives 5 + (2 << 7) = 261. Four bytes at most
      // keep the size below 2^28.
      size |= uint32_t(b & 0x7F) << (7 * k);
      if (!(b & 0x80)) break;
    }
    // pos never exceeds in.size(), so the subtraction cannot wrap, whereas pos + size could on a
    // 32-bit size_t.
    if (in.size() - pos < size) return xlsb_error(kXlsbTruncated);
    record.payload = in.substr(pos, size);
    in.remove_prefix(pos + size);
    // Handled even while a block is open, so that nested blocks are matched and an inner end does
    // not close the outer one.
    if (record.id >= kFrtBegin && record.id <= kAcEnd) {
      if (package::XlsxStatus st = block_record(reader, record, notices); !st) return st.error();
      continue;
    }
    // Content of an open block is dropped, but only after its header and size have been checked
    // above.
    if (!reader.open_blocks.empty()) continue;
    return std::optional<XlsbRecord>(record);
  }
}

package::XlsxStatus finish_xlsb_part(XlsbRecordReader& reader, size_t end_payload_size,
                                     package::NoticeList& notices) {
  if (end_payload_size != 0) return xlsb_error("records after part end");
  package::XlsxResult<std::optional<XlsbRecord>> after = next_xlsb_record(reader, notices);
  // Complete extension blocks after the end record are passed over by next_xlsb_record and so
  // accepted; an unterminated one arrives here as an error.
  if (!after) return after.error();
  if (after->has_value()) return xlsb_error("records after part end");
  return {};
}

package::XlsxResult<uint8_t> read_xlsb_u8(XlsbCursor& cursor) {
  if (cursor.bytes.empty()) return xlsb_error(kXlsbTruncated);
  const uint8_t v = byte_at(cursor.bytes, 0);
  cursor.bytes.remove_prefix(1);
  return v;
}

package::XlsxResult<uint16_t> read_xlsb_u16(XlsbCursor& cursor) {
  if (cursor.bytes.size() < 2) return xlsb_error(kXlsbTruncated);
  const uint16_t v = uint16_t(byte_at(cursor.bytes, 0) | byte_at(cursor.bytes, 1) << 8);
  cursor.bytes.remove_prefix(2);
  return v;
}

package::XlsxResult<uint32_t> read_xlsb_u32(XlsbCursor& cursor) {
  if (cursor.bytes.size() < 4) return xlsb_error(kXlsbTruncated);
  const std::string_view b = cursor.bytes;
  // The bytes are widened to unsigned before shifting, because a promoted int shifted by 24 could
  // reach its sign bit.
  const uint32_t v = uint32_t(byte_at(b, 0)) | uint32_t(byte_at(b, 1)) << 8 | uint32_t(byte_at(b, 2)) << 16 |
                     uint32_t(byte_at(b, 3)) << 24;
  cursor.bytes.remove_prefix(4);
  return v;
}

package::XlsxResult<double> read_xlsb_f64(XlsbCursor& cursor) {
  if (cursor.bytes.size() < 8) return xlsb_error(kXlsbTruncated);
  uint64_t bits = 0;
  // Going from the last byte to the first leaves byte 7 on top, which makes the value
  // little-endian on input. NaN and infinity pass through; the caller has to test for them.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | byte_at(cursor.bytes, size_t(i));
  double v;
  std::memcpy(&v, &bits, sizeof v);
  cursor.bytes.remove_prefix(8);
  return v;
}

package::XlsxResult<std::string_view> take_xlsb_bytes(XlsbCursor& cursor, uint64_t n) {
  // n is 64-bit so that callers can pass count times item size without overflow; it is narrowed
  // only after this test.
  if (cursor.bytes.size() < n) return xlsb_error(kXlsbTruncated);
  const std::string_view taken = cursor.bytes.substr(0, size_t(n));
  cursor.bytes.remove_prefix(size_t(n));
  return taken;
}

package::XlsxStatus expect_xlsb_end(const XlsbCursor& cursor) {
  if (!cursor.bytes.empty()) return xlsb_error(kTrailing);
  return {};
}

package::XlsxResult<std::optional<std::string>> read_xlsb_wide_string(XlsbCursor& cursor, uint32_t max_chars,
                                                                      bool nullable) {
  if (cursor.bytes.size() < 4) return xlsb_error(kXlsbTruncated);
  // Reads go through a copy that is assigned back on success, so a failure leaves the caller's
  // cursor at the length field.
  XlsbCursor probe = cursor;
  const uint32_t count = read_xlsb_u32(probe).value();
  // Tested before the limit, which the all-ones length would exceed. When not nullable, that
  // length ends as the too-large error.
  if (nullable && count == kNullStringLength) {
    cursor = probe;
    return std::optional<std::string>();
  }
  if (count > max_chars) return package::XlsxError::too_large("XLSB string length exceeds its limit");
  // Dividing the remaining bytes avoids doubling count, and an odd last byte does not count as a
  // unit.
  if (probe.bytes.size() / 2 < count) return xlsb_error(kXlsbTruncated);
  const std::string_view units = probe.bytes.substr(0, size_t(count) * 2);
  // Most strings are ASCII: those are copied unit by unit without checks.
  std::string text(count, '\0');
  size_t i = 0;
  for (; i < count; ++i) {
    const uint8_t low = byte_at(units, 2 * i);
    if (low >= 0x80 || units[2 * i + 1] != 0) break;
    text[i] = char(low);
  }
  // Cuts the buffer back to the ASCII prefix; the next loop goes on from the same i and appends,
  // since later units may take several bytes.
  text.resize(i);
  for (; i < count; ++i) {
    const char32_t u = char32_t(byte_at(units, 2 * i) | byte_at(units, 2 * i + 1) << 8);
    if (u < 0x80) {
      text.push_back(char(u));
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return xlsb_error("invalid UTF-16 string");
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= count) return xlsb_error("invalid UTF-16 string");
      const char32_t low = char32_t(byte_at(units, 2 * i + 2) | byte_at(units, 2 * i + 3) << 8);
      if (low < 0xDC00 || low > 0xDFFF) return xlsb_error("invalid UTF-16 string");
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair
      // counts as two units towards max_chars.
      core::append_utf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      ++i;
      continue;
    }
    core::append_utf8(text, u);
  }
  probe.bytes.remove_prefix(units.size());
  cursor = probe;
  return std::optional<std::string>(std::move(text));
}

package::XlsxResult<std::string> read_xlsb_string(XlsbCursor& cursor) {
  package::XlsxResult<uint8_t> flags = read_xlsb_u8(cursor);
  if (!flags) return flags.error();
  package::XlsxResult<std::optional<std::string>> text =
      read_xlsb_wide_string(cursor, kXlsbMaxCellText, false);
  if (!text) return text.error();
  // The optional blocks follow the text in this order, runs then phonetic data, and each is sized
  // by its own count. An error from here on leaves the cursor partly advanced, so the record has
  // to be abandoned.
  if (*flags & 1) {
    package::XlsxResult<uint32_t> runs = read_xlsb_u32(cursor);
    if (!runs) return runs.error();
    if (*runs > kMaxRuns) return xlsb_error("too many rich-text runs");
    if (auto skipped = take_xlsb_bytes(cursor, uint64_t(*runs) * 4); !skipped) return skipped.error();
  }
  if (*flags & 2) {
    package::XlsxResult<std::optional<std::string>> phonetic =
        read_xlsb_wide_string(cursor, kXlsbMaxCellText, false);
    if (!phonetic) return phonetic.error();
    package::XlsxResult<uint32_t> runs = read_xlsb_u32(cursor);
    if (!runs) return runs.error();
    if (*runs > kMaxRuns) return xlsb_error("too many phonetic runs");
    // A phonetic run is three 16-bit positions; what follows the runs is
    // not read.
    if (auto skipped = take_xlsb_bytes(cursor, uint64_t(*runs) * 6); !skipped) return skipped.error();
    cursor.bytes = {};  // whatever follows the phonetic runs is not ours to judge
  }
  // The inner optional holds a value because the string was read as not nullable.
  return std::move(**text);
}

}  // namespace imports
