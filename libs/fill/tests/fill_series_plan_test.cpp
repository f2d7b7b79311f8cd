// The fill series generator: how a source strip continues, in both directions.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/date_serial.h"
#include "fill/series.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using fill::FillDirection;

namespace {

std::vector<fill::FillSourceItem> strip(std::initializer_list<model::Cell> cells) {
  std::vector<fill::FillSourceItem> items;
  uint32_t row = 0;
  for (const model::Cell& c : cells) items.push_back({row++, 0, c});
  return items;
}

double serial(int y, int m, int d) { return *core::date_to_serial(false, y, m, d); }

// The first `count` continued values, printed: numbers as %g-like text,
// texts as they are, "copy" where the plan keeps the source.
std::vector<std::string> continue_strip(const fill::SeriesPlan& plan, int count,
                                        FillDirection dir = FillDirection::Forward) {
  std::vector<std::string> out;
  for (int m = 1; m <= count; ++m) {
    auto v = fill::series_value(plan, dir, uint64_t(m), core::DateSystem::D1900);
    if (!v.ok()) {
      out.push_back("error: " + v.error());
    } else if (!v->has_value()) {
      out.push_back("copy");
    } else if ((*v)->is_number()) {
      char buf[64];
      snprintf(buf, sizeof buf, "%.15g", (*v)->as_number());
      out.push_back(buf);
    } else if ((*v)->is_text()) {
      out.push_back(std::string((*v)->as_text()));
    } else {
      out.push_back("#NUM!");
    }
  }
  return out;
}

fill::SeriesPlan plan_of(std::initializer_list<model::Cell> cells, std::string_view format = "General",
                         const fill::CustomLists& lists = {}) {
  return fill::fill_series_values(strip(cells), lists, core::DateSystem::D1900, format);
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(FillSeriesPlan, NumbersContinueTheirTrend) {
  EXPECT_EQ(continue_strip(plan_of({number(1), number(2), number(3)}), 2), (Strings{"4", "5"}));
  EXPECT_EQ(continue_strip(plan_of({number(1), number(2), number(3)}), 2, FillDirection::Backward),
            (Strings{"0", "-1"}));
  // Least squares through 1, 2, 4: step 1.5 from the fitted end 3.8333...
  EXPECT_EQ(continue_strip(plan_of({number(1), number(2), number(4)}), 2),
            (Strings{"5.33333333333333", "6.83333333333333"}));
  // 0.1, 0.2 continue 0.3, not 0.30000000000000004.
  auto v = fill::series_value(plan_of({number(0.1), number(0.2)}), FillDirection::Forward, 1,
                              core::DateSystem::D1900);
  ASSERT_TRUE(v.ok() && v->has_value());
  EXPECT_EQ((*v)->as_number(), 0.3);
  // One plain number is copied; with a date format it steps a day, with a
  // time format an hour.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plan_of({number(5)})));
  EXPECT_EQ(continue_strip(plan_of({number(5)}, "m/d/yyyy"), 1), (Strings{"6"}));
  auto hour = std::get<fill::LinearSeries>(plan_of({number(0.5)}, "h:mm"));
  EXPECT_DOUBLE_EQ(hour.step, 1.0 / 24);
  // Beyond the double range: #NUM!.
  EXPECT_EQ(continue_strip(plan_of({number(1e308), number(1.7e308)}), 2), (Strings{"#NUM!", "#NUM!"}));
}

TEST(FillSeriesPlan, NoPlanForFormulasGapsAndMixes) {
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plan_of({number(1), formula_cell("A1+1")})));
  std::vector<fill::FillSourceItem> gap = {{0, 0, number(1)}, {1, 0, std::nullopt}, {2, 0, number(3)}};
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      fill::fill_series_values(gap, {}, core::DateSystem::D1900, "General")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      plan_of({model::Cell{core::Value::boolean(true), nullptr, 0}, number(1)})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plan_of({number(1), text("2")})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plan_of({text("Item 1"), text("Iten 2")})));
}

TEST(FillSeriesPlan, DatesStepByMonthsAndKeepMonthEnds) {
  const char* iso = "yyyy-mm-dd";
  EXPECT_EQ(continue_strip(plan_of({number(serial(2024, 1, 15)), number(serial(2024, 2, 15))}, iso), 1),
            (Strings{std::to_string(int(serial(2024, 3, 15)))}));
  // Each cell is shifted from the base, so the clamp to February does not carry on.
  EXPECT_EQ(continue_strip(plan_of({number(serial(2023, 12, 31)), number(serial(2024, 1, 31))}, iso), 2),
            (Strings{std::to_string(int(serial(2024, 2, 29))), std::to_string(int(serial(2024, 3, 31)))}));
  // Same month, different days: a day step through the line.
  EXPECT_EQ(continue_strip(plan_of({number(serial(2024, 1, 15)), number(serial(2024, 1, 16))}, iso), 1),
            (Strings{std::to_string(int(serial(2024, 1, 17)))}));
  // Backwards from January 1900 runs out of dates: the copy stays.
  EXPECT_EQ(continue_strip(plan_of({number(serial(1900, 1, 10)), number(serial(1900, 2, 10))}, iso), 1,
                           FillDirection::Backward),
            (Strings{"copy"}));
}

TEST(FillSeriesPlan, TextsWalkListsAndCountNumbers) {
  struct Case {
    std::vector<const char*> source;
    int count;
    Strings want;
  };
  const Case cases[] = {
      {{"Mon", "Wed"}, 3, {"Fri", "Sun", "Tue"}},
      {{"MON"}, 1, {"TUE"}},
      {{"May"}, 1, {"Jun"}},
      {{"Monday"}, 1, {"Tuesday"}},
      {{"december"}, 2, {"January", "February"}},
      {{"Q1"}, 1, {"Q2"}},
      {{"Quarter 3", "Quarter 4"}, 2, {"Quarter 1", "Quarter 2"}},
      {{"Qtr 4"}, 1, {"Qtr 1"}},
      {{"Item 9"}, 1, {"Item 10"}},
      {{"File 009"}, 1, {"File 010"}},
      {{"x-3", "x-2"}, 4, {"x-1", "x-0", "x-1", "x-2"}},
      {{"1st"}, 3, {"2nd", "3rd", "4th"}},
      {{"11th"}, 3, {"12th", "13th", "14th"}},
      {{"21st"}, 1, {"22nd"}},
      {{"1ST"}, 1, {"2ND"}},
      {{"1st place"}, 1, {"2nd place"}},
      {{"1stly"}, 1, {"2stly"}},
      {{"10"}, 1, {"11"}},
  };
  for (const Case& c : cases) {
    std::vector<fill::FillSourceItem> items;
    uint32_t row = 0;
    for (const char* t : c.source) items.push_back({row++, 0, text(t)});
    auto plan = fill::fill_series_values(items, {}, core::DateSystem::D1900, "General");
    EXPECT_EQ(continue_strip(plan, c.count), c.want) << c.source[0];
  }
}

TEST(FillSeriesPlan, ListCaseFollowsTheFirstText) {
  // After jan, feb comes Mar in a custom list that lists it capitalised.
  const fill::CustomLists lists = {{"jan", "feb", "Mar", "apr"}};
  auto plan = plan_of({text("jan"), text("feb")}, "General", lists);
  // The built-in abbreviated months are searched first and match; their
  // entries begin with a capital, so they are written as listed.
  EXPECT_EQ(continue_strip(plan, 1), (Strings{"Mar"}));
  const fill::CustomLists own = {{"alpha", "beta", "Gamma", "delta"}};
  EXPECT_EQ(continue_strip(plan_of({text("alpha"), text("beta")}, "General", own), 2),
            (Strings{"Gamma", "delta"}));
  EXPECT_EQ(continue_strip(plan_of({text("ALPHA")}, "General", {{"alpha", "bëta"}}), 1), (Strings{"BËTA"}));
}

TEST(FillSeriesPlan, SplitTrailingNumber) {
  auto item = fill::split_trailing_number("Item 12");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->prefix, "Item ");
  EXPECT_EQ(item->number, 12);
  EXPECT_EQ(item->suffix, "");
  EXPECT_EQ(item->width, 1u);
  auto q = fill::split_trailing_number("Q007x");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->prefix, "Q");
  EXPECT_EQ(q->number, 7);
  EXPECT_EQ(q->suffix, "x");
  EXPECT_EQ(q->width, 3u);
  auto zero = fill::split_trailing_number("A0");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->width, 1u);
  EXPECT_FALSE(fill::split_trailing_number("no digits"));
  EXPECT_FALSE(fill::split_trailing_number("n 99999999999999999999"));
  EXPECT_TRUE(fill::split_trailing_number("n 9223372036854775807"));
}

TEST(FillSeriesPlan, CountedTextsNeverWrapRound) {
  // At the top of the signed range the next number fails clearly instead of
  // turning negative.
  auto plan = plan_of({text("n 9223372036854775806"), text("n 9223372036854775807")});
  auto next = fill::series_value(plan, FillDirection::Forward, 1, core::DateSystem::D1900);
  ASSERT_FALSE(next.ok());
  EXPECT_EQ(next.error(), fill::kSeriesNumberTooLarge);
  // Backwards past zero shows the magnitude.
  EXPECT_EQ(continue_strip(plan_of({text("n 1")}), 3, FillDirection::Backward),
            (Strings{"n 0", "n 1", "n 2"}));
  // A huge multiplier with a large step overflows the product, not the sum.
  auto big = plan_of({text("a 0"), text("a 4611686018427387904")});
  EXPECT_FALSE(fill::series_value(big, FillDirection::Forward, 2, core::DateSystem::D1900).ok());
  // A list step times a huge multiplier stays exact modulo the list.
  auto days = plan_of({text("Mon"), text("Wed")});
  auto far = fill::series_value(days, FillDirection::Forward, uint64_t(std::numeric_limits<int64_t>::max()),
                                core::DateSystem::D1900);
  ASSERT_TRUE(far.ok() && far->has_value());
  // Wed + 2 * (2^63 - 1) days of the week: 2^64 - 2 = 0 (mod 7), so Wed again.
  EXPECT_EQ((*far)->as_text(), "Wed");
}

TEST(FillSeriesPlan, ShiftDateSerial) {
  EXPECT_EQ(fill::shift_date_serial(core::DateSystem::D1900, serial(2024, 1, 31), 1), serial(2024, 2, 29));
  EXPECT_EQ(fill::shift_date_serial(core::DateSystem::D1900, serial(2023, 1, 31), 1), serial(2023, 2, 28));
  EXPECT_EQ(fill::shift_date_serial(core::DateSystem::D1900, serial(2024, 3, 31), -13), serial(2023, 2, 28));
  EXPECT_EQ(fill::shift_date_serial(core::DateSystem::D1900, serial(2024, 5, 10) + 0.75, 0),
            serial(2024, 5, 10));
  EXPECT_FALSE(fill::shift_date_serial(core::DateSystem::D1900, -1, 1));
  EXPECT_FALSE(fill::shift_date_serial(core::DateSystem::D1900, serial(9999, 12, 1), 1));
  EXPECT_FALSE(fill::shift_date_serial(core::DateSystem::D1900, serial(2000, 1, 1),
                                       std::numeric_limits<int64_t>::max()));
}
