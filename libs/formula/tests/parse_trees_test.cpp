// The parser's results pinned down for a large table of formulas: every node
// kind, every error, the locale forms, and thousands of generated formulas
// and damaged ones. The table was written by an earlier parser, so any
// change in a tree, an error message or an error position shows here.
//
// data/parse-trees.txt, one case a line, three fields split by tabs:
//   mode  d: "." as decimal separator; c: ","; l: "," and localized
//   text  the formula, with \\ \t \n \r \xHH escapes
//   want  the tree dump, a tab and its printed form; or "error @POS MESSAGE"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formula/parser.h"
#include "formula/printer.h"
#include "tree_dump.h"

namespace {

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 't') {
      out += '\t';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += char(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string outcome(std::string_view text, char mode) {
  auto r = formula::parse_formula(text, mode == 'd' ? U'.' : U',', mode == 'l');
  if (!r) return "error @" + std::to_string(r.error().pos) + " " + r.error().message;
  return formula_test::dump(*r) + "\t" + formula::print_formula_string(*r);
}

TEST(ParseTrees, EveryTableCaseParsesAsRecorded) {
  const std::filesystem::path file =
      std::filesystem::path(VARNELL_SOURCE_DIR) / "libs/formula/tests/data/parse-trees.txt";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << file;
  size_t cases = 0, failures = 0;
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    ASSERT_TRUE(a == 1 && b != std::string::npos) << "malformed line " << cases + 1 << ": " << line;
    const char mode = line[0];
    const std::string text = unescape(std::string_view(line).substr(a + 1, b - a - 1));
    const std::string want = unescape(std::string_view(line).substr(b + 1));
    ++cases;
    const std::string got = outcome(text, mode);
    if (got != want && ++failures <= 20) ADD_FAILURE() << mode << " " << text << "\n  want " << want << "\n  got  " << got;
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_GT(cases, 9000u);
}

}  // namespace
