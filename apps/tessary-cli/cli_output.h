#pragma once

// What the console tool writes: results to standard output, line by line as
// they are produced; reports, warnings and counts to standard error.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace cli {

// The fourteen lines of the usage text, without a final line feed.
std::string_view usage_text();

// Writes the text to standard output at once. A failure ends the process:
// quietly with status 0 when the reader went away, else with a report and 1.
void write_stdout(std::string_view text);
[[noreturn]] void report_stdout_error(int error_number);

// Writes "tessary-cli: {message}" and a line feed to standard error, the
// message's control characters escaped (it is one line, whatever file names
// it quotes), but for a usage text that ends it after a line feed.
void report_error(std::string_view message);
// Writes the text, its control characters escaped, and a line feed to
// standard error.
void write_stderr_line(std::string_view text);
// Writes the usage text as it is, lines and all, after `before`, and a line
// feed to standard error.
void write_usage(std::string_view before = {});

// A file name or any other text the person did not write into the output,
// as one line: line feed, carriage return and tab as \n, \r and \t, every
// other control character (C0, DEL and C1) as \x followed by two hex digits
// or \u followed by four; all else unchanged.
std::string escape_control_characters(std::string_view text);

// Characters (Unicode scalar values) of a text, for lining up columns.
size_t display_char_count(std::string_view text);

// Indented two spaces per level, keys in byte order; no final line feed.
std::string write_json_pretty(const nlohmann::json& value);

}  // namespace cli
