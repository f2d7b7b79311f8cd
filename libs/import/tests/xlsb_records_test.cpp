/*
 * Checks the reading of binary records from a part: framing into ids, skipping of extension
 * blocks, the end of a part, and the strings and fixed-size fields inside payloads. Framing tests
 * call next_xlsb_record repeatedly on one reader and one notice list, which carry the position,
 * the record count and the notices between calls. Field tests use a cursor that advances on
 * success and must stay put when a fixed-size or wide-string read fails. Malformed inputs are
 * mostly spelled out in bytes, while well-formed ones come from the writer helpers.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/tests/xlsb_writer.h"
#include "import/xlsb/xlsb_records.h"

namespace imports {
namespace {

using testing::Bytes;
using testing::xlsb_record;

// The ids a part frames into, comma-separated, or the error that stops it.
std::string frame_all(const std::string& part, package::NoticeList* notices_out = nullptr) {
  XlsbRecordReader reader(part);
  package::NoticeList notices;
  std::string out;
  for (;;) {
    auto r = next_xlsb_record(reader, notices);
    // An error replaces the ids gathered so far and leaves notices_out untouched. An empty
    // optional is the normal end of the part, not an error.
    if (!r) return r.error().text;
    if (!r->has_value()) break;
    if (!out.empty()) out += ",";
    out += std::to_string((*r)->id);
  }
  if (notices_out) *notices_out = std::move(notices);
  return out;
}

// Record 1 follows the last block end, so a result of "1" proves that the reader came back out of
// every level and resumed normal framing.
std::string nested_blocks(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += xlsb_record(35, Bytes().u32(0));
  for (int i = 0; i < depth; ++i) out += xlsb_record(36);
  return out + xlsb_record(1);
}

TEST(XlsbRecords, Framing) {
  // Record 35 opens a block with a payload of exactly four bytes, and record 36 closes it with an
  // empty one.
  const std::string frt_begin = xlsb_record(35, Bytes().u32(0));
  // The payload is a 16-bit count, here 2, then that many 32-bit values. Record 38 closes this
  // kind of block, and neither end record may close the other kind.
  const std::string ac_begin = xlsb_record(37, Bytes().u16(2).u32(1).u32(2));
  struct Case {
    // Literals with a zero byte pass their length, since a plain C string would stop there. One
    // literal is split in two so that "a" and "b" are not read as digits of the hex escape before
    // them.
    std::string part;
    std::string expected;
  };
  // Ids and sizes carry seven bits per byte, lowest first. 0x80 0x01 is 0 + 1 * 128 = 128, and
  // 0xFF 0xFF is 127 + 127 * 128 = 16383. A two-byte id below 128 is refused, as it fits in one
  // byte. The size 0x81 0x01 means 1 + 128 = 129 bytes.
  const Case cases[] = {
      {"", ""},
      {std::string("\x7F\x00", 2), "127"},
      {std::string("\x80\x01\x00", 3), "128"},
      {std::string("\xFF\xFF\x00", 3), "16383"},
      {std::string("\x80\x00\x00", 3), "XLSB: invalid two-byte record type"},
      {std::string("\x81\x80\x00", 3), "XLSB: invalid two-byte record type"},
      // A size of four bytes is complete whatever the last one's top bit.
      {std::string("\x01\x80\x80\x80\x80\x02\x00", 7), "1,2"},
      {std::string("\x01\x81\x01", 3) + std::string(129, 'x'), "1"},
      {"\x80", "XLSB: truncated record or string"},
      {"\x01", "XLSB: truncated record or string"},
      {"\x01\x80", "XLSB: truncated record or string"},
      {"\x01\x05"
       "abcd",
       "XLSB: truncated record or string"},
      {frt_begin + xlsb_record(36), ""},
      {xlsb_record(1) + frt_begin + xlsb_record(2) + xlsb_record(36) + xlsb_record(3), "1,3"},
      {xlsb_record(35, "abc"), "XLSB: truncated record or string"},
      {xlsb_record(35, "abcde"), "XLSB: unexpected bytes after record payload"},
      {ac_begin + xlsb_record(1) + xlsb_record(38) + xlsb_record(4), "4"},
      {xlsb_record(37, "\x02"), "XLSB: truncated record or string"},
      {xlsb_record(37, Bytes().u16(0)), "XLSB: empty alternate-content version list"},
      {xlsb_record(37, Bytes().u16(2).u32(1).raw("abc")), "XLSB: truncated record or string"},
      {xlsb_record(37, Bytes().u16(1).u32(1).u8(0)), "XLSB: unexpected bytes after record payload"},
      {frt_begin + xlsb_record(38), "XLSB: mismatched extension block end"},
      {xlsb_record(36), "XLSB: mismatched extension block end"},
      {frt_begin + xlsb_record(36, "x"), "XLSB: mismatched extension block end"},
      {frt_begin + ac_begin + xlsb_record(38) + xlsb_record(1) + xlsb_record(36) + xlsb_record(5), "5"},
      {frt_begin + xlsb_record(1), "XLSB: unterminated extension block"},
      {nested_blocks(64), "1"},
      {nested_blocks(65), "XLSB: extension blocks nested too deeply"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame_all(c.part), c.expected) << testing::hex_of(c.part);
}

TEST(XlsbRecords, SkippedBlocksAddOneNotice) {
  const std::string block = xlsb_record(35, Bytes().u32(0)) + xlsb_record(36);
  package::NoticeList notices;
  // The first block is skipped by the call that returns record 1, the other two by the call that
  // finds the end. The single notice must thus hold across calls, not just within one.
  EXPECT_EQ(frame_all(block + xlsb_record(1) + block + block, &notices), "1");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.texts()[0], "Unsupported XLSB future-record and alternate-content blocks were skipped.");
}

// Records inside skipped blocks count against the limit of a part.
TEST(XlsbRecords, RecordLimitOfAPart) {
  std::string part;
  part.reserve(2 * (kXlsbMaxRecordsPerPart + 1));
  part += xlsb_record(35, Bytes().u32(0));
  // The loop adds the limit minus two records, and the block's begin and end make up the rest.
  // With a limit of 5 it would add 3, for 5 in total.
  for (uint64_t i = 2; i < kXlsbMaxRecordsPerPart; ++i) part += std::string("\x01\x00", 2);
  part += xlsb_record(36);
  XlsbRecordReader reader(part);
  package::NoticeList notices;
  // Everything lies inside one block, so this single call reads all the records and reaches the
  // end. Exactly the limit is still accepted.
  auto last = next_xlsb_record(reader, notices);
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->has_value());
  EXPECT_EQ(reader.records_read, kXlsbMaxRecordsPerPart);
  part += std::string("\x01\x00", 2);
  // Appending may move the string's bytes, so a new reader is made, which also starts its count
  // afresh.
  XlsbRecordReader over(part);
  auto r = next_xlsb_record(over, notices);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), package::XlsxError::too_large("XLSB part contains too many records"));
}

TEST(XlsbRecords, PartEnd) {
  const std::string block = xlsb_record(35, Bytes().u32(0)) + xlsb_record(36);
  struct Case {
    size_t end_payload;
    std::string after;
    std::string expected;
  };
  // The end record itself must have an empty payload. Skippable blocks may follow it, but a record
  // outside them may not, and broken framing is reported as such.
  const Case cases[] = {
      {0, "", "ok"},
      {0, block, "ok"},
      {1, "", "XLSB: records after part end"},
      {0, xlsb_record(1), "XLSB: records after part end"},
      {0, block + xlsb_record(1), "XLSB: records after part end"},
      {0, "\x80", "XLSB: truncated record or string"},
  };
  for (const Case& c : cases) {
    XlsbRecordReader reader(c.after);
    package::NoticeList notices;
    package::XlsxStatus st = finish_xlsb_part(reader, c.end_payload, notices);
    EXPECT_EQ(st ? "ok" : st.error().text, c.expected) << testing::hex_of(c.after);
  }
}

// Writes the units as given, without the UTF-8 conversion of wide(), so a case can contain
// unpaired surrogates.
std::string wide_units(std::initializer_list<uint16_t> units) {
  Bytes b;
  b.u32(uint32_t(units.size()));
  for (uint16_t u : units) b.u16(u);
  return b;
}

TEST(XlsbRecords, WideStrings) {
  struct Case {
    std::string bytes;
    uint32_t limit;
    // If set, the length 0xFFFFFFFF stands for null; otherwise the same bytes are simply a length
    // over the limit.
    bool nullable;
    std::string expected;  // the text, "(null)", or the error
  };
  // The limit counts UTF-16 units, not characters: the pair 0xD83D 0xDE00 is one character, yet it
  // passes a limit of 2 and fails a limit of 1. A zero unit is kept inside the text.
  const Case cases[] = {
      {testing::wide("abc"), 3, false, "abc"},
      {testing::wide("abcd"), 3, false, "XLSB string length exceeds its limit"},
      {testing::wide(""), 0, false, ""},
      {testing::null_wide(), 31, true, "(null)"},
      {testing::null_wide(), 31, false, "XLSB string length exceeds its limit"},
      {wide_units({0xD83D, 0xDE00}), 2, false, "\xF0\x9F\x98\x80"},
      {wide_units({0xD83D, 0xDE00}), 1, false, "XLSB string length exceeds its limit"},
      {wide_units({0xD83D, 'A'}), 5, false, "XLSB: invalid UTF-16 string"},
      {wide_units({'A', 0xD83D}), 5, false, "XLSB: invalid UTF-16 string"},
      {wide_units({0xDE00, 'A'}), 5, false, "XLSB: invalid UTF-16 string"},
      {wide_units({'a', 0, 0xE9}), 5, false, std::string("a\0\xC3\xA9", 4)},
      {Bytes().u32(2).u16('a'), 5, false, "XLSB: truncated record or string"},
      {"\x01\x00", 5, false, "XLSB: truncated record or string"},
  };
  for (const Case& c : cases) {
    XlsbCursor cursor{c.bytes};
    auto r = read_xlsb_wide_string(cursor, c.limit, c.nullable);
    std::string got = !r ? r.error().text : r->has_value() ? **r : "(null)";
    EXPECT_EQ(got, c.expected) << testing::hex_of(c.bytes);
    if (r) {
      EXPECT_TRUE(cursor.empty());
    } else {
      // This includes failures after the length was read: a count of 2 with one unit present must
      // leave all 6 bytes.
      EXPECT_EQ(cursor.bytes.size(), c.bytes.size()) << "a failed read consumes nothing";
    }
  }
}

TEST(XlsbRecords, RichStrings) {
  const std::string text = testing::wide("Tokyo");
  struct Case {
    std::string bytes;
    std::string expected;
    size_t left = 0;  // bytes after the string
  };
  // Bit 0 of the first byte announces formatting runs of four bytes each, bit 1 phonetic data
  // after them; 0xFC shows that the other bits are ignored. A count of 32768 is refused before its
  // runs are looked for. Three phonetic runs need 18 bytes, so 17 are too few. Whatever follows
  // the phonetic runs is consumed, hence nothing is left even after 18 extra bytes.
  const Case cases[] = {
      {Bytes().u8(0).raw(text).raw("zz"), "Tokyo", 2},
      {Bytes().u8(0xFC).raw(text), "Tokyo"},
      {Bytes().u8(1).raw(text).u32(2).u32(0).u32(1).raw("z"), "Tokyo", 1},
      {Bytes().u8(1).raw(text).u32(2).u32(0), "XLSB: truncated record or string"},
      {Bytes().u8(1).raw(text).u32(32'768), "XLSB: too many rich-text runs"},
      // The layout the 2007 format's writer uses: three 16-bit fields per
      // phonetic run, then four bytes of properties.
      {Bytes().u8(2).raw(text).raw(testing::wide("toukyou")).u32(2).raw(std::string(12, '\1')).u32(0x350001),
       "Tokyo"},
      {Bytes().u8(2).raw(text).raw(testing::wide("")).u32(0).raw("any trailing bytes"), "Tokyo"},
      {Bytes().u8(2).raw(text).raw(testing::wide("")).u32(32'768), "XLSB: too many phonetic runs"},
      {Bytes().u8(2).raw(text).raw(testing::wide("")).u32(3).raw(std::string(17, '\0')),
       "XLSB: truncated record or string"},
      {Bytes().u8(3).raw(text).u32(1).u32(0).raw(testing::wide("x")).u32(0), "Tokyo"},
  };
  for (const Case& c : cases) {
    XlsbCursor cursor{c.bytes};
    auto r = read_xlsb_string(cursor);
    EXPECT_EQ(r ? *r : r.error().text, c.expected) << testing::hex_of(c.bytes);
    if (r) {
      EXPECT_EQ(cursor.bytes.size(), c.left) << testing::hex_of(c.bytes);
    }
  }
}

TEST(XlsbRecords, FixedReadsConsumeNothingWhenShort) {
  XlsbCursor c{std::string_view("\x01\x02\x03", 3)};
  // These reads need 4, 8 and 4 bytes but only 3 exist. The later reads then get the bytes from
  // the start, low byte first: 0x01 0x02 gives 0x0201.
  EXPECT_FALSE(read_xlsb_u32(c));
  EXPECT_FALSE(read_xlsb_f64(c));
  EXPECT_FALSE(take_xlsb_bytes(c, 4));
  EXPECT_EQ(c.bytes.size(), 3u);
  EXPECT_EQ(*read_xlsb_u16(c), 0x0201);
  EXPECT_EQ(*read_xlsb_u8(c), 3);
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(read_xlsb_u8(c).error().text, "XLSB: truncated record or string");
}

}  // namespace
}  // namespace imports
