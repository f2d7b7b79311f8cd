// The hash index of exact lookups must answer as a scan with the
// spreadsheet's equality does: numbers meet at 15 significant digits, both
// zeros are one, and whole numbers (keyed without writing their digits) meet
// the fractions that round to them.

#include "functions/lookup/lookup_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/value.h"
#include "functions/lookup/lookup_search.h"

namespace lookup_index_test {

using core::Value;
using functions::LookupHits;

std::optional<LookupHits> scan(const std::vector<Value>& list, const Value& probe) {
  std::optional<LookupHits> hits;
  for (size_t i = 0; i < list.size(); ++i) {
    if (core::compare_values(list[i], probe) != std::strong_ordering::equal) continue;
    if (!hits) hits = LookupHits{uint32_t(i), uint32_t(i)};
    hits->last = uint32_t(i);
  }
  return hits;
}

TEST(LookupIndex, NumbersMeetAsTheScanFindsThem) {
  const double numbers[] = {5.0,
                            5.000000000000001,
                            0.1 + 0.2,
                            0.3,
                            -0.0,
                            0.0,
                            1e15,
                            1000000000000002.0,
                            999999999999999.0,
                            999999999999999.4,
                            3.0,
                            2.5,
                            -7.0,
                            -7.0000000000000009,
                            123456789012345.0,
                            4503599627370496.0,
                            1e-300};
  std::vector<Value> list;
  for (double x : numbers) list.push_back(Value::number(x));
  list.push_back(Value::text("5"));
  const functions::LookupIndex index(functions::ValueList(list.data(), list.size()));

  std::vector<double> probes(std::begin(numbers), std::end(numbers));
  for (double x : {4.0, 7.0, -7.0, 1000000000000001.0, 999999999999998.0, 0.30000000000000004, 1e-301})
    probes.push_back(x);
  for (double x : probes) {
    const Value probe = Value::number(x);
    ASSERT_TRUE(index.answers(probe));
    const std::optional<LookupHits> want = scan(list, probe);
    const std::optional<LookupHits> got = index.find(probe);
    ASSERT_EQ(got.has_value(), want.has_value()) << x;
    if (want) {
      EXPECT_EQ(got->first, want->first) << x;
      EXPECT_EQ(got->last, want->last) << x;
    }
  }
}

// Whole-number keys close together are probed by their value instead of a
// hash; what a probe finds must not change with that, for probes inside,
// between and outside the keys, fractions that round to a key, zeros and
// texts, nor for lists that do not qualify, nor after a later add.
TEST(LookupIndex, WholeNumberKeysMeetAsTheScanFindsThem) {
  struct Case {
    const char* name;
    std::vector<double> keys;
  };
  std::vector<double> ids, with_gaps, negatives, sparse, with_fraction;
  for (int i = 1; i <= 1000; ++i) ids.push_back(i);
  for (int i = 0; i < 300; ++i) with_gaps.push_back(double(i * 3 % 500));  // duplicates and gaps
  for (int i = -40; i < 40; ++i) negatives.push_back(double(-i));
  for (int i = 0; i < 100; ++i) sparse.push_back(double(i) * 1000);
  with_fraction = ids;
  with_fraction[500] = 500.5;
  const Case cases[] = {
      {"ids", ids},
      {"gaps", with_gaps},
      {"negatives", negatives},
      {"sparse", sparse},
      {"fraction", with_fraction},
      {"big", {4503599627370495.0, 4503599627370494.0, 4503599627370493.0, 4503599627370495.0}},
  };
  std::vector<double> probes = {0.0,  -0.0,   1.0,   2.0,    499.0, 500.0,  500.5,   501.0, 1000.0, 1001.0,
                                -1.0, -40.0,  39.0,  40.0,   -39.0, 1e-300, -1e-300, 0.5,   2.5,    1e300,
                                1e15, 3000.0, 99000, 5.000000000000001, 4.999999999999999, 4503599627370495.0,
                                4503599627370496.0, 4503599627370494.5};
  for (const Case& c : cases) {
    std::vector<Value> list;
    for (double x : c.keys) list.push_back(Value::number(x));
    list.push_back(Value::text("7"));
    for (const bool added_later : {false, true}) {
      functions::LookupIndex index(functions::ValueList(list.data(), list.size()));
      std::vector<Value> seen = list;
      if (added_later) {
        index.add(Value::number(2000), uint32_t(seen.size()));
        seen.push_back(Value::number(2000));
      }
      for (double x : probes) {
        const Value probe = Value::number(x);
        const std::optional<LookupHits> want = scan(seen, probe);
        const std::optional<LookupHits> got = index.find(probe);
        ASSERT_EQ(got.has_value(), want.has_value()) << c.name << " " << x << " " << added_later;
        if (want) {
          EXPECT_EQ(got->first, want->first) << c.name << " " << x;
          EXPECT_EQ(got->last, want->last) << c.name << " " << x;
        }
      }
      EXPECT_FALSE(index.find(Value::number(std::nan(""))).has_value()) << c.name;
    }
  }
}

}  // namespace lookup_index_test
