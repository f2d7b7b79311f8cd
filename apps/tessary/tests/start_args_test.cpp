/*
 * Runs parse_start_args over a table of command lines, each with an optional outside port setting,
 * and compares the documents, sample, control setting and number of warnings that come back. A
 * second test checks that a version request suppresses warnings wherever it stands, and pins the
 * wording of one warning.
 */
#include <gtest/gtest.h>

#include "start_args.h"

namespace tessary {
namespace {

using Kind = control::ControlPortSetting::Kind;

TEST(StartArgsTest, CommandLineCases) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> env;
    std::vector<std::string> documents;
    std::optional<std::string> sample;
    control::ControlPortSetting control;
    size_t warnings;
  };
  // Kind::Invalid stands both for a channel nobody asked for and for a refused value; the warning
  // count tells a refused option from the rest.
  const control::ControlPortSetting off{Kind::Invalid, 0}, automatic{Kind::Auto, 0};
  // `--sample` takes whatever follows, even "-x" or "", and the last one wins; with nothing after
  // it the sample is "sales". An option beats the variable even when it is bad: "zero" with "5000"
  // gives off, not port 5000.
  const Case cases[] = {
      {{"-v", "-version", "--help"}, std::nullopt, {"-v", "-version", "--help"}, std::nullopt, off, 0},
      {{"--sample", "book.xlsx"}, std::nullopt, {}, "book.xlsx", off, 0},
      {{"--sample", "-x"}, std::nullopt, {}, "-x", off, 0},
      {{"a.xlsx", "--sample"}, std::nullopt, {"a.xlsx"}, "sales", off, 0},
      {{"--sample", "budget", "--sample", ""}, std::nullopt, {}, "", off, 0},
      {{"--control", "--sample", "grades"}, std::nullopt, {}, "grades", automatic, 0},
      {{"--control"}, std::nullopt, {}, std::nullopt, automatic, 0},
      {{"--control", ""}, std::nullopt, {}, std::nullopt, automatic, 0},
      {{"--control", "4242"}, std::nullopt, {}, std::nullopt, {Kind::Port, 4242}, 0},
      {{"--control", "AUTO"}, std::nullopt, {}, std::nullopt, automatic, 0},
      {{"--control", "0"}, std::nullopt, {}, std::nullopt, off, 1},
      {{"--control", "65536"}, std::nullopt, {}, std::nullopt, off, 1},
      {{"--control", "maybe", "x.csv"}, std::nullopt, {"x.csv"}, std::nullopt, off, 1},
      {{}, "5000", {}, std::nullopt, {Kind::Port, 5000}, 0},
      // A value that begins with "-" is the next option or document: the
      // port is chosen and nothing is said; a variable that is no port
      // turns the channel off without a word (it may be set for another
      // program of the session).
      {{"--control", "-1", "y.xlsx"}, std::nullopt, {"-1", "y.xlsx"}, std::nullopt, automatic, 0},
      {{}, "nonsense", {}, std::nullopt, off, 0},
      {{"--control", "7000"}, "nonsense", {}, std::nullopt, {Kind::Port, 7000}, 0},
      {{"--control", "6000"}, "5000", {}, std::nullopt, {Kind::Port, 6000}, 0},
      {{"--control", "zero"}, "5000", {}, std::nullopt, off, 1},
      {{"-psn_0_12345", "b.xlsx"}, std::nullopt, {"b.xlsx"}, std::nullopt, off, 0},
  };
  for (const Case& c : cases) {
    StartSettings s = parse_start_args(c.args, c.env);
    std::string label = ::testing::PrintToString(c.args);
    // "-v" and "-version" in the first row are plain documents, not version requests.
    EXPECT_FALSE(s.version) << label;
    EXPECT_EQ(s.documents, c.documents) << label;
    EXPECT_EQ(s.sample, c.sample) << label;
    EXPECT_EQ(s.control, c.control) << label;
    EXPECT_EQ(s.warnings.size(), c.warnings) << label;
  }
}

TEST(StartArgsTest, VersionAnywhereWinsAndWarnsOfNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"a.xlsx", "--version"}, std::vector<std::string>{"--control", "0", "-V"}}) {
    // `--control 0` alone would warn, as the last check shows; the later "-V" silences it.
    StartSettings s = parse_start_args(args, "5000");
    EXPECT_TRUE(s.version);
    EXPECT_TRUE(s.warnings.empty());
  }
  EXPECT_EQ(parse_start_args({"--control", "0"}, std::nullopt).warnings.at(0),
            "--control 0: not a port (1-65535) or `auto`; the control channel is off");
}

}  // namespace
}  // namespace tessary
