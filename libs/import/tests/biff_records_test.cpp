/*
 * Feeds hand-built byte streams to BiffStream and checks the records and error texts that come
 * out. record() writes matching sizes, while raw Bytes chains let a header promise more than
 * follows. A test takes a record from next() and then reads through it in order, each read moving
 * on through the bodies that 0x003C records added to it.
 */
#include <gtest/gtest.h>

#include "import/tests/biff_writer.h"
#include "import/xls/biff_records.h"

namespace imports {
namespace {

using testing::Bytes;
using testing::record;

// Reports on the first next() call alone. In the last Framing case the damage is in the second
// record, so the error shows that next() has already looked past the first one for continuations.
std::string first_error(std::string_view stream) {
  BiffStream s(stream);
  auto r = s.next();
  if (!r) return r.error().text;
  return r->has_value() ? "record" : "none";
}

TEST(BiffRecords, Framing) {
  EXPECT_EQ(first_error(""), "none");
  for (size_t n : {1, 2, 3}) EXPECT_EQ(first_error(std::string(n, '\x01')), "XLS: truncated record header");
  EXPECT_EQ(first_error(Bytes().u16(0x0203).u16(10).raw(std::string(9, 'x')).str()), "XLS: truncated record");
  EXPECT_EQ(first_error(record(0x0203, "abc") + Bytes().u16(0x003C).u16(4).raw("ab").str()),
            "XLS: truncated record");
}

TEST(BiffRecords, ContinueJoinsAndReadsAcross) {
  const std::string stream = record(0x00FC, Bytes().u16(0).u16(0x1111).str()) + record(0x003C, "") +
                             record(0x003C, Bytes().u16(0x2222).u8(7).u8(8).u8(9).str()) +
                             record(0x0203, "z");
  BiffStream s(stream);
  auto r = s.next();
  ASSERT_TRUE(r && r->has_value());
  BiffRecord& rec = **r;
  EXPECT_EQ(rec.segments.size(), 3u);
  EXPECT_EQ(rec.u16(), 0u);
  // The empty second body counts as a segment but gives no bytes, so the read has to step over it:
  // 11 11, then 22 22, low half first.
  EXPECT_EQ(rec.u32(), 0x22221111u);  // two bytes from the first body, two from the third
  EXPECT_EQ(rec.remaining(), 3u);
  EXPECT_EQ(rec.rest(), "\x07\x08\x09");
  EXPECT_EQ(rec.remaining(), 0u);
  rec.u8();
  EXPECT_EQ(rec.error(), "record is shorter than its contents");
  auto next = s.next();
  ASSERT_TRUE(next && next->has_value());
  EXPECT_EQ((*next)->type, 0x0203);
}

TEST(BiffRecords, StringsSwitchWidthAtJoins) {
  // "ab" in 8-bit units, then a join whose flags byte switches to 16-bit.
  const std::string stream = record(0x0204, Bytes().u16(4).u8(0).raw("ab").str()) +
                             record(0x003C, Bytes().u8(1).u16(0x00E9).u16(0x4E2D).str());
  BiffStream s(stream);
  auto r = s.next();
  ASSERT_TRUE(r && r->has_value());
  // The length 4 counts characters over both bodies: two single bytes, then U+00E9 and U+4E2D as
  // two bytes each. The join's flags byte is not part of the text.
  EXPECT_EQ((*r)->unicode_string(), "ab\xC3\xA9\xE4\xB8\xAD");
  EXPECT_FALSE((*r)->failed());

  // The reverse: 16-bit first, 8-bit after the join.
  const std::string back =
      record(0x0204, Bytes().u16(2).u8(1).u16('x').str()) + record(0x003C, Bytes().u8(0).raw("y").str());
  BiffStream s2(back);
  auto r2 = s2.next();
  EXPECT_EQ((*r2)->unicode_string(), "xy");
}

TEST(BiffRecords, RichStringsSkipRunsAndPhonetics) {
  // Three runs (12 bytes) and a 6-byte phonetic block after "hi", split by a join.
  const std::string body = Bytes().u16(2).u8(0x0C).u16(3).u32(6).raw("hi").raw(std::string(10, 'r')).str();
  const std::string whole = record(0x00FC, body) + record(0x003C, std::string(8, 'p') + "Z");
  BiffStream s(whole);
  auto r = s.next();
  EXPECT_EQ((*r)->rich_string(), "hi");
  EXPECT_EQ((*r)->u8(), 'Z');

  // The formatting needs 3 * 4 + 6 = 18 bytes; 10 are in the first body, so 7 more leave it one
  // short.
  const std::string short_one = record(0x00FC, body) + record(0x003C, std::string(7, 'p'));
  BiffStream s2(short_one);
  auto r2 = s2.next();
  (*r2)->rich_string();
  EXPECT_EQ((*r2)->error(), "string formatting runs past the end of the record");
}

TEST(BiffRecords, StringLengthLimit) {
  BiffRecord r;
  const std::string body = "abc";
  r.segments.push_back(body);
  // One over the limit. The three-byte body is far too short as well, so this message shows that
  // the limit is tested first; exactly at the limit, the shortage is reported instead.
  r.string_chars(1'048'577, false);
  EXPECT_EQ(r.error(), "string too long");
  BiffRecord ok;
  ok.segments.push_back(body);
  ok.string_chars(1'048'576, false);
  EXPECT_EQ(ok.error(), "record is shorter than its contents");
}

TEST(BiffRecords, ManyContinuesAreCappedPerRecord) {
  std::string stream = record(0x00FC, "a");
  // With the first body these would make 65,537 segments. The cap is 65,536, so the last
  // continuation comes back as a record of its own.
  for (int i = 0; i < 65'536; ++i) stream += record(0x003C, "");
  BiffStream s(stream);
  auto r = s.next();
  EXPECT_EQ((*r)->segments.size(), 65'536u);
  auto left = s.next();
  ASSERT_TRUE(left && left->has_value());
  EXPECT_EQ((*left)->type, 0x003C);
}

}  // namespace
}  // namespace imports
