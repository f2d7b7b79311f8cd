#include <fmt/format.h>

#include "cli_args.h"
#include "cli_output.h"
#include "cli_runner.h"
#include "cli_subcommands.h"
#include "engine/file/file_format.h"
#include "engine/file/file_write.h"
#include "engine/file/workbook_encode.h"

namespace cli {

core::Result<void> cli_convert(Args args) {
  static constexpr std::string_view kValued[] = {"sheet"};
  auto parsed = cli_parse_options(args, kValued, {});
  if (!parsed) return parsed.failure();
  const std::vector<std::string>& operands = parsed->positionals;
  if (operands.empty()) return core::fail(fmt::format("missing <in>\n{}", usage_text()));
  if (operands.size() < 2) return core::fail(fmt::format("missing <out>\n{}", usage_text()));
  if (operands.size() > 2) return core::fail(fmt::format("unexpected argument `{}`", operands[2]));
  const std::string& out = operands[1];
  if (!engine::file_format_from_name(out)) {
    return core::fail(fmt::format("{}: unknown output format (use .xlsx, .csv, .tsv, .json or .html)", out));
  }
  auto engine = cli_open_path(operands[0]);
  if (!engine) return engine.failure();
  if (auto activated = cli_activate_sheet(*engine, last_option_value(*parsed, "sheet")); !activated)
    return activated;
  const engine::Document* doc = engine::active_document_or_null(*engine);
  if (!doc || !doc->workbook) return core::fail("no workbook open");
  engine::Outcome<engine::EncodedWorkbook> encoded = engine::save_workbook_file(*doc->workbook, out);
  if (!encoded) return core::fail(engine::engine_error_display(encoded.error()));
  for (const std::string& notice : encoded.value().notices) write_stderr_line("Warning: " + notice);
  engine::Outcome<engine::FileWritten> written = engine::write_file_atomic(out, encoded.value().bytes);
  if (!written) return core::fail(engine::engine_error_display(written.error()));
  if (written.value().notice) write_stderr_line("Warning: " + *written.value().notice);
  write_stderr_line(fmt::format("wrote {} ({} bytes)", out, encoded.value().bytes.size()));
  return {};
}

}  // namespace cli
