// Delimited splitting against Python's csv.reader on well-formed lines, and
// duplicate removal against pandas' drop_duplicates. Skipped when the
// interpreter or pandas is absent.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "datatools/duplicates.h"
#include "datatools/text_split.h"
#include "model/tests/cell_builders.h"

namespace fs = std::filesystem;
using namespace testcells;

namespace {

// Debian's interpreter, where the setup installs the oracles' packages.
std::string split_oracle_python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Gives the command's whole output, or an empty string if it can't start or exits with an error,
// so callers need to test only for emptiness before they parse.
std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

// Advances the state it is given, so the order of calls decides the data. A zero state would stay
// zero.
uint64_t split_random(uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

// Cleans up in the destructor, so the files also go when an ASSERT returns early from a test. The
// name depends only on the process id, so two of these alive in one process would share a
// directory, and the first to end would delete it for both.
struct OracleDir {
  fs::path path = fs::temp_directory_path() / ("varnell_split_oracle_" + std::to_string(::getpid()));
  OracleDir() { fs::create_directories(path); }
  ~OracleDir() { fs::remove_all(path); }
};

TEST(SplitOracle, DelimitedLinesMatchCsvReader) {
  if (std::system((split_oracle_python() + " -c 'import csv' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3 not present";
  // Well-formed lines: quoted fields hold commas and doubled quotes; quotes
  // appear only around whole fields.
  const char* fields[] = {"a", "", "b c", "\"x,y\"", "\"say \"\"hi\"\"\"", "12", "\"\"", "é", " lead"};
  uint64_t seed = 12345;
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    // One to six fields. A single empty field makes an empty line, which the oracle has to handle
    // apart.
    const int n = 1 + int(split_random(seed) % 6);
    for (int k = 0; k < n; ++k) {
      if (k) line += ',';
      line += fields[split_random(seed) % 9];
    }
    lines.push_back(line);
  }
  OracleDir dir;
  std::ofstream(dir.path / "lines.json") << nlohmann::json(lines);
  // csv.reader yields no fields for an empty line, while the split is expected to give one empty
  // field, so the script puts [''] in for that case.
  std::ofstream(dir.path / "oracle.py")
      << "import csv, json, sys\n"
         "lines = json.load(open(sys.argv[1]))\n"
         "print(json.dumps([next(csv.reader([l])) if l else [''] for l in lines]))\n";
  const std::string out = run_command(split_oracle_python() + " '" + (dir.path / "oracle.py").string() +
                                      "' '" + (dir.path / "lines.json").string() + "'");
  ASSERT_FALSE(out.empty());
  const auto expected = nlohmann::json::parse(out).get<std::vector<std::vector<std::string>>>();
  // The loop indexes expected by line number, so the sizes must agree first.
  ASSERT_EQ(expected.size(), lines.size());
  // The line "x,y",12 with its quotes must give the two fields x,y and 12, since the quoted comma
  // doesn't split.
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(datatools::split_delimited(lines[i], {U','}, false, U'"'), expected[i]) << lines[i];
}

// pandas compares exactly, so it is given lowered text, while the workbook keeps the original
// spelling and has to find the same duplicates by itself.
TEST(DuplicatesOracle, MatchesPandasDropDuplicates) {
  if (std::system((split_oracle_python() + " -c 'import pandas' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "pandas not present";
  const char* words[] = {"Apple", "apple", "APPLE", "pear", "Pear", "fig", "", "1", "kiwi"};
  model::Workbook wb = model::new_workbook_model();
  uint64_t seed = 777;
  constexpr int kRows = 20'000;
  nlohmann::json rows = nlohmann::json::array();
  for (int r = 0; r < kRows; ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (int c = 0; c < 3; ++c) {
      const uint64_t x = split_random(seed);
      // Builds the cell's address: column 1 and row 9 give B10.
      const std::string a1 = std::string(1, char('A' + c)) + std::to_string(r + 1);
      std::string shown;
      if (x % 3 == 0) {
        put(wb, 0, a1, number(double(x % 4)));
        // The oracle sees the number's digits as text, so the number 1 and the word "1" are the
        // same to it, and the removal must agree.
        shown = std::to_string(x % 4);
      } else {
        shown = words[x % 9];
        if (!shown.empty()) put(wb, 0, a1, text(shown));
      }
      std::string lowered;
      // The cast matters because std::tolower is undefined for negative values other than EOF,
      // which a signed char can hold.
      for (char ch : shown) lowered += char(std::tolower(static_cast<unsigned char>(ch)));
      row.push_back(lowered);
    }
    rows.push_back(row);
  }
  OracleDir dir;
  std::ofstream(dir.path / "rows.json") << rows;
  std::ofstream(dir.path / "oracle.py")
      << "import json, sys\nimport pandas as pd\n"
         "df = pd.DataFrame(json.load(open(sys.argv[1])))\n"
         "print(json.dumps([int(i) for i in df.drop_duplicates(keep='first').index]))\n";
  const std::string out = run_command(split_oracle_python() + " '" + (dir.path / "oracle.py").string() +
                                      "' '" + (dir.path / "rows.json").string() + "'");
  ASSERT_FALSE(out.empty());
  // The original row numbers of each first occurrence, in ascending order.
  const auto kept = nlohmann::json::parse(out).get<std::vector<int>>();

  // The removal edits wb in place, so the expected values have to come from a copy taken
  // beforehand.
  model::Workbook before = wb;
  const uint32_t keys[] = {0, 1, 2};
  auto change = datatools::remove_duplicate_rows(wb, 0, core::RangeRef{{0, 0}, {kRows - 1, 2}}, keys);
  ASSERT_TRUE(change);
  // The cells take at most 8 distinct lowered values, so no more than 8 * 8 * 8 = 512 of the
  // 20,000 rows can be left.
  EXPECT_EQ(change.value().removed, uint64_t(kRows) - kept.size());
  for (size_t i = 0; i < kept.size(); ++i)
    for (uint32_t c = 0; c < 3; ++c) {
      // Survivors close up from the top, so row i must now hold what stood in row kept[i], in the
      // spelling of that first occurrence. A missing cell gives a null pointer and is compared as
      // an empty value.
      const core::Value* got = model::value_ref_at(*wb.sheets[0], uint32_t(i), c);
      const core::Value* want = model::value_ref_at(*before.sheets[0], uint32_t(kept[i]), c);
      EXPECT_EQ(got ? *got : core::Value(), want ? *want : core::Value()) << i;
    }
}

}  // namespace
