/*
 * Encodes a workbook in memory; nothing here writes to disk. A save to a path goes through three
 * steps: external links are rebased to the target's folder, the format is chosen from the path's
 * name, and the switch over formats calls the matching writer. Failures come back as an error with
 * a message for the user, and notices travel beside the bytes.
 */
#include "engine/file/workbook_encode.h"

#include <filesystem>

#include <fmt/format.h>

#include "core/quoted_argument.h"
#include "csv/delimited_text.h"
#include "docjson/workbook_text.h"
#include "engine/file/file_read.h"
#include "engine/file/file_write.h"
#include "engine/file/html_document.h"
#include "engine/file/kept_content_notice.h"
#include "formula/char_class.h"
#include "xlsx/link_rebase.h"
#include "xlsx/write_xlsx.h"

namespace engine {

// A saved document must open again: the file layer reads up to this size.
static_assert(docjson::kMaxDocumentBytes == kMaxFileBytes);

namespace {

// An active sheet index past the sheets gives empty bytes as a success, not an error.
Outcome<EncodedWorkbook> active_sheet_text(const model::Workbook& workbook, uint8_t delimiter) {
  if (workbook.active_sheet >= workbook.sheets.size()) return EncodedWorkbook{};
  Outcome<std::string> text =
      write_delimited_text(workbook, *workbook.sheets[workbook.active_sheet], delimiter);
  if (!text) return std::move(text).error();
  return EncodedWorkbook{std::move(text).value(), {}};
}

}  // namespace

Outcome<std::string> write_delimited_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                          uint8_t delimiter) {
  core::Result<std::string> text =
      csv::sheet_delimited_text(workbook, sheet, delimiter, csv::kDelimitedTextLimit);
  if (!text) return failed_error("the file is too large: " + text.error());
  return std::move(text).value();
}

// Only the XLSX case uses the path, to choose the package kind; the other cases depend on the
// format alone.
Outcome<EncodedWorkbook> save_workbook_bytes(const model::Workbook& workbook, std::string_view path,
                                             FileFormat format) {
  switch (format) {
    case FileFormat::Xlsx: {
      package::XlsxResult<xlsx::SavedPackage> saved =
          xlsx::write_xlsx_package(workbook, xlsx::package_kind_for_path(path));
      if (!saved) return failed_error(package::xlsx_error_text(saved.error()));
      return EncodedWorkbook{std::move(saved->bytes), std::move(saved->notices)};
    }
    // Formats that can be read but not written have cases of their own, so the user learns that
    // import works instead of being told the format is unknown.
    case FileFormat::Xls:
      return failed_error(
          "Doded 97-2003 (.xls) is supported for import only. Save as .xlsx or another supported export "
          "format.");
    case FileFormat::Xlsb:
      return failed_error(
          "XLSB is supported for data import only. Save as .xlsx or another supported export format.");
    case FileFormat::Ods:
      return failed_error(
          "ODS is supported for data import only. Save as .xlsx or another supported export format.");
    case FileFormat::Csv:
      // CSV uses the delimiter the workbook carries, if it has one, and a comma otherwise; TSV
      // ignores it and uses a tab.
      return active_sheet_text(workbook, workbook.csv_delimiter.value_or(uint8_t(',')));
    case FileFormat::Tsv:
      return active_sheet_text(workbook, uint8_t('\t'));
    case FileFormat::Json: {
      core::Result<std::string> document = docjson::workbook_document(workbook);
      if (!document) return failed_error(document.error());
      EncodedWorkbook encoded{std::move(document).value(), {}};
      // The save succeeds even when content is left out; the notice is how the user learns of it.
      if (std::optional<std::string> notice = json_dropped_content_notice(workbook))
        encoded.notices.push_back(std::move(*notice));
      return encoded;
    }
    case FileFormat::Html: {
      Outcome<std::string> page = write_html_document(workbook, workbook.active_sheet);
      if (!page) return std::move(page).error();
      return EncodedWorkbook{std::move(page).value(), {}};
    }
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new format lacks a case.
  return failed_error("unknown file format");
}

Outcome<EncodedWorkbook> encode_workbook(const model::Workbook& workbook, std::string_view path) {
  const std::optional<FileFormat> format = file_format_from_name(path);
  if (!format) return unknown_file_format_error(path, kEncodedExtensions);
  return save_workbook_bytes(workbook, path, *format);
}

// The extensions are a parameter because encoding and saving list different ones: only a save to a
// path offers .pdf.
EngineError unknown_file_format_error(std::string_view path, std::string_view extensions) {
  const std::string_view last = last_path_component(path);
  const std::string_view shown = formula::first_invalid_utf8(last) ? path : last;
  return failed_error(
      fmt::format("{}: unknown file format. Save as {}.", core::quoted_argument(shown), extensions));
}

// The path is made absolute first because a bare "c.xlsx" has an empty parent path, while
// "/a/b/c.xlsx" gives the folder "/a/b". Without an absolute path the links stay as they are.
std::optional<model::Workbook> rebased_for_save(const model::Workbook& workbook, std::string_view path) {
  const std::optional<std::string> absolute = absolute_path_text(path);
  if (!absolute) return std::nullopt;
  return xlsx::rebase_external_links(workbook, std::filesystem::path(*absolute).parent_path().string());
}

Outcome<EncodedWorkbook> save_workbook_file(const model::Workbook& workbook, std::string_view path) {
  // The rebased copy lives only for this encoding, so the caller's workbook keeps its links
  // relative to the folder it was opened from.
  if (const std::optional<model::Workbook> rebased = rebased_for_save(workbook, path))
    return encode_workbook(*rebased, path);
  return encode_workbook(workbook, path);
}

}  // namespace engine
