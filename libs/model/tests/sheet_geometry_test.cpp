/*
 * Checks the conversion between line indexes and pixel offsets for rows and columns, where a
 * sparse map lists the lines that differ from the default size. Fixed examples cover defaults,
 * hidden lines and resized ones. Random maps are then compared with two slow reference functions,
 * top_by_walking and line_by_walking, and both the direct lookups and the prebuilt offset table
 * must give the same answers as these.
 */
#include "model/sheet_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using model::LineInfo;
using model::LineMap;
using model::Sheet;

LineInfo sized(float s) { return LineInfo{s, false, 0, false, std::nullopt, true}; }
LineInfo hidden(std::optional<float> s = std::nullopt) {
  return LineInfo{s, true, 0, false, std::nullopt, false};
}

// The rules written the slow, obvious way.
double top_by_walking(const LineMap& m, uint32_t index, double def) {
  double top = double(index) * def;
  for (const auto& [h, info] : m)
    if (h < index) top += model::line_effective_size(info, def) - def;
  return top;
}

uint32_t line_by_walking(double x, double def, const LineMap& m, uint32_t count) {
  if (x <= 0) return 0;
  uint64_t d = 0;
  double e = 0;
  // Bounds the quotient before the cast, since converting a double too large for the integer type
  // is undefined.
  auto clampq = [](double q) { return uint64_t(std::clamp(q, 0.0, 4294967295.0)); };
  for (const auto& [h, info] : m) {
    double l = e + (double(h) - double(d)) * def;
    if (x < l) return uint32_t(std::min<uint64_t>(d + clampq(std::floor((x - e) / def)), count - 1));
    double bottom = l + model::line_effective_size(info, def);
    if (x < bottom) return std::min(h, count - 1);
    d = uint64_t(h) + 1;
    e = bottom;
  }
  // Lines after the last entry have no height here, and dividing by def would be a division by
  // zero.
  if (def <= 0) return uint32_t(std::min<uint64_t>(d, count - 1));
  uint64_t r = d + clampq(std::floor((x - e) / def));
  return r >= count ? count - 1 : uint32_t(r);
}

TEST(SheetGeometry, NewSheetUsesTheDefaults) {
  Sheet s = model::sheet_new("S");
  EXPECT_EQ(model::row_top(s, 10), 200.0);
  EXPECT_EQ(model::column_left(s, 3), 192.0);
  EXPECT_EQ(model::row_at_offset(s, 199.9), 9u);
  EXPECT_EQ(model::row_at_offset(s, 200.0), 10u);
  EXPECT_EQ(model::row_height(s, 7), 20.0f);
  EXPECT_EQ(model::column_width(s, 7), 64.0f);
  EXPECT_EQ(model::row_at_offset(s, 1e12), core::kLastRow);
  EXPECT_EQ(model::column_at_offset(s, 1e12), core::kLastCol);
  EXPECT_EQ(model::row_at_offset(s, 0), 0u);
  EXPECT_EQ(model::row_at_offset(s, -5), 0u);
  EXPECT_EQ(model::row_at_offset(s, std::nan("")), 0u);
}

TEST(SheetGeometry, HiddenAndResizedRows) {
  Sheet s = model::sheet_new("S");
  s.rows.mut().set(2, hidden(33.0f));
  s.rows.mut().set(4, sized(40));
  EXPECT_EQ(model::row_height(s, 2), 0.0f);
  EXPECT_TRUE(model::is_row_hidden(s, 2));
  EXPECT_EQ(s.rows->find(2)->size, 33.0f);  // kept while hidden
  EXPECT_EQ(model::row_top(s, 5), 5 * 20.0 - 20 + 20);
  EXPECT_EQ(model::row_at_offset(s, 45), 3u);
  // At the top of a hidden row the next visible row is found.
  EXPECT_EQ(model::row_top(s, 2), 40.0);
  EXPECT_EQ(model::row_at_offset(s, 40.0), 3u);
  EXPECT_EQ(model::row_at_offset(s, 60.0), 4u);
  EXPECT_EQ(model::row_at_offset(s, 99.9), 4u);
  EXPECT_EQ(model::row_at_offset(s, 100.0), 5u);
  // Changing the default needs no rebuild of anything.
  s.default_row_height = 10;
  EXPECT_EQ(model::row_top(s, 5), 5 * 10.0 - 10 + 30);
  EXPECT_EQ(model::row_at_offset(s, 20.0), 3u);
}

// The fixed seed makes failures repeatable. Sizes are multiples of 0.25, so the sums are exact in
// a double and can be compared with ASSERT_EQ whatever order they are added in.
TEST(SheetGeometry, MatchesWalkingTheLinesOnRandomSheets) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    LineMap m;
    const uint32_t count = round % 3 == 0 ? core::kMaxRows : 200 + rng() % 300;
    const int entries = int(rng() % 120);
    for (int i = 0; i < entries; ++i) {
      uint32_t index = rng() % (round % 2 ? count : 400);
      switch (rng() % 4) {
        case 0:
          m.set(index, hidden(rng() % 2 ? std::optional<float>(float(rng() % 50)) : std::nullopt));
          break;
        case 1:
          m.set(index, LineInfo{});
          break;  // listed, default size
        default:
          m.set(index, sized(float(rng() % 160) * 0.25f));
          break;
      }
    }
    // Every fifth round uses a default of 0, where unlisted lines take no space and many share one
    // top.
    const double def = round % 5 == 4 ? 0.0 : double(1 + rng() % 40) * 0.5;
    const auto table = model::line_offset_table(m, def, count);
    for (int q = 0; q < 300; ++q) {
      const uint32_t index = q < 20 ? rng() % count : rng() % std::min<uint32_t>(count, 450);
      ASSERT_EQ(m.offset_of(index, def), top_by_walking(m, index, def)) << round << " " << index;
      ASSERT_EQ(model::offset_in_table(table, index), top_by_walking(m, index, def)) << round << " " << index;
      // Distances at line edges, inside lines and past the end.
      double x;
      switch (q % 4) {
        case 0:
          x = top_by_walking(m, index, def);
          break;
        case 1:
          x = top_by_walking(m, index, def) + 0.1;
          break;
        case 2:
          x = double(rng() % 20000) * 0.37;
          break;
        default:
          x = top_by_walking(m, index, def) - 0.25;
          break;
      }
      const uint32_t want = line_by_walking(x, def, m, count);
      ASSERT_EQ(model::line_at_offset(x, def, m, count), want) << round << " x=" << x;
      ASSERT_EQ(model::line_at_offset_in_table(table, x), want) << round << " x=" << x;
    }
  }
}

TEST(SheetGeometry, NegativeSizesStillFollowTheWalk) {
  LineMap m;
  m.set(3, sized(-30));
  m.set(5, sized(50));
  for (double x : {10.0, 35.0, 59.0, 60.0, 75.0, 120.0, 500.0})
    EXPECT_EQ(model::line_at_offset(x, 20, m, 100), line_by_walking(x, 20, m, 100)) << x;
}

TEST(SheetGeometry, ManyResizedLinesAnswerWithoutWalking) {
  // One entry per row, as a loaded file gives; many lookups must stay fast.
  Sheet s = model::sheet_new("S");
  auto& rows = s.rows.mut();
  for (uint32_t r = 0; r < 200000; ++r) rows.set(r, sized(r % 7 == 0 ? 30.0f : 20.0f));
  double sum = 0;
  for (uint32_t r = 0; r < 300000; ++r) sum += model::row_top(s, r % 200000);
  EXPECT_GT(sum, 0);
  // The round trip holds because each row here has a positive height, so no two tops coincide.
  EXPECT_EQ(model::row_at_offset(s, model::row_top(s, 123456)), 123456u);
}

}  // namespace
