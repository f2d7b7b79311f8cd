#include "cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "engine/file/file_write.h"

namespace cli {

namespace {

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
  if (error_number == EPIPE) std::_Exit(0);
  report_error(std::string("can't write to stdout: ") + std::strerror(error_number));
  std::_Exit(1);
}

void report_error(std::string_view message) {
  // The name a person typed to run it, as the usage shows it.
  std::string line = "tessary-cli: ";
  line += message;
  line += '\n';
  engine::write_all_to_fd(STDERR_FILENO, line);
}

void write_stderr_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  engine::write_all_to_fd(STDERR_FILENO, line);
}

std::string write_json_pretty(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

size_t display_char_count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) core::utf8_next(text, pos);
  return count;
}

}  // namespace cli
