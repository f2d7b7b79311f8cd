#pragma once

// The `check` subcommand: workbook files checked against the calculation
// engine and the XLSX writer, with a text or JSON report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// The arguments after the word "check". Returns 0 when no file shows a
// difference, 1 when one does, 2 for a bad command line (nothing checked).
int cli_check(std::span<const std::string> args);

// The option values as the command line accepts them; none when rejected.
std::optional<double> parse_check_tolerance(std::string_view text);
std::optional<uint64_t> parse_check_max_report(std::string_view text);

}  // namespace cli
