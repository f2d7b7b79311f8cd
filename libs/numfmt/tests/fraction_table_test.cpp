/*
 * Checks the quotient of each usable row in a tab-separated corpus table, shown under nine
 * fraction formats, against the texts stored beside it. Without the corpus file the test is
 * skipped and does not fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace numfmt {
namespace {

namespace fs = std::filesystem;
using testing_support::show;

// Empty fields are kept so that a blank cell does not shift the later columns; an empty line gives
// one empty field.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A table of numerator, denominator, value and the texts another program
// showed for the value under nine fraction formats.
TEST(FractionTable, ShowsWhatTheProducerShowed) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "poi/number-format/54686_fraction_formats.txt";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  static const char* const kCodes[] = {"# ?/?",  "# ?\?/??", "# ?\?\?/???", "# ?/2",   "# ?/4",
                                       "# ?/8",  "# ?\?/16", "# ?/10",       "# ?\?/100"};
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // column titles
  size_t rows = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = split_tabs(line);
    if (f.size() < 3 + std::size(kCodes) || f[0].empty()) continue;
    const double x = std::stod(f[0]) / std::stod(f[1]);
    for (size_t i = 0; i < std::size(kCodes); ++i)
      EXPECT_EQ(show(x, kCodes[i]), f[3 + i]) << f[0] << "/" << f[1] << " under " << kCodes[i];
    ++rows;
  }
  // Without this floor, a file whose rows were all skipped would pass with nothing compared.
  EXPECT_GT(rows, 300u);
}

}  // namespace
}  // namespace numfmt
