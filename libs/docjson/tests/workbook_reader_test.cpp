/*
 * Reads single records of the workbook's parts, with no document around them. One test writes each
 * record and reads it back through a shared template; the other feeds hand-written JSON to fix the
 * accepted forms and the exact messages. A defined name, for example, is taken both as an object
 * and as an array of its values in field order.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_writer.h"
#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;

using docjson::testing::read_all;

// The target starts from T{}, so a member the reader skips shows as a difference if the test value
// is not the default. A failed ASSERT leaves this helper alone, and the test goes on to its next
// record.
template <typename T, typename Write, typename Read>
void expect_round_trip(const T& value, Write&& write, Read&& read) {
  std::string text;
  core::JsonWriter w(text);
  write(value, w);
  T back{};
  ASSERT_EQ(read_all(text, [&](TextReader& r) { return read(r, back); }), "ok") << text;
  EXPECT_EQ(back, value) << text;
}

TEST(WorkbookReader, WrittenRecordsReadBackEqual) {
  model::Theme theme = model::theme_default();
  theme.name = "Dusk";
  theme.colors[11] = 0x123456;
  theme.major_font = "Noto Serif";
  expect_round_trip(theme, docjson::theme_serialize, docjson::theme_deserialize);

  model::CalcSettings calc;
  calc.mode = model::CalcMode::Manual;
  calc.iterative = true;
  calc.max_iterations = 7;
  calc.max_change = 1e-9;
  expect_round_trip(calc, docjson::calc_settings_serialize, docjson::calc_settings_deserialize);

  // Six different texts, so that two swapped members cannot pass; the quote and the line break
  // also need escapes.
  model::DocProps props{"T", "S", "A \"q\"", "C", "K", "D\nE"};
  expect_round_trip(props, docjson::doc_props_serialize, docjson::doc_props_deserialize);

  for (const model::DefinedName& name :
       {model::DefinedName{"Rate", std::nullopt, "0.05", "", false},
        model::DefinedName{"_xlnm.Print_Area", size_t(2), "Sheet3!$A$1:$B$2", "area", true}})
    expect_round_trip(name, docjson::defined_name_serialize, docjson::defined_name_deserialize);
}

TEST(WorkbookReader, RecordRulesOfTheWorkbookParts) {
  model::CalcSettings calc;
  // Set to something other than the threshold, so that a reader which leaves the member untouched
  // on null fails.
  calc.max_change = 5;
  // Written null when it was not finite: read as the usual threshold.
  ASSERT_EQ(read_all(R"(["Automatic", false, 100, null, false])",
                     [&](TextReader& r) { return docjson::calc_settings_deserialize(r, calc); }),
            "ok");
  EXPECT_EQ(calc.max_change, 0.001);
  // The array form needs all five values; column 25 is the closing bracket, where the count is
  // known.
  EXPECT_EQ(read_all(R"(["Automatic", false, 100])",
                     [&](TextReader& r) { return docjson::calc_settings_deserialize(r, calc); }),
            "invalid length 3, expected struct CalcSettings with 5 elements at line 1 column 25");

  model::Theme theme;
  EXPECT_EQ(read_all(R"({"name": "x", "colors": [1, 2, 3], "major_font": "a", "minor_font": "b"})",
                     [&](TextReader& r) { return docjson::theme_deserialize(r, theme); }),
            "invalid length 3, expected an array of length 12 at line 1 column 33");

  model::DefinedName name;
  ASSERT_EQ(read_all(R"({"name": "N", "formula": "1", "comment": "", "hidden": false})",
                     [&](TextReader& r) { return docjson::defined_name_deserialize(r, name); }),
            "ok");
  EXPECT_FALSE(name.scope);
  // No sheet list is at hand in this call, so scope 3 is taken as it stands. In a whole document
  // with one sheet, the same scope is refused.
  ASSERT_EQ(read_all(R"(["N", 3, "1", "", true])",
                     [&](TextReader& r) { return docjson::defined_name_deserialize(r, name); }),
            "ok");
  EXPECT_EQ(name.scope, size_t(3));
  EXPECT_EQ(read_all(R"(["N"])", [&](TextReader& r) { return docjson::defined_name_deserialize(r, name); }),
            "invalid length 1, expected struct DefinedName with 5 elements at line 1 column 5");
}

}  // namespace
