/*
 * Writes the tool's console text, results to standard output and messages to standard error,
 * through write_all_to_fd. A failed write to standard output ends the process, while one to
 * standard error is ignored. Messages that may quote file names pass through
 * escape_control_characters first, so they stay on one line.
 */
#include "cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "engine/file/file_write.h"

namespace cli {

namespace {

// report_error compares the end of a message with this text byte for byte, so errors must append
// it unaltered.
constexpr std::string_view kUsage =
    "usage:\n"
    "  tessary-cli info <file> [--json]                      sheets, used ranges, tables, charts, names\n"
    "  tessary-cli convert <in> <out> [--sheet NAME] [--overwrite]\n"
    "                     xlsx/csv/tsv/json/html/pdf by extension\n"
    "  tessary-cli eval <formula> [--in FILE] [--sheet S] [--cell A1] [--json]\n"
    "  tessary-cli cat <file> [--range A1:D20] [--sheet S] [--formulas] [--csv]\n"
    "  tessary-cli check <file-or-dir>... [--json] [--tolerance 1e-9] [--max-report N]\n"
    "                     cached-value calc oracle + XLSX round-trip fidelity (exit 1 on any difference)\n"
    "  tessary-cli run [--in FILE | --sample NAME] [--cmd 'id={json}']... [--script FILE.jsonl]\n"
    "                     [--out FILE [--overwrite]] [--print RANGE] [--quiet]\n"
    "  tessary-cli commands [--json] [--search X]\n"
    "  tessary-cli functions [--json] [--search X] [--category C]\n"
    "  tessary-cli mcp [--connect auto|PORT] [--in FILE | --sample NAME]\n"
    "  tessary-cli send <auto|port> <method> [json]\n"
    "  tessary-cli version";

}  // namespace

std::string_view usage_text() { return kUsage; }

void write_stdout(std::string_view text) {
  if (const int error = engine::write_all_to_fd(STDOUT_FILENO, text); error != 0) report_stdout_error(error);
}

void report_stdout_error(int error_number) {
  // _Exit runs no destructors or atexit handlers, so no engine is torn down on this path.
  if (error_number == EPIPE) std::_Exit(0);
  report_error(std::string("can't write to stdout: ") + std::strerror(error_number));
  std::_Exit(1);
}

void report_error(std::string_view message) {
  // A usage error ends in the usage text, whose lines are the program's own.
  std::string_view usage;
  // The strict size comparison keeps the index of the preceding line feed from wrapping below
  // zero.
  if (message.size() > kUsage.size() && message.ends_with(kUsage) &&
      message[message.size() - kUsage.size() - 1] == '\n') {
    // The line feed goes with the usage part: "missing <in>\nusage:..." leaves "missing <in>" to
    // be escaped, and the rest is added raw.
    usage = message.substr(message.size() - kUsage.size() - 1);
    message.remove_suffix(usage.size());
  }
  std::string line = "tessary-cli: ";
  line += escape_control_characters(message);
  line += usage;
  line += '\n';
  engine::write_all_to_fd(STDERR_FILENO, line);
}

void write_stderr_line(std::string_view text) {
  std::string line = escape_control_characters(text);
  line += '\n';
  engine::write_all_to_fd(STDERR_FILENO, line);
}

void write_usage(std::string_view before) {
  std::string text(before);
  text += usage_text();
  text += '\n';
  engine::write_all_to_fd(STDERR_FILENO, text);
}

std::string escape_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and wrongly pass the `c < 0x20`
    // test without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: controls a terminal acts on like the ones below.
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[++i]));
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string write_json_pretty(const nlohmann::json& value) {
  // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default handler would
  // throw.
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

size_t display_char_count(std::string_view text) {
  size_t count = 0;
  // utf8_next moves `pos` past one character, so "aé", three bytes long, counts 2.
  for (size_t pos = 0; pos < text.size(); ++count) core::utf8_next(text, pos);
  return count;
}

}  // namespace cli
