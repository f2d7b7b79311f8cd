/*
 * Turns the arguments of a check into a run and an exit status. Both option values are parsed
 * before any path is expanded or read, so a bad one ends the run with status 2 and no report. Each
 * listed path is then checked in turn with the same two limits, and a single report, JSON or text,
 * is written once all the results are gathered.
 */
#include "check/check_command.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "check/check_files.h"
#include "check/check_report.h"
#include "cli_args.h"
#include "cli_output.h"
#include "core/ascii.h"

namespace cli {

namespace {

constexpr double kDefaultTolerance = 1e-9;
constexpr uint64_t kDefaultMaxReport = 20;

int usage_error(std::string_view message) {
  report_error(message);
  write_usage();
  return 2;
}

}  // namespace

std::optional<double> parse_check_tolerance(std::string_view text) {
  // One optional sign, then a decimal or exponent form or the words for
  // infinity and not-a-number, which the finiteness test then refuses.
  std::string_view body = text;
  // std::from_chars takes a leading minus but no plus, so the plus is stripped here. A second sign
  // is refused, since "+-0" would otherwise go on as "-0" and be accepted.
  if (body.starts_with('+')) {
    body.remove_prefix(1);
    if (body.starts_with('-') || body.starts_with('+')) return std::nullopt;
  }
  if (body.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The number must use up the whole text: "1e-9x" stops at the x and is refused.
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

std::optional<uint64_t> parse_check_max_report(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (!core::is_ascii_digit(c)) return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Only digits are left by now, so the error case is overflow: 18446744073709551615 is accepted,
  // 18446744073709551616 is not.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int cli_check(std::span<const std::string> args) {
  static constexpr std::string_view kValued[] = {"tolerance", "max-report"};
  static constexpr std::string_view kFlags[] = {"json"};
  auto parsed = cli_parse_options(args, kValued, kFlags);
  if (!parsed) return usage_error(parsed.error());
  if (parsed->positionals.empty()) return usage_error("missing <file-or-dir>");

  double tolerance = kDefaultTolerance;
  if (std::optional<std::string> text = last_option_value(*parsed, "tolerance")) {
    std::optional<double> value = parse_check_tolerance(*text);
    if (!value) return usage_error(fmt::format("--tolerance needs a number \u2265 0, not `{}`", *text));
    tolerance = *value;
  }
  uint64_t max_report = kDefaultMaxReport;
  if (std::optional<std::string> text = last_option_value(*parsed, "max-report")) {
    std::optional<uint64_t> value = parse_check_max_report(*text);
    if (!value) return usage_error(fmt::format("--max-report needs a whole number, not `{}`", *text));
    max_report = *value;
  }

  std::vector<FileCheck> files;
  for (const std::filesystem::path& path : check_file_list(parsed->positionals)) {
    files.push_back(check_path(path, tolerance, max_report));
  }

  if (has_flag(*parsed, "json")) {
    write_stdout(write_json_pretty(check_json_report(files, tolerance)) + "\n");
  } else {
    write_stdout(check_text_report(files, max_report));
  }
  // A file that failed to open counts as a difference too. An empty file list gives 0.
  return check_found_differences(files) ? 1 : 0;
}

}  // namespace cli
