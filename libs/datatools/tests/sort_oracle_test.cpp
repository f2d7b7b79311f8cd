// The sort order against Python's stable sort on 100,000 generated rows of
// numbers, case-varied texts, logicals, errors and blanks, by one to three
// keys both ways. Skipped without python3.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "datatools/sort_compare.h"

namespace fs = std::filesystem;

namespace {

// Debian's interpreter, where the setup installs the oracles' packages.
std::string sort_oracle_python() {
  // The bare name leaves the search to the shell's PATH, which works because both std::system and
  // popen run their command through a shell.
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Numbers < texts (by lower case) < logicals < errors (all equal); blanks
// last whichever way a key runs; equal rows keep their order.
constexpr const char* kOracle = R"PY(
import functools, json, sys
data = json.load(open(sys.argv[1]))
rows, keys = data["rows"], data["keys"]
RANK = {"n": 0, "t": 1, "b": 2, "e": 3}
def cmp_cell(a, b, desc):
    if a[0] == "_" or b[0] == "_":
        return (a[0] == "_") - (b[0] == "_")
    ra, rb = RANK[a[0]], RANK[b[0]]
    if ra != rb:
        r = (ra > rb) - (ra < rb)
    elif a[0] == "e":
        r = 0
    elif a[0] == "t":
        x, y = a[1].lower(), b[1].lower()
        r = (x > y) - (x < y)
    else:
        r = (a[1] > b[1]) - (a[1] < b[1])
    return -r if desc else r
def cmp_rows(i, j):
    for col, desc in keys:
        r = cmp_cell(rows[i][col], rows[j][col], desc)
        if r:
            return r
    return 0
print(json.dumps(sorted(range(len(rows)), key=functools.cmp_to_key(cmp_rows))))
)PY";

// A xorshift step that updates the caller's state in place. With a fixed seed every run builds the
// same rows. The state must not start at zero, since zero maps to itself.
uint64_t next_random(uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

// Returns what the script prints, or an empty string when the pipe can't be opened or the script
// exits with an error. The quotes keep a path with spaces as one argument.
std::string run_python(const fs::path& script, const fs::path& input) {
  const std::string command = sort_oracle_python() + " '" + script.string() + "' '" + input.string() + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output from a failed script may be cut short, so it is dropped rather than parsed.
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

TEST(SortOracle, MatchesPythonStableSort) {
  if (std::system((sort_oracle_python() + " -c 'import json' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3 not present";
  constexpr uint32_t kRows = 100'000;
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  const char* words[] = {"apple", "Apple", "APPLE", "banana", "Banana", "cherry", "10", "ápple", "b", "B"};
  std::vector<std::vector<core::Value>> cells(kRows, std::vector<core::Value>(3));
  nlohmann::json rows = nlohmann::json::array();
  for (uint32_t r = 0; r < kRows; ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (int c = 0; c < 3; ++c) {
      // One draw decides both the kind and the value. With x = 100, x % 5 is 0, so the cell is a
      // number, and 100 % 97 / 4 gives 0.75. Quarters are exact in binary, so both sides compare
      // identical numbers.
      const uint64_t x = next_random(seed);
      core::Value v;
      nlohmann::json j;
      switch (x % 5) {
        case 0:
          v = core::Value::number(double(x % 97) / 4);
          j = {"n", double(x % 97) / 4};
          break;
        case 1:
          v = core::Value::text(words[(x >> 8) % 10]);
          j = {"t", words[(x >> 8) % 10]};
          break;
        case 2:
          v = core::Value::boolean((x >> 8) & 1);
          j = {"b", int((x >> 8) & 1)};
          break;
        case 3:
          // The cell holds one of two errors but the oracle is told 0 for both, so the sort must
          // treat them as ties and keep their input order.
          v = core::Value::error((x >> 8) & 1 ? core::CellError::NA : core::CellError::Div0);
          j = {"e", 0};
          break;
        default:
          // v keeps its default, the empty value.
          j = {"_", 0};
      }
      cells[r][c] = v;
      row.push_back(j);
    }
    rows.push_back(row);
  }
  // The process id keeps runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("varnell_sort_oracle_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the script is fully on disk
  // before Python opens it.
  std::ofstream(dir / "oracle.py") << kOracle;

  struct Case {
    std::vector<std::pair<int, bool>> keys;  // (column, descending)
  } cases[] = {
      {{{0, false}}}, {{{0, true}}}, {{{1, false}, {0, true}}}, {{{2, true}, {1, false}, {0, true}}}};
  for (const Case& c : cases) {
    std::vector<datatools::SortKey> keys;
    nlohmann::json key_json = nlohmann::json::array();
    for (const auto& [col, desc] : c.keys) {
      datatools::SortKey k;
      k.index = uint32_t(col);
      k.descending = desc;
      keys.push_back(k);
      key_json.push_back({col, desc});
    }
    std::vector<datatools::SortKeyValue> values;
    // The values lie flat, row by row with the keys in order: key k of row r is at r * keys.size()
    // + k. With the keys on columns 1 and 0, row 5 has its column 1 value at 10 and its column 0
    // value at 11.
    for (uint32_t r = 0; r < kRows; ++r)
      for (const auto& [col, desc] : c.keys) values.push_back({cells[r][size_t(col)], 0});
    std::ofstream(dir / "input.json") << nlohmann::json{{"rows", rows}, {"keys", key_json}};
    const std::string out = run_python(dir / "oracle.py", dir / "input.json");
    // Parsing an empty string would throw, so a failed script is reported here instead.
    ASSERT_FALSE(out.empty());
    const std::vector<uint32_t> expected = nlohmann::json::parse(out).get<std::vector<uint32_t>>();
    // Both sides list original row numbers in sorted order, so even two tied rows in the wrong
    // order fail. Case matching is off because the oracle lowers its texts.
    EXPECT_EQ(datatools::sort_line_order(keys, values, kRows, false), expected) << key_json;
  }
  fs::remove_all(dir);
}

}  // namespace
