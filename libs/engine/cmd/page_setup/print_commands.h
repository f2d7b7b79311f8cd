#pragma once

// Printing and PDF export: reading the print parameters, building the PDF
// of the active workbook, and the export, print and preview commands.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "page_layout/pagination.h"

namespace engine {

struct Engine;

// "sheets", "range" and "fit" (or "fitToPage"); errors name `command`.
Outcome<page_layout::PrintArgs> parse_print_args(const nlohmann::json& params, std::string_view command);

struct BuiltPdf {
  std::string bytes;
  size_t pages = 0;
  std::u32string missing_chars;
  size_t cut_cell_count = 0;
  std::vector<std::string> cut_cells;
};
Outcome<BuiltPdf> build_pdf(Engine& engine, const nlohmann::json& params, std::string_view command);

// The answer of an export written to `path`.
nlohmann::json exported_pdf_answer(const BuiltPdf& pdf, std::string_view path,
                                   const std::optional<std::string>& written_notice);

CommandResult cmd_export_pdf(Engine& engine, const nlohmann::json& params);
CommandResult cmd_print(Engine& engine, const nlohmann::json& params);
CommandResult cmd_print_preview(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kFileExportPdf;
extern const CommandDef kFilePrint;
extern const CommandDef kFilePrintPreview;
}  // namespace commands

}  // namespace engine
