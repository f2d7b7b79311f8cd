// Names that refer to names are written in time proportional to their count:
// telling a table's name from a defined one must not scan every name for
// each name a formula uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "names_cycle_fixture.h"
#include "xlsx/write_xlsx.h"

namespace {

// The shortest of a few saves, in seconds.
double save_seconds(const model::Workbook& wb, int tries) {
  double best = 1e9;
  for (int i = 0; i < tries; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(saved.ok());
    best = std::min(best, took);
  }
  return best;
}

TEST(NamesSaveTime, NamesReferringToNamesSaveInLinearTime) {
  const model::Workbook few = xlsx_test::names_in_a_cycle(5'000);
  const model::Workbook many = xlsx_test::names_in_a_cycle(40'000);
  const double few_seconds = save_seconds(few, 3);
  const double many_seconds = save_seconds(many, 1);
  // Eight times the names: linear is about 8 times as long, one scan of all
  // names per name 64 times.
  EXPECT_LT(many_seconds, 12 * few_seconds)
      << few_seconds << " s for 5,000, " << many_seconds << " s for 40,000";
}

}  // namespace
