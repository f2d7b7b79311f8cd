/*
 * Argument lists go through cli_parse_options together with the names that take a value and the
 * names that don't, and the result is compared field by field or by its error text. A successful
 * parse keeps operands, options and flags in separate lists, each in the order given and with
 * repeats kept. The last test then queries such a result through last_option_value and has_flag.
 */
#include "cli_args.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Names are listed without their dashes. No argument list here gives "in", so it serves as the
// accepted but absent option in the lookup test.
constexpr std::string_view kValued[] = {"sheet", "in"};
constexpr std::string_view kFlags[] = {"json"};

TEST(CliParseOptions, OptionsFlagsAndOperands) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positionals;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;
  };
  // A valued option takes the next argument as it stands, so "--sheet --json" yields the value
  // "--json" and no flag. With "=", the split is at the first one: "--sheet=a=b" gives "a=b".
  const Case cases[] = {
      {{"a.xlsx", "--json"}, {"a.xlsx"}, {}, {"json"}},
      {{"--sheet=", "x"}, {"x"}, {{"sheet", ""}}, {}},
      {{"--sheet", "--json"}, {}, {{"sheet", "--json"}}, {}},
      {{"--sheet=a=b"}, {}, {{"sheet", "a=b"}}, {}},
      {{"--sheet", "One", "--sheet", "Two"}, {}, {{"sheet", "One"}, {"sheet", "Two"}}, {}},
      {{"-1+2", "-", "-x"}, {"-1+2", "-", "-x"}, {}, {}},
      // A lone "--" ends the options: what follows is an operand, even "--".
      {{"--json", "--", "--json", "--sheet=x", "--"}, {"--json", "--sheet=x", "--"}, {}, {"json"}},
      {{"a", "--", "--nope"}, {"a", "--nope"}, {}, {}},
      {{"--"}, {}, {}, {}},
      {{"--sheet", "--", "b"}, {"b"}, {{"sheet", "--"}}, {}},
      {{"--json", "--json"}, {}, {}, {"json", "json"}},
  };
  for (const Case& c : cases) {
    auto parsed = cli_parse_options(c.args, kValued, kFlags);
    // The checks below dereference the result, so a failed parse has to end the test here.
    ASSERT_TRUE(parsed) << c.args[0] << ": " << parsed.error();
    EXPECT_EQ(parsed->positionals, c.positionals) << c.args[0];
    EXPECT_EQ(parsed->options, c.options) << c.args[0];
    EXPECT_EQ(parsed->flags, c.flags) << c.args[0];
  }
}

TEST(CliParseOptions, Failures) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A flag given a value is reported as unknown, under the name before the "=".
  const Case cases[] = {
      {{"x", "--sheet"}, "--sheet needs a value"},
      {{"--json=1"}, "unknown option --json"},
      {{"--nope"}, "unknown option --nope"},
      {{"--nope=3", "--sheet"}, "unknown option --nope"},  // the first failure ends parsing
  };
  for (const Case& c : cases) {
    auto parsed = cli_parse_options(c.args, kValued, kFlags);
    ASSERT_FALSE(parsed) << c.args[0];
    EXPECT_EQ(parsed.error(), c.message);
  }
}

TEST(CliParseOptions, LastValueWinsAndFlags) {
  const std::vector<std::string> args = {"--sheet", "One", "--json", "--sheet=Two"};
  auto parsed = cli_parse_options(args, kValued, kFlags);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(last_option_value(*parsed, "sheet"), "Two");
  EXPECT_EQ(last_option_value(*parsed, "in"), std::nullopt);
  EXPECT_TRUE(has_flag(*parsed, "json"));
  EXPECT_FALSE(has_flag(*parsed, "sheet"));
}

}  // namespace
}  // namespace cli
