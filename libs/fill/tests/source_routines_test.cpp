// The small list-to-list routines of the fill.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fill/source_routines.h"
#include "model/tests/cell_builders.h"

using namespace testcells;

TEST(SourceRoutines, CustomListPositionsMatchWholeTextsIgnoringAsciiCase) {
  const std::vector<std::string> list = {"Mon", "Tue", "Wed", "Ärger", "mon"};
  const std::vector<std::string_view> texts = {"mon", "Mo", "WED", "ärger", "ÄRGER", "Ärger", ""};
  const auto got = fill::custom_list_positions(texts, list);
  // Only ASCII letters fold: "ärger" misses "Ärger", "ÄRGER" finds it.
  const std::vector<std::optional<size_t>> want = {0, std::nullopt, 2, std::nullopt, 3, 3, std::nullopt};
  EXPECT_EQ(got, want);
}

TEST(SourceRoutines, AbbreviateNamesCutsOnlyAtACharacterStart) {
  const std::vector<std::string_view> names = {"September", "May",  "Mon",        "Ab",
                                               "Maéxy",     "Mäxz", "Jun\xC3\xA9"};
  // "Maéxy": the fourth byte is the second byte of "é", so the name stays
  // whole; "Mäxz" cuts after "ä", its first three bytes.
  const std::vector<std::string> want = {"Sep", "May", "Mon", "Ab", "Maéxy", "Mä", "Jun"};
  EXPECT_EQ(fill::abbreviate_names(names), want);
}

TEST(SourceRoutines, PerSourcePlans) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t date_style = format_style(wb, "yyyy-mm-dd");
  std::vector<fill::FillSourceItem> items = {
      {0, 0, number(7)},                  // General: copied
      {1, 0, number(45000, date_style)},  // a date: steps by a day
      {2, 0, std::nullopt},               // nothing stored
      {3, 0, text("Item 4")},
      {4, 0, number(1, 999)},  // an index past the table reads style 0
  };
  const auto plans = fill::fill_series_per_source(items, {}, wb.date_system, *wb.styles);
  ASSERT_EQ(plans.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[0]));
  ASSERT_TRUE(std::holds_alternative<fill::LinearSeries>(plans[1]));
  EXPECT_EQ(std::get<fill::LinearSeries>(plans[1]).step, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[2]));
  ASSERT_TRUE(std::holds_alternative<fill::TextNumberSeries>(plans[3]));
  EXPECT_EQ(std::get<fill::TextNumberSeries>(plans[3]).last, 4);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[4]));
}
