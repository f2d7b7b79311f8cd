// The hash index of exact lookups must answer as a scan with the
// spreadsheet's equality does: numbers meet at 15 significant digits, both
// zeros are one, and whole numbers (keyed without writing their digits) meet
// the fractions that round to them.

#include "functions/lookup/lookup_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/value.h"
#include "functions/lookup/lookup_search.h"

namespace {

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

}  // namespace
