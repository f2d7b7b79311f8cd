/*
 * Converts one input workbook into one output file whose extension picks the format. The operands
 * and the output name are checked before the input is opened, so a mistyped command costs no load.
 * A PDF is produced by the engine's export command, which is handed the path; the other formats
 * are encoded in memory first and then handed to write_file_atomic. Warnings and the closing
 * "wrote" line go to standard error, and a failure is returned as text.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "cli_args.h"
#include "cli_output.h"
#include "cli_runner.h"
#include "cli_subcommands.h"
#include "core/ascii.h"
#include "engine/cmd/page_setup/print_commands.h"
#include "engine/file/file_format.h"
#include "engine/file/file_identity.h"
#include "engine/file/file_write.h"
#include "engine/file/workbook_encode.h"

namespace cli {
namespace {

bool is_pdf_output(std::string_view path) {
  // The length test must come first: for "a.b" size() - 4 would wrap around and substr would
  // throw. "Report.PDF" matches.
  return path.size() >= 4 && core::ascii_iequals(path.substr(path.size() - 4), ".pdf");
}

}  // namespace

core::Result<void> cli_convert(Args args) {
  static constexpr std::string_view kValued[] = {"sheet"};
  static constexpr std::string_view kFlags[] = {"overwrite"};
  auto parsed = cli_parse_options(args, kValued, kFlags);
  if (!parsed) return parsed.failure();
  const std::vector<std::string>& operands = parsed->positionals;
  if (operands.empty()) return core::fail(fmt::format("missing <in>\n{}", usage_text()));
  if (operands.size() < 2) return core::fail(fmt::format("missing <out>\n{}", usage_text()));
  if (operands.size() > 2) return core::fail(fmt::format("unexpected argument `{}`", operands[2]));
  const std::string& out = operands[1];
  const bool pdf = is_pdf_output(out);
  if (!pdf && !engine::file_format_from_name(out)) {
    return core::fail(
        fmt::format("{}: unknown output format (use .xlsx, .csv, .tsv, .json, .html or .pdf)", out));
  }
  auto engine = cli_open_path(operands[0]);
  if (!engine) return engine.failure();
  // Declared after `engine`, so it is destroyed before it and can move the engine away on every
  // return below.
  const KeptToExit kept(*engine);
  // Neither writer below takes a sheet argument, so --sheet works by changing the active sheet
  // beforehand.
  if (auto activated = cli_activate_sheet(*engine, last_option_value(*parsed, "sheet")); !activated)
    return activated;
  const engine::Document* doc = engine::active_document_or_null(*engine);
  if (!doc || !doc->workbook) return core::fail("no workbook open");
  if (pdf) {
    engine::CommandResult exported = engine::cmd_export_pdf(*engine, nlohmann::json{{"path", out}});
    if (!exported) return core::fail(engine::engine_error_display(exported.error()));
    // One warning a line: a job may hold several notices.
    if (exported.value().contains("notice")) {
      std::string_view notices = exported.value()["notice"].get_ref<const std::string&>();
      // Split here because write_stderr_line would escape the line feeds. For "a\nb", the first
      // pass ends at 1 and prints "a"; the second finds no line feed, ends at 3 and prints "b";
      // start becomes 4 and the loop stops.
      for (size_t start = 0; start <= notices.size();) {
        const size_t end = std::min(notices.find('\n', start), notices.size());
        write_stderr_line("Warning: " + std::string(notices.substr(start, end - start)));
        start = end + 1;
      }
    }
    const size_t pages = exported.value()["pages"].get<size_t>();
    write_stderr_line(fmt::format("wrote {} ({} page{}, {} bytes)", out, pages, pages == 1 ? "" : "s",
                                  exported.value()["bytes"].get<size_t>()));
    return {};
  }
  // An encoding error returns before write_file_atomic is called.
  engine::Outcome<engine::EncodedWorkbook> encoded = engine::save_workbook_file(*doc->workbook, out);
  if (!encoded) return core::fail(engine::engine_error_display(encoded.error()));
  for (const std::string& notice : encoded.value().notices) write_stderr_line("Warning: " + notice);
  // Converted in place, the file is not replaced when another program
  // changed it after it was read, unless asked.
  std::optional<engine::FileIdentity> unchanged_from;
  // Set only for a conversion onto the input itself; otherwise it stays empty and no earlier
  // identity is compared.
  if (!has_flag(*parsed, "overwrite") && doc->path && engine::names_same_file(*doc->path, out))
    unchanged_from = doc->disk_identity;
  engine::Outcome<engine::FileWritten> written =
      engine::write_file_atomic(out, encoded.value().bytes, unchanged_from);
  if (!written) return core::fail(console_save_error(written.error(), out));
  if (written.value().notice) write_stderr_line("Warning: " + *written.value().notice);
  write_stderr_line(fmt::format("wrote {} ({} bytes)", out, encoded.value().bytes.size()));
  return {};
}

}  // namespace cli
