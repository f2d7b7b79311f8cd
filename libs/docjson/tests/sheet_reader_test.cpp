/*
 * Checks the readers for line info, line maps, print settings, sheet protection, edit ranges and
 * password hashes. The first test passes model values through a serializer and its matching reader
 * and expects the same value back. The second gives the readers hand-written JSON to settle what
 * may be left out, which number ranges are accepted, and the exact error text and column.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/json_writer.h"
#include "docjson/sheet_reader.h"
#include "docjson/sheet_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;

using docjson::testing::read_all;
using docjson::testing::round_trip;

TEST(SheetReader, WrittenRecordsReadBackEqual) {
  // One value has everything at its default and the other has all six members set, so both the
  // empty and the filled forms are read.
  for (const model::LineInfo& line : {model::LineInfo{}, model::LineInfo{20.25f, true, 3, true, 9u, true}}) {
    EXPECT_EQ(round_trip(line, docjson::line_info_serialize, docjson::line_info_deserialize), line);
  }
  model::LineMap lines;
  lines.set(0, model::LineInfo{12.0f, false, 0, false, std::nullopt, true});
  lines.set(1048575, model::LineInfo{std::nullopt, true, 1, false, 2u, false});
  const model::LineMap back_lines =
      round_trip(lines, docjson::line_map_serialize, docjson::line_map_deserialize);
  // Passing both end iterators makes a difference in length fail the check; with only the start of
  // back_lines, a shorter map would be read past its end.
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), back_lines.begin(), back_lines.end()));

  model::PrintSettings print = model::print_settings_default();
  print.orientation = model::Orientation::Landscape;
  print.paper = "A4";
  print.margins.top = 1.25f;
  print.print_area = core::RangeRef{{0, 0}, {40, 5}};
  print.title_rows = std::pair<uint32_t, uint32_t>{0, 1};
  print.fit_to = std::pair<uint16_t, uint16_t>{1, 0};
  print.row_breaks = {20, 40};
  print.header = "&CPage &P";
  print.different_first = true;
  print.even_footer = "even";
  print.hf_align_with_margins = false;
  EXPECT_EQ(round_trip(print, docjson::print_settings_serialize, docjson::print_settings_deserialize), print);

  model::SheetProtection protection;
  // This uses the Iterated form of the hash and the edit range below uses Legacy, so both variants
  // are read back inside a larger record.
  protection.password =
      model::PasswordHash{model::PasswordHash::Iterated{"SHA-512", "aGFzaA==", "c2FsdA==", 100000}};
  protection.password_hash = 0xCAFE;
  protection.select_locked = protection.sort = protection.edit_scenarios = true;
  EXPECT_EQ(
      round_trip(protection, docjson::sheet_protection_serialize, docjson::sheet_protection_deserialize),
      protection);

  model::EditRange range{"Inputs",
                         {core::RangeRef{{1, 1}, {4, 2}}},
                         model::PasswordHash{model::PasswordHash::Legacy{0x83AF}},
                         std::string("O:WDG:WD")};
  EXPECT_EQ(round_trip(range, docjson::edit_range_serialize, docjson::edit_range_deserialize), range);
}

TEST(SheetReader, RecordRulesOfTheSheetParts) {
  model::LineInfo line;
  EXPECT_EQ(read_all(R"({"hidden": false, "outline": 0, "collapsed": false})",
                     [&](TextReader& r) { return docjson::line_info_deserialize(r, line); }),
            "ok");
  // Members missing from the object must come out equal to those of a default LineInfo.
  EXPECT_EQ(line, model::LineInfo{});
  // Five elements are enough because the sixth may be left out; four are refused, although the
  // message names the full count of 6.
  EXPECT_EQ(read_all("[null, false, 0, false, null]",
                     [&](TextReader& r) { return docjson::line_info_deserialize(r, line); }),
            "ok");
  EXPECT_EQ(read_all("[null, false, 0, false]",
                     [&](TextReader& r) { return docjson::line_info_deserialize(r, line); }),
            "invalid length 4, expected struct LineInfo with 6 elements at line 1 column 23");
  // The largest u8 is 255, so 256 is the first value refused, and column 32 is its last digit.
  EXPECT_EQ(read_all(R"({"hidden": false, "outline": 256, "collapsed": false})",
                     [&](TextReader& r) { return docjson::line_info_deserialize(r, line); }),
            "invalid value: integer `256`, expected u8 at line 1 column 32");

  model::LineMap lines;
  // The value here is a valid line record, so the key alone causes the error, reported at its
  // opening quote.
  EXPECT_EQ(read_all(R"({"a": [null, false, 0, false, null]})",
                     [&](TextReader& r) { return docjson::line_map_deserialize(r, lines); }),
            "invalid value: expected key to be a number in quotes at line 1 column 2");

  // Margins written null were not finite; they read as the usual ones.
  model::PrintSettings print;
  const std::string minimal =
      R"(["Portrait", "Letter", [0.5, null, 0.75, 0.75, 0.3, 0.3], null, null, null, 100, null, false, false, false,)"
      R"( false, "", "", [], []])";
  ASSERT_EQ(read_all(minimal, [&](TextReader& r) { return docjson::print_settings_deserialize(r, print); }),
            "ok");
  EXPECT_EQ(print.margins.left, 0.5f);
  // A null margin falls back to the default for that side, not to zero, while its neighbour keeps
  // the 0.5 it was given.
  EXPECT_EQ(print.margins.right, model::Margins{}.right);
  // No element of the array is true, so this value can only come from a default for a trailing
  // element left out.
  EXPECT_TRUE(print.hf_scale_with_doc);
  // The outer array is too short as well, but the inner one is read first, so its length is the
  // one reported.
  EXPECT_EQ(read_all(R"(["Portrait", "Letter", [1, 2]])",
                     [&](TextReader& r) { return docjson::print_settings_deserialize(r, print); }),
            "invalid length 2, expected an array of length 6 at line 1 column 29");

  model::PasswordHash hash{model::PasswordHash::Legacy{}};
  // The u16 limit is tried on both sides, 65535 and 65536. A bare variant name is refused with
  // wording that depends on the content it needs: newtype for Legacy, struct for Iterated.
  const struct {
    std::string text;
    std::string error;
  } hashes[] = {
      {R"({"Legacy": 65535})", "ok"},
      {R"({"Legacy": 65536})", "invalid value: integer `65536`, expected u16 at line 1 column 16"},
      {R"("Legacy")", "invalid type: unit variant, expected newtype variant at line 1 column 8"},
      {R"("Iterated")", "invalid type: unit variant, expected struct variant at line 1 column 10"},
      {R"({"Iterated": ["SHA-512", "h"]})",
       "invalid length 2, expected struct variant PasswordHash::Iterated with 4 elements at line 1 column "
       "29"},
  };
  for (const auto& c : hashes)
    EXPECT_EQ(read_all(c.text, [&](TextReader& r) { return docjson::password_hash_deserialize(r, hash); }),
              c.error)
        << c.text;
}

}  // namespace
