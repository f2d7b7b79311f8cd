/*
 * Turns the first argument into an action and the action's outcome into the exit status. Version
 * and help words are answered here, `check` returns its own status, and the other words are looked
 * up in a table of handlers. A handler receives the arguments after its word and returns an error
 * text, which report() prints before giving status 1.
 */
#include "cli_main.h"

#include <fmt/format.h>

#include "check/check_command.h"
#include "cli_output.h"
#include "cli_run.h"
#include "cli_subcommands.h"
#include "core/version.h"

namespace cli {

namespace {

using Handler = core::Result<void> (*)(Args);

struct Subcommand {
  std::string_view word;
  Handler handler;
};

constexpr Subcommand kSubcommands[] = {
    {"info", cli_info},           {"convert", cli_convert}, {"eval", cli_eval},
    {"cat", cli_cat_command},     {"run", cli_run},         {"commands", cli_commands},
    {"functions", cli_functions}, {"mcp", cli_mcp},         {"send", cli_send},
};

int report(const core::Result<void>& outcome) {
  if (outcome) return 0;
  report_error(outcome.error());
  return 1;
}

}  // namespace

int cli_main(std::span<const std::string> args) {
  if (args.empty()) {
    write_usage("tessary-cli: ");
    return 1;
  }
  const std::string& word = args[0];
  if (word == "-V" || word == "--version" || word == "version") {
    write_stdout(fmt::format("{}-cli {}\n", core::kProductName, core::kVersion));
    return 0;
  }
  if (word == "-h" || word == "--help" || word == "help") {
    write_stdout(fmt::format("{}\n", usage_text()));
    return 0;
  }
  // check reports its own usage errors and has three exit statuses.
  if (word == "check") return cli_check(args.subspan(1));
  for (const Subcommand& sub : kSubcommands) {
    if (sub.word != word) continue;
    return report(sub.handler(args.subspan(1)));
  }
  // The usage text stays last, after a line feed, because report_error looks for it there to print
  // its lines unescaped.
  return report(core::fail(fmt::format("unknown subcommand `{}`\n{}", word, usage_text())));
}

}  // namespace cli
