// UPPER and LOWER beside Python's str.upper and str.lower on random texts
// of Latin, Greek and Cyrillic letters (skipped where python3 is missing).

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/unicode_text.h"
#include "function_cases.h"

namespace text_peer_test {

using namespace functions::testing;
using core::Value;

// Prints two lines for each input line, upper case first. The reading loop below depends on that
// order and on nothing else being printed.
constexpr const char* kScript = R"(
import sys
for line in open(sys.argv[1], encoding="utf-8"):
    text = line.rstrip("\n")
    print(text.upper())
    print(text.lower())
)";

TEST(TextPeers, CaseMappingsAgreeWithPython) {
  if (std::system("python3 -c 'import sys' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // The process id in the name keeps runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("case_peer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Letters whose mappings are stable across Unicode versions.
  std::vector<char32_t> pool = {U' ', U'\'', U'-'};
  // This range also takes in the six marks between Z and a, such as the bracket and the
  // underscore, which case mapping must leave alone.
  for (char32_t c = U'A'; c <= U'z'; ++c) pool.push_back(c);
  for (char32_t c = 0xC0; c <= 0x17F; ++c) pool.push_back(c);
  // Capital sigma is in this range, and its lower case depends on whether it ends a word, so the
  // space, apostrophe and hyphen in the pool matter as neighbours.
  for (char32_t c = 0x391; c <= 0x3C9; ++c) pool.push_back(c);
  for (char32_t c = 0x400; c <= 0x45F; ++c) pool.push_back(c);
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(1234);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1), length(1, 12);
  std::vector<std::string> texts;
  {
    // Both streams close at the end of this block, which flushes them to disk before python opens
    // the files.
    std::ofstream script(dir / "peer.py");
    script << kScript;
    std::ofstream inputs(dir / "in.txt");
    for (int i = 0; i < 3000; ++i) {
      std::string text;
      // The pool holds no line break, so each text stays on one line and 3,000 texts give 6,000
      // lines of output.
      for (size_t n = length(random); n > 0; --n) core::append_utf8(text, pool[pick(random)]);
      texts.push_back(text);
      inputs << text << '\n';
    }
  }
  const std::string command = "python3 " + (dir / "peer.py").string() + " " + (dir / "in.txt").string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Waits for python to end, so the directory isn't removed while the script may still be reading
  // from it.
  pclose(pipe);
  std::filesystem::remove_all(dir);

  std::istringstream lines(output);
  for (const std::string& text : texts) {
    std::string upper, lower;
    ASSERT_TRUE(std::getline(lines, upper) && std::getline(lines, lower)) << "python gave too few lines";
    EXPECT_EQ(call("UPPER", {direct(txt(text))}), txt(upper)) << text;
    EXPECT_EQ(call("LOWER", {direct(txt(text))}), txt(lower)) << text;
  }
}

}  // namespace text_peer_test
