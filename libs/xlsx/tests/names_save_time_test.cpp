// Names that refer to names are written in time proportional to their count:
// telling a table's name from a defined one must not scan every name for
// each name a formula uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "names_cycle_fixture.h"
#include "testsupport/testing/thread_cpu_time.h"
#include "xlsx/write_xlsx.h"

namespace {

double save_seconds(const model::Workbook& wb) {
  const double start = testsupport::thread_cpu_seconds();
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok());
  return testsupport::thread_cpu_seconds() - start;
}

TEST(NamesSaveTime, NamesReferringToNamesSaveInLinearTime) {
  const model::Workbook few = xlsx_test::names_in_a_cycle(5'000);
  const model::Workbook many = xlsx_test::names_in_a_cycle(40'000);
  // The shortest of a few saves of each, taken in turn, so that a busy
  // machine slowing one moment does not decide the ratio.
  double few_seconds = 1e9, many_seconds = 1e9;
  for (int i = 0; i < 3; ++i) {
    few_seconds = std::min(few_seconds, save_seconds(few));
    many_seconds = std::min(many_seconds, save_seconds(many));
  }
  // Eight times the names: linear is about 8 times as long, one scan of all
  // names per name 64 times.
  EXPECT_LT(many_seconds, 12 * few_seconds)
      << few_seconds << " s for 5,000, " << many_seconds << " s for 40,000";
}

}  // namespace
