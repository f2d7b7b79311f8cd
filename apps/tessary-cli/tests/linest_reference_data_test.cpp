// LINEST against certified least-squares results: each sheet of the workbook
// fits one reference data set and scores every coefficient and standard
// error by its correct significant digits (999 for an exact match); the
// sheet's J29 and K29 hold the fewest of each.

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;

TEST(LinestReferenceData, EveryEstimateKeepsItsDigits) {
  const fs::path book = fs::path(VARNELL_CORPUS_DIR) / "more/gnumeric/linest.xls";
  if (!fs::is_regular_file(book)) GTEST_SKIP() << "no corpus at " << book;
  struct Case {
    const char* sheet;
    double digits;
  } cases[] = {
      {"Norris", 9},   {"Pontius", 9},  {"NoInt1", 9},   {"NoInt2", 9},   {"Filip", 7},    {"Longley", 9},
      {"Wampler1", 9}, {"Wampler2", 9}, {"Wampler3", 9}, {"Wampler4", 9}, {"Wampler5", 9},
  };
  std::vector<std::string> args = {"run", "--in", book.string(), "--cmd", "formulas.calculateNow={}", "--quiet"};
  for (const Case& c : cases) {
    args.push_back("--print");
    args.push_back(std::string(c.sheet) + "!J29:K29");
  }
  const cli_test::CliRun run = cli_test::run_cli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream printed(run.out);
  for (const Case& c : cases) {
    double coefficients = 0, errors = 0;
    ASSERT_TRUE(printed >> coefficients >> errors) << c.sheet << "\n" << run.out;
    EXPECT_GE(coefficients, c.digits) << c.sheet << ": digits of the coefficients";
    EXPECT_GE(errors, c.digits) << c.sheet << ": digits of the standard errors";
  }
}

}  // namespace
